#pragma once

// Installs the part picker and the destination question as the repair detail's part flows
// (a start-up step).
namespace RepairPartsFlows {
void install();
}
