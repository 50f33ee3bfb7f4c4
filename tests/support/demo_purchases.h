#pragma once

#include "support/demo_books.h"
#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's purchasing: suppliers with their accounts (invoices on account in two
// currencies, payments, returned parts), purchase invoices dated around the demo's day, the
// booking of new invoices (the desk's stock follows; new items join it; a repeated request id
// gets the invoice it recorded), voids and payments with their undo. The purchases are the
// books' one store of them: restocks booked from the stock screens land here, and the money
// paid to suppliers is read from here.
namespace DemoPurchases {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk,
             const std::shared_ptr<DemoBooks::Books> &books);
}
