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

QVariantMap _line(const QString &label, double amount, const QString &currency, const QString &note = {},
                  const QString &colour = {}, bool deduction = false, bool bold = false)
{
    const QString tone = !colour.isEmpty() ? colour : deduction ? QStringLiteral("red") : QStringLiteral("default");
    return {{QStringLiteral("kind"), QStringLiteral("line")},
            {QStringLiteral("label"), label},
            {QStringLiteral("note"), note},
            {QStringLiteral("amount"), (deduction ? kMinus : QString()) + Fmt::money(amount, currency)},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("bold"), bold}};
}

QVariantMap _divider() { return {{QStringLiteral("kind"), QStringLiteral("divider")}}; }
} // namespace

MvColor hrStatusColor(const QString &status)
{
    static const MvColor green(0xFF1F9D6B, 0xFF3CC48A);
    static const MvColor teal(0xFF124E4A, 0xFF379683);
    static const MvColor amber(0xFFC27A12, 0xFFE0A23A);
    static const MvColor red(0xFFC2413A, 0xFFEE6F68);
    static const MvColor blue(0xFF3B6FB6, 0xFF6F9EE8);
    static const MvColor grey(0xFF5F6E69, 0xFFA1AFA9);
    static const QHash<QString, MvColor> byStatus{
        {"in", green},     {"present", green}, {"working", green}, {"paid", green}, {"left", teal},
        {"partial", teal}, {"not_yet", amber}, {"due", amber},     {"no_out", amber}, {"absent", red},
        {"leave", blue},   {"sick", blue},
    };
    return byStatus.value(status, grey);
}

namespace HrViews {

qint64 expectedCents(const QVariantMap &statement)
{
    const qint64 cents = Money::subCents(Money::toCents(JsonRead::dbl(statement, QStringLiteral("remaining"))),
                                         Money::toCents(JsonRead::dbl(statement, QStringLiteral("advances_open"))));
    return std::max<qint64>(0, cents);
}

QVariantList lines(const QVariantMap &statement, const QVariantMap &employee, bool ownView,
                   const QString &storeCurrency)
{
    QString currency = JsonRead::str(statement, QStringLiteral("currency"));
    if (currency.isEmpty())
        currency = storeCurrency;
    const QVariantMap l = JsonRead::mapv(statement, QStringLiteral("lines"));
    const QVariantMap paid = JsonRead::mapv(statement, QStringLiteral("paid"));
    QString payType = JsonRead::str(employee, QStringLiteral("pay_type"));
    if (payType.isEmpty())
        payType = QStringLiteral("monthly");
    const auto commissionOn = [&](const char *key) {
        return JsonRead::str(employee, QString::fromLatin1(key)) != QLatin1String("none");
    };
    const QString green = QStringLiteral("green");

    QVariantList out;
    out.append(_line(_t(QStringLiteral("hr.line_base_") + payType), JsonRead::dbl(l, QStringLiteral("base")), currency,
                     JsonRead::str(l, QStringLiteral("base_note"))));
    if (const double v = JsonRead::dbl(l, QStringLiteral("allowance")); v > 0)
        out.append(_line(_t(QStringLiteral("hr.line_allowance")), v, currency));
    if (commissionOn("rep_comm_type"))
        out.append(_line(_t(QStringLiteral("hr.line_repair_comm")), JsonRead::dbl(l, QStringLiteral("repair_commission")),
                         currency,
                         AppTranslations::I().trCount(QStringLiteral("hr.n_repairs"),
                                                      JsonRead::intv(JsonRead::mapv(statement, QStringLiteral("repairs")),
                                                                     QStringLiteral("count"))),
                         green));
    if (commissionOn("sale_comm_type"))
        out.append(_line(_t(QStringLiteral("hr.line_sale_comm")), JsonRead::dbl(l, QStringLiteral("sale_commission")),
                         currency,
                         AppTranslations::I().trCount(QStringLiteral("hr.n_sales"),
                                                      JsonRead::intv(JsonRead::mapv(statement, QStringLiteral("sales")),
                                                                     QStringLiteral("count"))),
                         green));
    if (const double v = JsonRead::dbl(l, QStringLiteral("target_bonus")); v > 0)
        out.append(_line(_t(QStringLiteral("hr.line_target")), v, currency, {}, green));
    out.append(_divider());
    out.append(_line(_t(QStringLiteral("hr.line_gross")), JsonRead::dbl(statement, QStringLiteral("gross")), currency,
                     {}, {}, false, true));
    if (const double v = JsonRead::dbl(paid, QStringLiteral("cash")); v > 0)
        out.append(_line(_t(ownView ? QStringLiteral("hr.line_received") : QStringLiteral("hr.line_paid_cash")), v,
                         currency, {}, {}, true));
    if (const double v = JsonRead::dbl(paid, QStringLiteral("advances")); v > 0)
        out.append(_line(_t(QStringLiteral("hr.line_paid_adv")), v, currency, {}, {}, true));
    const double open = JsonRead::dbl(statement, QStringLiteral("advances_open"));
    if (ownView && open > 0)
        out.append(_line(_t(QStringLiteral("hr.advances_open")), open, currency, {}, {}, true));
    out.append(_divider());
    if (ownView) {
        out.append(_line(_t(QStringLiteral("hr.line_expected")), Money::fromCents(expectedCents(statement)), currency,
                         {}, {}, false, true));
    } else {
        const double remaining = JsonRead::dbl(statement, QStringLiteral("remaining"));
        out.append(_line(_t(QStringLiteral("hr.line_remaining")), remaining, currency, {},
                         remaining > 0 ? QStringLiteral("red") : green, false, true));
    }
    return out;
}

QString lateText(qint64 minutes)
{
    return minutes > 0 ? AppTranslations::I().trCount(QStringLiteral("hr.late"), minutes, {}, QStringLiteral("m")) : QString();
}

QString timesText(const QString &in, const QString &out, bool openEnd)
{
    if (in.isEmpty())
        return {};
    if (!out.isEmpty())
        return in + QStringLiteral(" – ") + out;
    return openEnd ? in + QStringLiteral(" – …") : in;
}

QVariantList days(const QList<QVariantMap> &list, bool tappable)
{
    static const QStringList hidden{QStringLiteral("future"), QStringLiteral("rest"), QStringLiteral("not_employed")};
    QVariantList out;
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const QVariantMap &d = *it;
        const QString status = JsonRead::str(d, QStringLiteral("status"));
        if (!tappable && hidden.contains(status))
            continue;
        const QString in = JsonRead::str(d, QStringLiteral("in"));
        out.append(QVariantMap{
            {QStringLiteral("weekday"), _t(QStringLiteral("hr.dow_") + QString::number(JsonRead::intv(d, QStringLiteral("dow"))))},
            {QStringLiteral("date"), JsonRead::str(d, QStringLiteral("date")).mid(5)},
            {QStringLiteral("status"), status},
            {QStringLiteral("times"), in.isEmpty() ? JsonRead::str(d, QStringLiteral("note"))
                                                   : timesText(in, JsonRead::str(d, QStringLiteral("out")), true)},
            {QStringLiteral("late"), lateText(JsonRead::intv(d, QStringLiteral("late")))},
            {QStringLiteral("edited"), JsonRead::boolv(d, QStringLiteral("edited"))},
            {QStringLiteral("day"), d}});
    }
    return out;
}

