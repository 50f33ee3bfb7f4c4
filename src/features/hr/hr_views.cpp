/*
 * Turns staff records into finished display rows: translated texts, formatted money, tone names
 * and flags. The functions in HrViews take what they decide on as arguments, while HrViewsQml adds
 * the session currency, converts lists to and from QML values and carries out navigation. Rows
 * name a tone such as "green" or "red", and toneColor() later maps it to the colour of a matching
 * status. Texts are translated on each call, so callers must ask again after a language change.
 */
#include "features/hr/hr_views.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "features/hr/hr_api.h"

#include <algorithm>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }

const QString kMinus = QStringLiteral("− ");

// Builds one money row. An explicit colour wins over the red of a deduction, and a deduction only
// puts the minus text before the amount, so callers pass deductions as positive numbers.
HrLine _line(const QString &label, double amount, const QString &currency, const QString &note = {},
             const QString &colour = {}, bool deduction = false, bool bold = false)
{
    const QString tone = !colour.isEmpty() ? colour : deduction ? QStringLiteral("red") : QStringLiteral("default");
    return HrLine{QStringLiteral("line"), label, note, (deduction ? kMinus : QString()) + Fmt::money(amount, currency),
                  tone, bold};
}

HrLine _divider() { return HrLine{QStringLiteral("divider"), {}, {}, {}, {}, false}; }
} // namespace

MvColor hrStatusColor(const QString &status)
{
    static const MvColor green(0xFF1F9D6B, 0xFF3CC48A);
    static const MvColor teal(0xFF124E4A, 0xFF379683);
    static const MvColor amber(0xFFC27A12, 0xFFE0A23A);
    static const MvColor red(0xFFC2413A, 0xFFEE6F68);
    static const MvColor blue(0xFF3B6FB6, 0xFF6F9EE8);
    static const MvColor grey(0xFF5F6E69, 0xFFA1AFA9);
    // Several statuses share a colour on purpose of meaning: "absent" is the red and "paid" the
    // green that toneColor() also uses, so changing either here changes the statement lines too.
    static const QHash<QString, MvColor> byStatus{
        {"in", green},     {"present", green}, {"working", green}, {"paid", green}, {"left", teal},
        {"partial", teal}, {"not_yet", amber}, {"due", amber},     {"no_out", amber}, {"absent", red},
        {"leave", blue},   {"sick", blue},
    };
    return byStatus.value(status, grey);
}

