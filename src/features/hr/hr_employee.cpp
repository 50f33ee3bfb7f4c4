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
QString _s(const QVariantMap &m, const char *key) { return JsonRead::str(m, QString::fromLatin1(key)); }
// A day of the statement as the screens write dates; a text that is no date as it came.
QString _day(const QVariantMap &m, const char *key)
{
    const auto at = Fmt::parse(m.value(QString::fromLatin1(key)));
    return at ? Fmt::dateOf(at) : _s(m, key);
}
double _d(const QVariantMap &m, const char *key) { return JsonRead::dbl(m, QString::fromLatin1(key)); }
QList<QVariantMap> _rows(const QVariantMap &statement, const char *section)
{
    return JsonRead::listv(JsonRead::mapv(statement, QString::fromLatin1(section)), QStringLiteral("rows"));
}
} // namespace

namespace HrEmployee {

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

QString currency(const std::optional<QVariantMap> &reply, const QString &storeCurrency)
{
    if (reply) {
        const QVariantMap statement = JsonRead::mapv(*reply, QStringLiteral("statement"));
        if (statement.contains(QStringLiteral("currency")))
            return JsonRead::str(statement, QStringLiteral("currency"));
    }
    return storeCurrency;
}

QString subtitle(const QVariantMap &employee)
{
    const QString job = _s(employee, "job");
    if (!job.isEmpty())
        return job;
    const QString role = _s(employee, "role");
    return role.isEmpty() ? QString() : _t(QStringLiteral("hr.role_") + role);
}

QString title(qint64 id, const QVariantMap &employee)
{
    if (id == 0)
        return _t(QStringLiteral("hr.add_worker"));
    const QString name = _s(employee, "name");
    return name.isEmpty() ? _t(QStringLiteral("hr.title")) : name;
}

QVariantList payments(const QVariantMap &statement, const QString &cur)
{
    QVariantList out;
    for (const QVariantMap &p : JsonRead::listv(statement, QStringLiteral("payments"))) {
        const qint64 adv = Money::toCents(_d(p, "advances"));
        const qint64 total = Money::addCents(Money::toCents(_d(p, "cash")), adv);
        QStringList parts{_day(p, "date")};
        if (adv > 0)
            parts.append(_tp("hr.incl_adv", QStringLiteral("a"), Bidi::isolate(Fmt::money(Money::fromCents(adv), cur))));
        for (const char *key : {"by", "note"})
            if (const QString v = _s(p, key); !v.isEmpty())
                parts.append(v);
        out.append(QVariantMap{{QStringLiteral("id"), p.value(QStringLiteral("id"))},
                               {QStringLiteral("amount"), Fmt::money(Money::fromCents(total), cur)},
                               {QStringLiteral("line"), Bidi::join(parts)}});
    }
    return out;
}

QVariantList advances(const QVariantMap &statement, const QString &cur)
{
    QVariantList out;
    for (const QVariantMap &a : JsonRead::listv(statement, QStringLiteral("advances")))
        out.append(QVariantMap{{QStringLiteral("date"), _day(a, "date")},
                               {QStringLiteral("note"), _s(a, "note")},
                               {QStringLiteral("amount"), Fmt::money(_d(a, "amount"), cur)}});
    return out;
}

QVariantList repairs(const QVariantMap &statement, const QString &cur)
{
    QVariantList out;
    const QString profit = _t(QStringLiteral("hr.profit"));
    for (const QVariantMap &r : _rows(statement, "repairs"))
        out.append(QVariantMap{
            {QStringLiteral("title"), Bidi::join({u'#' + _s(r, "track"), _s(r, "device")})},
            {QStringLiteral("line"),
             Bidi::join({_day(r, "date"), profit + u' ' + Bidi::isolate(Fmt::money(_d(r, "profit"), cur))})},
            {QStringLiteral("commission"), Fmt::money(_d(r, "commission"), cur)}});
    return out;
}

QVariantList sales(const QVariantMap &statement, const QString &cur)
{
    QVariantList out;
    const QString profit = _t(QStringLiteral("hr.profit"));
    for (const QVariantMap &r : _rows(statement, "sales"))
        out.append(QVariantMap{
            {QStringLiteral("title"), Bidi::join({u'#' + QString::number(JsonRead::intv(r, QStringLiteral("no"))),
                                                  _day(r, "date"),
                                                  profit + u' ' + Bidi::isolate(Fmt::money(_d(r, "profit"), cur))})},
            {QStringLiteral("commission"), Fmt::money(_d(r, "commission"), cur)}});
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
    if (!ok || !std::isfinite(v) || Money::round2(v) == v)
        return text;
    return Money::fixed(v, 2);
}

QString prefill(const QVariant &value) { return Fmt::number(value).remove(u','); }

QString cashFor(double remaining, const QString &deductText)
{
    bool ok = false;
    const double deduct = commas(deductText).toDouble(&ok);
    const qint64 rem = Money::toCents(remaining);
    const qint64 cash = std::max<qint64>(0, std::min(rem, Money::subCents(rem, ok ? Money::toCents(deduct) : 0)));
    return Money::fixed(Money::fromCents(cash), 2);
}

QVariantMap payBody(qint64 empId, const QString &month, const QString &cash, const QString &deduct,
                    double openAdvances, const QString &method, const QString &note)
{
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
    if (!d.isValid())
        return today;
    return std::clamp(d, hireFirst(), hireLast(today));
}

QString dateText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QString numberText(const QVariant &value)
{
    const double d = JsonRead::dblOf(value);
    if (d == 0)
        return {};
    if (d == std::trunc(d) && std::abs(d) < 9.0e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace HrEmployee
