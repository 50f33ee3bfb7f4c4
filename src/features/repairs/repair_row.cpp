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

QVariantList RepairRow::values(const RepairTicket &t)
{
    // The due time is read once for both of its texts.
    const std::optional<QDateTime> due = Fmt::parse(t.dueAt);
    return {t.id,
            t.track,
            t.status(),
            t.statusLabel,
            t.client.name,
            t.client.phone,
            t.deviceTitle(),
            t.problem,
            Fmt::money(t.total, t.currency),
            t.hasRemaining() ? Fmt::money(t.remaining, t.currency) : QString(),
            t.overdue,
            Fmt::dateOf(due),
            Fmt::dateTimeOf(due),
            t.currency};
}

QVariantMap RepairRow::texts(const RepairTicket &t)
{
    const QVariantList v = values(t);
    QVariantMap out;
    for (int i = 0; i < v.size(); ++i)
        out.insert(keys().at(i), v.at(i));
    return out;
}

QVariantMap RepairRow::of(const QVariant &ticket, int) const
{
    const QVariant plain = RouteArgs::plain(ticket);
    if (plain.metaType() == QMetaType::fromType<RepairTicket>())
        return texts(plain.value<RepairTicket>());
    return texts(RepairTicket::fromJson(JsonRead::asMap(plain)));
}