namespace HrViews {

QList<HrLine> lines(const HrStatement &s, const HrEmployeeRecord &employee, bool ownView, const QString &storeCurrency)
{
    // The store currency is only a fallback; one currency is then used for all rows of the
    // statement.
    const QString currency = s.currency.isEmpty() ? storeCurrency : s.currency;
    const QString green = QStringLiteral("green");

    QList<HrLine> out;
    // The pay kind completes the translation key, so each kind that payKind() can return needs its
    // own "hr.line_base_" text.
    out.append(_line(_t(QStringLiteral("hr.line_base_") + employee.payKind()), s.base, currency, s.baseNote));
    if (s.allowance > 0)
        out.append(_line(_t(QStringLiteral("hr.line_allowance")), s.allowance, currency));
    // Commission rows depend on the employee's setting, not on the amount, so a month without
    // repairs still shows the row with zero. Allowance and bonus rows appear only above zero.
    if (employee.repairCommissionOn())
        out.append(_line(_t(QStringLiteral("hr.line_repair_comm")), s.repairCommission, currency,
                         AppTranslations::I().trCount(QStringLiteral("hr.n_repairs"), s.repairsCount), green));
    if (employee.saleCommissionOn())
        out.append(_line(_t(QStringLiteral("hr.line_sale_comm")), s.saleCommission, currency,
                         AppTranslations::I().trCount(QStringLiteral("hr.n_sales"), s.salesCount), green));
    if (s.targetBonus > 0)
        out.append(_line(_t(QStringLiteral("hr.line_target")), s.targetBonus, currency, {}, green));
    out.append(_divider());
    out.append(_line(_t(QStringLiteral("hr.line_gross")), s.gross, currency, {}, {}, false, true));
    if (s.paidCash > 0)
        out.append(_line(_t(ownView ? QStringLiteral("hr.line_received") : QStringLiteral("hr.line_paid_cash")),
                         s.paidCash, currency, {}, {}, true));
    if (s.paidAdvances > 0)
        out.append(_line(_t(QStringLiteral("hr.line_paid_adv")), s.paidAdvances, currency, {}, {}, true));
    // Open advances are listed as a deduction only in the employee's own view, which closes with
    // the expected amount instead of the remaining one.
    if (ownView && s.advancesOpen > 0)
        out.append(_line(_t(QStringLiteral("hr.advances_open")), s.advancesOpen, currency, {}, {}, true));
    out.append(_divider());
    if (ownView) {
        out.append(_line(_t(QStringLiteral("hr.line_expected")), Money::fromCents(s.expectedCents()), currency, {}, {},
                         false, true));
    } else {
        // Money still owed is red: 120 remaining gives red, while 0 or a negative remainder gives
        // green.
        out.append(_line(_t(QStringLiteral("hr.line_remaining")), s.remaining, currency, {},
                         s.remaining > 0 ? QStringLiteral("red") : green, false, true));
    }
    return out;
}

QString lateText(qint64 minutes)
{
    return minutes > 0 ? AppTranslations::I().trCount(QStringLiteral("hr.late"), minutes, {}, QStringLiteral("m")) : QString();
}

QString timesText(const QString &in, const QString &out, bool openEnd)
{
    // Without a check-in the result is empty even if a check-out is present. "09:00" and "17:30"
    // give "09:00 – 17:30"; "09:00" alone with openEnd gives "09:00 – …".
    if (in.isEmpty())
        return {};
    if (!out.isEmpty())
        return in + QStringLiteral(" – ") + out;
    return openEnd ? in + QStringLiteral(" – …") : in;
}

QList<HrDayRow> days(const QList<HrDay> &list, bool tappable)
{
    static const QStringList hidden{QStringLiteral("future"), QStringLiteral("rest"), QStringLiteral("not_employed")};
    QList<HrDayRow> out;
    // Walking backwards gives newest first only because the list arrives oldest first; nothing is
    // sorted here.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const HrDay &d = *it;
        if (!tappable && hidden.contains(d.status))
            continue;
        // mid(5) drops the year and its dash, so "2024-03-09" shows as "03-09". A day without a
        // check-in shows its note in place of the times, and the row carries the whole day along
        // for whoever handles a tap.
        out.append(HrDayRow{_t(QStringLiteral("hr.dow_") + QString::number(d.dow)), d.date.mid(5), d.status,
                            d.in.isEmpty() ? d.note : timesText(d.in, d.out, true), lateText(d.late), d.edited, d, tappable});
    }
    return out;
}

QList<HrTotalCard> totals(const HrAttendanceTotals &t)
{
    const auto card = [](const QString &key, const QString &value, bool alert) { return HrTotalCard{_t(key), value, alert}; };
    // The alert flag is set from one absent day or one late minute on; worked days and hours never
    // raise it.
    return {card(QStringLiteral("hr.k_days"), QString::number(t.worked), false),
            card(QStringLiteral("hr.k_hours"), Fmt::number(t.hours), false),
            card(QStringLiteral("hr.k_absent"), QString::number(t.absent), t.absent >= 1),
            card(QStringLiteral("hr.k_late"), AppTranslations::I().trCount(QStringLiteral("hr.min"), t.lateMin, {}, QStringLiteral("m")),
                 t.lateMin >= 1)};
}

QDate stepMonth(const QDate &month, int delta)
{
    // Starting from day 1 keeps the result on a first of the month: 31 January plus one gives 1
    // February, and 15 December plus one gives 1 January of the next year.
    const QDate first(month.year(), month.month(), 1);
    return first.addMonths(delta);
}

