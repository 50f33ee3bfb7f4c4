#pragma once

#include "support/demo_books.h"

#include <memory>

class TestService;

// The demo's traded devices: a few hundred bought devices, available and sold, some priced in
// another currency, most with a photo and specs; buying, editing, selling and deleting them;
// the spec categories and store sections of the forms; and photo uploads, kept and served back
// by their url. The invoices of devices sold here come with the demo's other sale invoices.
namespace DemoTrading {
// The devices are read by the books too (the devices report).
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books);
}
