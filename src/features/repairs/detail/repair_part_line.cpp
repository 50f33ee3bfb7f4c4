/*
 * Reads a part line from a decoded JSON map but writes back only its rp_id, so the name, quantity
 * and cost don't survive a round trip.
 */
#include "features/repairs/detail/repair_part_line.h"

#include "core/utils/json_read.h"

RepairPartLine RepairPartLine::fromJson(const QVariantMap &m)
{
    RepairPartLine l;
    l.rpId = JsonRead::intv(m, QStringLiteral("rp_id"));
    l.name = JsonRead::str(m, QStringLiteral("name"));
    l.qty = JsonRead::intv(m, QStringLiteral("qty"));
    l.cost = JsonRead::dbl(m, QStringLiteral("cost"));
    return l;
}

QVariantMap RepairPartLine::toJson() const { return {{QStringLiteral("rp_id"), rpId}}; }
