#pragma once

#include <QVariantMap>

#include <functional>

class TestService;

// The demo's point of sale: "sales_products" (parts for sale with pictures, categories and
// stock, zero and below zero among them; used and new devices with their specs; the receipt
// settings; lookups by "code", which also find stock kept off the sale list) and
// "sales_create" (a repeated "request_id" answers the sale recorded first; items sold beyond
// their stock come back as warnings; stock goes down and sold devices leave the list).
// `record` puts each new sale into the demo's sales history.
namespace DemoPos {
void install(TestService &service, std::function<void(const QVariantMap &sale)> record = {});
}
