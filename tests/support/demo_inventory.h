#pragma once

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's ticket code lookup and barcode label settings: "repairs_lookup_track" finds a
// ticket by its tracking code (tickets with an even id open as the ticket, the others as the
// repair list searched for the code; unknown codes are "not_found"); "parts_label_settings"
// keeps an owner's last label options, which "parts_list" hands back as its "label" map.
namespace DemoInventory {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
}
