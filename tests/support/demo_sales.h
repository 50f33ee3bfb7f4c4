#pragma once

#include "support/demo_books.h"
#include "support/demo_repairs.h"

#include <functional>
#include <memory>

class TestService;

// The demo's sales: a few months of receipts, walk-in and for customers (the devices sold on
// the customers' accounts among them), paid by cash, card or on account, some discounted,
// some partly or wholly returned, with profits for the owner; each sale's receipt settings
// cycle through the three papers. Returns recorded with "sales_return" update the sale.
// The history is the one store of sales: the books read it (reports, dashboard, what
// customers owe). Gives the function that puts a new sale at the top of the history (the
// point of sale's).
namespace DemoSales {
std::function<void(const QVariantMap &)> install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk,
                                                 const std::shared_ptr<DemoBooks::Books> &books);
}