bool canStepNext(const QDate &month, const QDate &today)
{
    // Year and month must both match, so with today in March 2024, March 2023 can still step
    // forward.
    return !(month.year() == today.year() && month.month() == today.month());
}

QList<HrChip> sectionChips(const QString &current, bool attendanceOn)
{
    // The static list holds translation keys, not texts, so the labels follow a language change
    // even though the list is built once.
    static const QList<std::pair<QString, QString>> chips{{QStringLiteral("team"), QStringLiteral("hr.tab_team")},
                                                          {QStringLiteral("today"), QStringLiteral("hr.tab_today")},
                                                          {QStringLiteral("payroll"), QStringLiteral("hr.tab_payroll")},
                                                          {QStringLiteral("settings"), QStringLiteral("hr.tab_settings")}};
    QList<HrChip> out;
    for (const auto &[key, label] : chips) {
        // Dropping the current chip would leave the bar with nothing selected, hence the extra
        // test on current.
        if (key == QLatin1String("today") && !attendanceOn && current != key)
            continue;
        out.append(HrChip{key, _t(label), key == current});
    }
    return out;
}

QString chipAction(const QString &current, const QString &key, bool hasOnTab)
{
    // This test comes first so that tapping the selected chip does nothing, even when it is
    // "team".
    if (key == current)
        return QStringLiteral("none");
    if (key == QLatin1String("team"))
        return QStringLiteral("team");
    return hasOnTab ? QStringLiteral("tab") : QStringLiteral("route");
}

} // namespace HrViews

HrViewsQml *HrViewsQml::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new HrViewsQml();
    // The instance is shared and lives until the program ends. Without C++ ownership the QML
    // engine could delete it, and the static pointer would then dangle.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QColor HrViewsQml::statusColor(const QString &status, int) const { return hrStatusColor(status).color(); }

QColor HrViewsQml::toneColor(const QString &tone, int) const
{
    if (tone == QLatin1String("green"))
        return hrStatusColor(QStringLiteral("paid")).color();
    if (tone == QLatin1String("red"))
        return hrStatusColor(QStringLiteral("absent")).color();
    // Any tone other than "green" and "red", including "default", gets the plain text colour.
    return MvColor(0xFF16302B, 0xFFE4EBE8).color();
}

QString HrViewsQml::badgeText(const QString &prefix, const QString &status, int) const { return _t(prefix + status); }

QVariantList HrViewsQml::lines(const HrStatement &statement, const HrEmployeeRecord &employee, bool ownView, int) const
{
    return hrListValue(HrViews::lines(statement, employee, ownView, SessionService::I().currency()));
}

QVariantList HrViewsQml::days(const QVariantList &days, bool tappable, int) const
{
    QList<HrDay> list;
    for (const QVariant &d : days) {
        // Values of another type are skipped; value<HrDay>() would turn them into default-built
        // days and so into false rows.
        if (d.metaType() == QMetaType::fromType<HrDay>())
            list.append(d.value<HrDay>());
    }
    return hrListValue(HrViews::days(list, tappable));
}

QVariantList HrViewsQml::totals(const HrAttendanceTotals &totals, int) const { return hrListValue(HrViews::totals(totals)); }

QVariantList HrViewsQml::sectionChips(const QString &current, bool attendanceOn, int) const
{
    return hrListValue(HrViews::sectionChips(current, attendanceOn));
}

bool HrViewsQml::tapChip(const QString &current, const QString &key, bool hasOnTab) const
{
    const QString action = HrViews::chipAction(current, key, hasOnTab);
    // Only "team" and "route" navigate from here. "none" falls through and returns false, so the
    // caller does nothing, while "tab" returns true and leaves the switch to the caller.
    if (action == QLatin1String("team"))
        AppNav::section(QStringLiteral("/employees"));
    else if (action == QLatin1String("route"))
        runDetached(AppNav::to(Routes::EmployeesHr, QVariantMap{{QStringLiteral("tab"), key}}),
                    QStringLiteral("staff"));
    return action == QLatin1String("tab");
}

QString HrViewsQml::initial(const QString &name) const { return initialOf(name); }
