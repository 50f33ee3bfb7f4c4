#pragma once

#include "support/demo_books.h"
#include "support/demo_repairs.h"

#include <QList>
#include <QVariantMap>

#include <memory>

class TestService;

// The demo's customer book, debts and invoices: a few hundred customers (the clients of the
// demo tickets among them) with their files, sorted and searched; what they owe per currency
// with the statements and payments; and the invoices of delivered repairs and sold devices,
// cancelled and deleted on the desk. Payments, edits and cancellations show in every answer.
// What customers bought is read from the sales history through the books; the payments on
// account are the books' one store of them.
namespace DemoCustomers {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk,
             const std::shared_ptr<DemoBooks::Books> &books);
// The devices sold on the customers' accounts, as the sales history starts with them: {"id",
// "client" {"id", "name"}, "device", "total", "paid", "currency", "created"}.
QList<QVariantMap> deviceSales(const DemoRepairs::Desk &desk);
}