QVariantList totals(const QVariantMap &t)
{
    const qint64 absent = JsonRead::intv(t, QStringLiteral("absent"));
    const qint64 late = JsonRead::intv(t, QStringLiteral("late_min"));
    const auto card = [](const QString &key, const QString &value, bool alert) {
        return QVariantMap{{QStringLiteral("label"), _t(key)}, {QStringLiteral("value"), value},
                           {QStringLiteral("alert"), alert}};
    };
    return {card(QStringLiteral("hr.k_days"), QString::number(JsonRead::intv(t, QStringLiteral("worked"))), false),
            card(QStringLiteral("hr.k_hours"), Fmt::number(JsonRead::dbl(t, QStringLiteral("hours"))), false),
            card(QStringLiteral("hr.k_absent"), QString::number(absent), absent >= 1),
            card(QStringLiteral("hr.k_late"), AppTranslations::I().trCount(QStringLiteral("hr.min"), late, {}, QStringLiteral("m")),
                 late >= 1)};
}

QDate stepMonth(const QDate &month, int delta)
{
    const QDate first(month.year(), month.month(), 1);
    return first.addMonths(delta);
}

bool canStepNext(const QDate &month, const QDate &today)
{
    return !(month.year() == today.year() && month.month() == today.month());
}

QVariantList sectionChips(const QString &current, bool attendanceOn)
{
    static const QList<std::pair<QString, QString>> chips{{QStringLiteral("team"), QStringLiteral("hr.tab_team")},
                                                          {QStringLiteral("today"), QStringLiteral("hr.tab_today")},
                                                          {QStringLiteral("payroll"), QStringLiteral("hr.tab_payroll")},
                                                          {QStringLiteral("settings"), QStringLiteral("hr.tab_settings")}};
    QVariantList out;
    for (const auto &[key, label] : chips) {
        if (key == QLatin1String("today") && !attendanceOn && current != key)
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), _t(label)},
                               {QStringLiteral("selected"), key == current}});
    }
    return out;
}

QString chipAction(const QString &current, const QString &key, bool hasOnTab)
{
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
    return MvColor(0xFF16302B, 0xFFE4EBE8).color();
}

QString HrViewsQml::badgeText(const QString &prefix, const QString &status, int) const { return _t(prefix + status); }

QVariantList HrViewsQml::lines(const QVariantMap &statement, const QVariantMap &employee, bool ownView, int) const
{
    return HrViews::lines(statement, employee, ownView,
                          SessionService::I().currency());
}

QVariantList HrViewsQml::days(const QVariantList &days, bool tappable, int) const
{
    QList<QVariantMap> list;
    for (const QVariant &d : days) {
        if (d.typeId() == QMetaType::QVariantMap)
            list.append(d.toMap());
    }
    return HrViews::days(list, tappable);
}

QVariantList HrViewsQml::totals(const QVariantMap &totals, int) const { return HrViews::totals(totals); }

QVariantList HrViewsQml::sectionChips(const QString &current, bool attendanceOn, int) const
{
    return HrViews::sectionChips(current, attendanceOn);
}

bool HrViewsQml::tapChip(const QString &current, const QString &key, bool hasOnTab) const
{
    const QString action = HrViews::chipAction(current, key, hasOnTab);
    if (action == QLatin1String("team"))
        AppNav::section(QStringLiteral("/employees"));
    else if (action == QLatin1String("route"))
        runDetached(AppNav::to(Routes::EmployeesHr, QVariantMap{{QStringLiteral("tab"), key}}),
                    QStringLiteral("staff"));
    return action == QLatin1String("tab");
}

QString HrViewsQml::initial(const QString &name) const { return initialOf(name); }
