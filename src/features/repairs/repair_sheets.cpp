/*
 * Opens the repair detail's menu and the repair list's filter sheet through showAppSheet, and
 * turns their untyped answers into typed ones. Arguments travel as a QVariantMap keyed by name. A
 * menu answer is taken only when it is a string. A filter answer goes through
 * RepairsFilterChoice::fromResult, which drops each unusable part instead of refusing the whole
 * answer.
 */
#include "features/repairs/repair_sheets.h"

#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "domain/repairs/repair_lookups.h"

namespace {
QDate _parseDay(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (plain.typeId() == QMetaType::QDate)
        return plain.toDate();
    if (plain.typeId() != QMetaType::QString)
        return {};
    // Only the first ten characters count, so "2024-03-05T10:00:00" gives 5 March 2024. Text in
    // another form gives an invalid date.
    return QDate::fromString(plain.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString _textOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
} // namespace

QCoro::Task<QString> showRepairDetailMenu(QVariantList entries)
{
    const QVariantMap args{{QStringLiteral("entries"), entries}};
    const QVariant chosen = co_await showAppSheet(Sheets::RepairDetailMenuSheet, args);
    co_return chosen.typeId() == QMetaType::QString ? chosen.toString() : QString();
}

std::optional<RepairsFilterChoice> RepairsFilterChoice::fromResult(const QVariant &result)
{
    const QVariant plain = RouteArgs::plain(result);
    if (!RouteArgs::isMap(plain))
        return std::nullopt;
    const QVariantMap m = JsonRead::asMap(plain);
    RepairsFilterChoice c;
    // A reset wins over the other keys: they are not read, and the choice keeps its defaults.
    if (JsonRead::boolv(m, QStringLiteral("reset"))) {
        c.reset = true;
        return c;
    }
    const QString sort = _textOf(m.value(QStringLiteral("sort")));
    static const QStringList sorts{QStringLiteral("newest"), QStringLiteral("oldest"), QStringLiteral("due")};
    // An unknown or missing sort leaves the default "newest".
    if (sorts.contains(sort))
        c.sort = sort;
    const QVariant t = RouteArgs::plain(m.value(QStringLiteral("tech")));
    // The type must match exactly; otherwise the choice has no technician, which means any.
    if (t.metaType() == QMetaType::fromType<IntakeTechnician>())
        c.tech = t.value<IntakeTechnician>();
    const QDate from = _parseDay(m.value(QStringLiteral("from")));
    const QDate to = _parseDay(m.value(QStringLiteral("to")));
    // One day without the other is dropped. Their order is not checked here;
    // RepairsController::setFilters sorts them.
    if (from.isValid() && to.isValid())
        c.dates = std::make_pair(from, to);
    return c;
}

QCoro::Task<std::optional<RepairsFilterChoice>> showRepairsFilterSheet(RepairsFilterArgs a)
{
    QVariantMap args{{QStringLiteral("showTechnician"), a.showTechnician},
                     {QStringLiteral("sort"), a.sort},
                     {QStringLiteral("hasTech"), a.tech.has_value()},
                     {QStringLiteral("from"), a.from},
                     {QStringLiteral("to"), a.to},
                     {QStringLiteral("firstDay"), a.firstDay},
                     {QStringLiteral("lastDay"), a.lastDay}};
    if (a.tech)
        args.insert(QStringLiteral("tech"), QVariant::fromValue(*a.tech));
    if (a.lookups)
        args.insert(QStringLiteral("lookups"), QVariant::fromValue(a.lookups));
    const QVariant result = co_await showAppSheet(Sheets::RepairsFilterSheet, args);
    co_return RepairsFilterChoice::fromResult(result);
}
