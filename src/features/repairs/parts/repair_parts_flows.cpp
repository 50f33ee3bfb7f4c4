/*
 * Connects the part dialogs to the repair detail by filling the controller's shared flow table
 * with two callbacks. install() has to run before a detail screen uses those flows, and running it
 * again just replaces the callbacks.
 */
#include "features/repairs/parts/repair_parts_flows.h"

#include "features/repairs/parts/repair_parts.h"
#include "features/repairs/repair_detail_controller.h"

namespace {
QCoro::Task<void> _pick(RepairDetailController *controller)
{
    // The target holds the controller weakly: a detail screen closed meanwhile adds nothing.
    const PartPickerTarget target = partPickerTargetOf(controller);
    co_await showPartPicker(target);
}

QCoro::Task<QVariant> _destination(qint64 repairId, QVariantMap line)
{
    const std::optional<QVariantMap> choice = co_await askPartDestination(repairId, std::move(line));
    // No choice becomes an invalid QVariant, which the receiver can tell from an empty map.
    co_return choice ? QVariant(*choice) : QVariant();
}
} // namespace

void RepairPartsFlows::install()
{
    RepairDetailFlows &flows = RepairDetailController::flows();
    flows.partPicker = [](RepairDetailController *controller) { return _pick(controller); };
    flows.partDestination = [](qint64 repairId, QVariantMap line) { return _destination(repairId, std::move(line)); };
}
