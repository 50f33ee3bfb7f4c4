#pragma once

#include "support/demo_books.h"

#include <memory>

class TestService;

// The demo's expenses: several months of rows around the demo's day (rent, bills, supplies,
// advances for employees, the owner's drawings, and salary rows locked by the staff module),
// with each month's figures and category sums, the staff, adding and deleting. The rows are
// the books' one store of expenses.
namespace DemoExpenses {
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books);
}
