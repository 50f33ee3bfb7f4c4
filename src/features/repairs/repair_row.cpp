#include "features/repairs/repair_row.h"

#include "core/nav/route_table.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "domain/repairs/repair_ticket.h"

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

const QStringList &RepairRow::keys()
{
    static const QStringList k{QStringLiteral("rid"),       QStringLiteral("track"),   QStringLiteral("status"),
                               QStringLiteral("statusLabel"), QStringLiteral("name"),  QStringLiteral("phone"),
                               QStringLiteral("device"),    QStringLiteral("problem"), QStringLiteral("total"),
                               QStringLiteral("remaining"), QStringLiteral("overdue"), QStringLiteral("dueDate"),
                               QStringLiteral("dueDateTime"), QStringLiteral("currency")};
    return k;
}

QVariantList RepairRow::values(const QVariantMap &t)
{
    const QString currency = RepairTicket::currency(t);
    // The due time is read once for both of its texts.
    const std::optional<QDateTime> due = Fmt::parse(RepairTicket::dueAt(t));
    return {RepairTicket::id(t),
            RepairTicket::track(t),
            RepairTicket::status(t),
            RepairTicket::statusLabel(t),
            RepairTicket::clientName(t),
            RepairTicket::clientPhone(t),
            RepairTicket::deviceTitle(t),
            RepairTicket::problem(t),
            Fmt::money(RepairTicket::total(t), currency),
            RepairTicket::hasRemaining(t) ? Fmt::money(RepairTicket::remaining(t), currency) : QString(),
            RepairTicket::isOverdue(t),
            Fmt::dateOf(due),
            Fmt::dateTimeOf(due),
            currency};
}

QVariantMap RepairRow::texts(const QVariantMap &t)
{
    const QVariantList v = values(t);
    QVariantMap out;
    for (int i = 0; i < v.size(); ++i)
        out.insert(keys().at(i), v.at(i));
    return out;
}

QVariantMap RepairRow::of(const QVariant &ticket, int) const
{
    return texts(JsonRead::asMap(RouteArgs::plain(ticket)));
}
