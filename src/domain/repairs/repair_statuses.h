#pragma once

#include <QString>
#include <QStringList>

// The repair statuses in their fixed order, less the optional ones ("awaiting", "rejected",
// "unrepairable") that the shop switched off ("st_<key>" false in the profile's field
// visibility); `current` always stays in the list.
QStringList repairStatuses(const QString &current = {});
