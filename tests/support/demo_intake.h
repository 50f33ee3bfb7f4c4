#pragma once

#include "support/demo_catalog.h"
#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's answers for the repair form: the form lookups (the public devices of the demo
// catalogue with icons, fault types, accessories, technicians, field visibility, default due,
// calling code, currency), brands and models (a device with one brand, a brand with more than
// 14 models), the customer search, list adds, the warranty check, and creating and editing
// tickets on the desk, so saved tickets show in the demo list and detail.
namespace DemoIntake {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk,
             const std::shared_ptr<DemoCatalog::Store> &catalog);
}
