#pragma once

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's sales: a few months of receipts, walk-in and for customers (the devices sold on
// the customers' accounts among them), paid by cash, card or on account, some discounted,
// some partly or wholly returned, with profits for the owner; each sale's receipt settings
// cycle through the three papers. Returns recorded with "sales_return" update the sale.
namespace DemoSales {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
}
