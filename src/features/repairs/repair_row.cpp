#include "features/repairs/repair_row.h"

#include "core/nav/route_table.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/repairs/repair_ticket.h"

RepairRow &RepairRow::I()
{
    static auto *instance = new RepairRow();
    return *instance;
}

RepairRow *RepairRow::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QVariantMap RepairRow::texts(const QVariantMap &t)
{
    const QString currency = RepairTicket::currency(t);
    return {{QStringLiteral("rid"), RepairTicket::id(t)},
            {QStringLiteral("track"), RepairTicket::track(t)},
            {QStringLiteral("status"), RepairTicket::status(t)},
            {QStringLiteral("statusLabel"), RepairTicket::statusLabel(t)},
            {QStringLiteral("name"), RepairTicket::clientName(t)},
            {QStringLiteral("phone"), RepairTicket::clientPhone(t)},
            {QStringLiteral("device"), RepairTicket::deviceTitle(t)},
            {QStringLiteral("problem"), RepairTicket::problem(t)},
            {QStringLiteral("total"), Fmt::money(RepairTicket::total(t), currency)},
            {QStringLiteral("remaining"), RepairTicket::hasRemaining(t)
                                              ? Fmt::money(RepairTicket::remaining(t), currency)
                                              : QString()},
            {QStringLiteral("overdue"), RepairTicket::isOverdue(t)},
            {QStringLiteral("dueDate"), Fmt::date(RepairTicket::dueAt(t))},
            {QStringLiteral("dueDateTime"), Fmt::dateTime(RepairTicket::dueAt(t))},
            {QStringLiteral("currency"), currency}};
}

QVariantMap RepairRow::of(const QVariant &ticket, int) const
{
    return texts(JsonRead::asMap(RouteArgs::plain(ticket)));
}
