#pragma once

#include "support/demo_books.h"

#include <QVariantMap>

#include <functional>
#include <memory>

class TestService;

// The demo's point of sale: "sales_products" (parts for sale with pictures, categories and
// stock, zero and below zero among them; used and new devices with their specs; the receipt
// settings; lookups by "code", which also find stock kept off the sale list) and
// "sales_create" (a repeated "request_id" answers the sale recorded first; items sold beyond
// their stock come back as warnings; stock goes down and sold devices leave the list).
// The goods are stock items of the parts' store (added there as the demo starts), so a sale
// takes them out of the one stock everything reads. `record` puts each new sale into the
// demo's sales history.
namespace DemoPos {
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books,
             std::function<void(const QVariantMap &sale)> record = {});
}
