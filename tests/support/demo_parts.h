#pragma once

#include "support/demo_books.h"
#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's stock items: the desk's stock grown to a few thousand parts (photos, categories,
// specs, low and negative stock, some shown in the store), added, edited, counted, logged and
// deleted; opening and restock purchases booked through the books (the purchases' store) with
// a number; the store toggle of parts and devices; and a few suppliers. The books read the
// stock from here.
namespace DemoParts {
// `label`: the label options "parts_list" answers with (none when not given).
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk,
             const std::shared_ptr<DemoBooks::Books> &books, int parts = 3000,
             std::shared_ptr<const QVariantMap> label = {});
}
