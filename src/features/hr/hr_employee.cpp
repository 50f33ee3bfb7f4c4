/*
 * Turns an employee's statement into display rows and typed form values into request bodies,
 * without keeping state or sending anything. The row builders format dates and amounts for the
 * page. On the way out, typed amounts pass through typedMoney(), which accepts a decimal comma,
 * and cashFor() reads the deduct text with the same comma rule. The date and time helpers fall
 * back to a usable start value when a field cannot be read.
 */
#include "features/hr/hr_employee.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
QString _tp(const char *key, const QString &name, const QString &value)
{
    return AppTranslations::I().trParams(QString::fromLatin1(key), {{name, value}});
}
// A day of the statement as the screens write dates; a text that is no date as it came.
QString _day(const std::optional<QDateTime> &at, const QString &text) { return at ? Fmt::dateOf(at) : text; }
} // namespace

namespace HrEmployee {

// "2024-14" starts at 2024-01-01 and adds 13 months, giving 2025-02-01, and "2024-0" gives
// 2023-12-01; a QDate built directly from month 14 would be invalid.
QDate parseMonth(const QVariant &text, const QDate &today)
{
    const QStringList parts = JsonRead::strOf(text).split(u'-');
    if (parts.size() != 2)
        return QDate(today.year(), today.month(), 1);
    bool ok = false;
    int year = parts[0].trimmed().toInt(&ok);
    if (!ok)
        year = today.year();
    int month = parts[1].trimmed().toInt(&ok);
    if (!ok)
        month = 1;
    // Roll the month over from January of a valid year.
    return QDate(year, 1, 1).addMonths(month - 1);
}

QList<HrPaymentRow> payments(const HrStatement &statement, const QString &cur)
{
    QList<HrPaymentRow> out;
    for (const HrPayment &p : statement.payments) {
        // Added in whole cents to avoid binary fractions: cash 80.10 and advances 20.20 are 8010 +
        // 2020 = 10030, shown as 100.30 with the 20.20 named among the parts.
        const qint64 adv = Money::toCents(p.advances);
        const qint64 total = Money::addCents(Money::toCents(p.cash), adv);
        QStringList parts{_day(p.at, p.date)};
        if (adv > 0)
            parts.append(_tp("hr.incl_adv", QStringLiteral("a"), Bidi::isolate(Fmt::money(Money::fromCents(adv), cur))));
        for (const QString &v : {p.by, p.note})
            if (!v.isEmpty())
                parts.append(v);
        out.append(HrPaymentRow{p.id, Fmt::money(Money::fromCents(total), cur), Bidi::join(parts)});
    }
    return out;
}

QList<HrAdvanceRow> advances(const HrStatement &statement, const QString &cur)
{
    QList<HrAdvanceRow> out;
    for (const HrAdvance &a : statement.advances)
        out.append(HrAdvanceRow{_day(a.at, a.date), a.note, Fmt::money(a.amount, cur)});
    return out;
}

QList<HrWorkLine> repairs(const HrStatement &statement, const QString &cur)
{
    QList<HrWorkLine> out;
    const QString profit = _t(QStringLiteral("hr.profit"));
    // The profit amount is isolated so that its digits and currency keep their order beside
    // right-to-left text.
    for (const HrWorkRow &r : statement.repairs)
        out.append(HrWorkLine{Bidi::join({u'#' + r.track, r.device}),
                              Bidi::join({_day(r.at, r.date), profit + u' ' + Bidi::isolate(Fmt::money(r.profit, cur))}),
                              Fmt::money(r.commission, cur)});
    return out;
}

QList<HrWorkLine> sales(const HrStatement &statement, const QString &cur)
{
    QList<HrWorkLine> out;
    const QString profit = _t(QStringLiteral("hr.profit"));
    for (const HrWorkRow &r : statement.sales)
        out.append(HrWorkLine{Bidi::join({u'#' + QString::number(r.no), _day(r.at, r.date),
                                          profit + u' ' + Bidi::isolate(Fmt::money(r.profit, cur))}),
                              QString(), Fmt::money(r.commission, cur)});
    return out;
}

QString commas(const QString &typed)
{
    QString out = typed;
    return out.replace(u',', u'.');
}

QString typedMoney(const QString &typed)
{
    const QString text = commas(typed);
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that reads as no finite number goes out with only its commas changed, and so does an
    // amount that rounding leaves alone: "12,5" becomes "12.5", not "12.50", while "12,347"
    // becomes "12.35".
    if (!ok || !std::isfinite(v) || Money::round2(v) == v)
        return text;
    return Money::fixed(v, 2);
}

// A grouping comma has to go, since commas() would later turn "1,500" into "1.500".
QString prefill(const QVariant &value) { return Fmt::number(value).remove(u','); }

QString cashFor(double remaining, const QString &deductText)
{
    bool ok = false;
    const double deduct = commas(deductText).toDouble(&ok);
    const qint64 rem = Money::toCents(remaining);
    // With 500 remaining, "120,50" leaves 50000 - 12050 = 37950 cents, or "379.50". A deduct of
    // 600 stops at 0, and a negative one cannot lift the cash above the remaining amount.
    const qint64 cash = std::max<qint64>(0, std::min(rem, Money::subCents(rem, ok ? Money::toCents(deduct) : 0)));
    return Money::fixed(Money::fromCents(cash), 2);
}

QVariantMap payBody(qint64 empId, const QString &month, const QString &cash, const QString &deduct,
                    double openAdvances, const QString &method, const QString &note)
{
    // With no open advances there is nothing to deduct, so the deduct text is ignored and 0 is
    // sent.
    return {{QStringLiteral("emp_id"), empId},
            {QStringLiteral("month"), month},
            {QStringLiteral("cash"), typedMoney(cash)},
            {QStringLiteral("deduct"), openAdvances > 0 ? QVariant(typedMoney(deduct)) : QVariant(0)},
            {QStringLiteral("method"), method},
            {QStringLiteral("note"), note.trimmed()}};
}

QVariantMap advanceBody(qint64 empId, const QString &amount, const QString &note)
{
    return {{QStringLiteral("emp_id"), empId},
            {QStringLiteral("amount"), typedMoney(amount)},
            {QStringLiteral("note"), note.trimmed()}};
}

QVariantMap undoPayBody(const QVariant &payId) { return {{QStringLiteral("pay_id"), payId}}; }

QString dayType(const QString &status)
{
    return status == QLatin1String("leave") || status == QLatin1String("sick") || status == QLatin1String("off")
               ? status
               : QStringLiteral("work");
}

QVariantMap setDayBody(qint64 empId, const QVariant &date, const QString &type, const QString &in,
                       const QString &out, const QString &note)
{
    return {{QStringLiteral("emp_id"), empId}, {QStringLiteral("date"), date},
            {QStringLiteral("type"), type},    {QStringLiteral("in"), in.trimmed()},
            {QStringLiteral("out"), out.trimmed()}, {QStringLiteral("note"), note.trimmed()}};
}

QTime pickerStart(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return QTime(9, 0);
    bool ok = false;
    int hour = parts[0].trimmed().toInt(&ok);
    if (!ok)
        hour = 9;
    int minute = parts[1].trimmed().toInt(&ok);
    if (!ok)
        minute = 0;
    // Each part is judged alone: "x:30" opens at 09:30 and "25:7" at 23:07. The clamp keeps the
    // QTime valid.
    return QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
}

QString timeText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QDate hireFirst() { return QDate(2000, 1, 1); }
QDate hireLast(const QDate &today) { return today.addDays(365); }

QDate hireStart(const QString &text, const QDate &today)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // Checked before the clamp, because an invalid date sorts before every valid one and would end
    // up at the first day of the range instead of today.
    if (!d.isValid())
        return today;
    return std::clamp(d, hireFirst(), hireLast(today));
}

QString dateText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QString numberText(const QVariant &value) { return numberText(JsonRead::dblOf(value)); }

QString numberText(double d)
{
    if (d == 0)
        return {};
    // Doubles below this bound hold whole numbers exactly, and it also keeps infinity and values
    // too large for qint64 out of the cast. Other values get the shortest text that reads back as
    // the same number.
    if (d == std::trunc(d) && std::abs(d) < 9.0e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace HrEmployee
