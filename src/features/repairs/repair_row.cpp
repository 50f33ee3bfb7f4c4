/*
 * Turns a repair ticket into ready display texts. texts() does all the formatting, values() lays
 * its result out as a list in the order of keys(), and of() first brings a value from QML to a
 * RepairTicket. Apart from the shared instance and the fixed key list, nothing is kept between
 * calls.
 */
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
    // Without this the QML engine could take the object for its own and delete it, while C++
    // callers still use I().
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
    const RepairRowTexts r = texts(t);
    // Position is the only link to keys(): index 0 is rid, 9 is remaining, 13 is currency. A field
    // added, removed or moved in one list needs the same change in the other.
    return {r.rid,    r.track,     r.status,  r.statusLabel, r.name,        r.phone,    r.device,
            r.problem, r.total,    r.remaining, r.overdue,   r.dueDate,     r.dueDateTime, r.currency};
}

RepairRowTexts RepairRow::texts(const RepairTicket &t)
{
    RepairRowTexts r;
    r.rid = t.id;
    r.track = t.track;
    r.status = t.status();
    r.statusLabel = t.statusLabel;
    r.name = t.client.name;
    r.phone = t.client.phone;
    r.device = t.deviceTitle();
    r.problem = t.problem;
    r.total = Fmt::money(t.total, t.currency);
    // Left empty when nothing remains to be paid, so no formatted zero amount appears.
    r.remaining = t.hasRemaining() ? Fmt::money(t.remaining, t.currency) : QString();
    r.overdue = t.overdue;
    // The due time is read once for both of its texts.
    const std::optional<QDateTime> due = Fmt::parse(t.dueAt);
    r.dueDate = Fmt::dateOf(due);
    r.dueDateTime = Fmt::dateTimeOf(due);
    r.currency = t.currency;
    return r;
}

RepairRowTexts RepairRow::of(const QVariant &ticket, int) const
{
    const QVariant plain = RouteArgs::plain(ticket);
    // A value that already holds a RepairTicket is used as it is; anything else is read as a JSON
    // map and decoded.
    if (plain.metaType() == QMetaType::fromType<RepairTicket>())
        return texts(plain.value<RepairTicket>());
    return texts(RepairTicket::fromJson(JsonRead::asMap(plain)));
}
