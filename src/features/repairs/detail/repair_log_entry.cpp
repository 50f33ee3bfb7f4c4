/*
 * Builds a history entry from a decoded JSON map, leaving the label unset when the map has no
 * value or a null for it.
 */
#include "features/repairs/detail/repair_log_entry.h"

#include "core/utils/json_read.h"

RepairLogEntry RepairLogEntry::fromJson(const QVariantMap &m)
{
    RepairLogEntry e;
    e.status = JsonRead::str(m, QStringLiteral("status"));
    const QVariant own = m.value(QStringLiteral("status_label"));
    if (own.isValid() && !own.isNull())
        e.label = own.toString();
    e.at = JsonRead::str(m, QStringLiteral("at"));
    return e;
}
