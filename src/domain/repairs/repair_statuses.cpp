/*
 * Filters the ticket's status table against the session's field visibility, which is read again on
 * each call, so one result must not be kept as the lasting answer.
 */
#include "domain/repairs/repair_statuses.h"

#include "core/session/session_service.h"
#include "domain/repairs/repair_ticket.h"

QStringList repairStatuses(const QString &current)
{
    static const QStringList optional{QStringLiteral("awaiting"), QStringLiteral("rejected"),
                                      QStringLiteral("unrepairable")};
    QStringList out;
    for (const QString &key : RepairTicket::statusKeys()) {
        if (!optional.contains(key) || key == current
            || SessionService::I().showField(QStringLiteral("st_") + key))
            out.append(key);
    }
    return out;
}
