#pragma once

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's answers about one ticket, on the desk of the demo list: the detail, deleting,
// status changes and approval requests, the parts used, and the ticket's print data with the
// print settings. What one answer changes shows in the others (and in the list), in the
// language each request asks for.
namespace DemoDesk {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
// The customer's number as the messaging link wants it: digits only.
QString digits(const QString &phone);
}
