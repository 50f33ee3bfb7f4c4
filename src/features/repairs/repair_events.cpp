/*
 * Creates the shared RepairEvents object on first use and never deletes it.
 */
#include "features/repairs/repair_events.h"

RepairEvents &RepairEvents::I()
{
    static auto *instance = new RepairEvents();
    return *instance;
}
