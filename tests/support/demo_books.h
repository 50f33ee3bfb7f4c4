#pragma once

#include "support/demo_repairs.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// Where the demo's stores meet. Each kind of record lives in one place (the desk's tickets,
// the sales history, the customers' payments, the expenses, the purchases, the stock); the
// module that keeps it hands a reader in here, and every answer that sums records (the
// dashboard, the reports, the debts) reads through these readers, so what was done while the
// service runs shows everywhere at once.
namespace DemoBooks {

// A stock purchase booked from a restock or a new part's opening quantity.
struct Booking
{
    QString name;
    qint64 partId = 0;
    qint64 qty = 0;
    double cost = 0;     // one unit
    QString mode;        // "cash", "card", "transfer" or "account"
    qint64 supplier = 0; // 0: none
};

struct Books
{
    std::shared_ptr<DemoRepairs::Desk> desk;
    // Sales as the history keeps them, newest first ("created", "client", "total", "paid",
    // "remaining", "profit", "method", "currency", "items", "returns", "voided").
    std::function<QList<QVariantMap>()> sales;
    // Voids a sale (act "void") or deletes it ("delete"); false when there is no such sale.
    std::function<bool(qint64 id, const QString &act)> cancelSale;
    // Customers' payments on account: {"client", "amount", "currency", "method", "created"}.
    std::function<QList<QVariantMap>()> payments;
    // What customers owe, per currency, all customers together.
    std::function<QHash<QString, double>()> owed;
    // Expense rows as the expenses list sends them.
    std::function<QList<QVariantMap>()> expenses;
    // Money the staff module pays out (salaries, advances) lands in the expenses as a locked
    // row tagged `source`; `unspend` takes the row of that tag out again.
    std::function<void(const QString &category, const QString &title, double amount, qint64 employee,
                       const QString &source)>
        spend;
    std::function<void(const QString &source)> unspend;
    // Stock purchases: {"ref", "created", "total", "paid", "currency", "voided"}.
    std::function<QList<QVariantMap>()> purchases;
    // Records a purchase; gives its number, or a refusal code in `refusal`.
    std::function<QString(const Booking &, QString *refusal)> book;
    // The stock items, as "parts_list" sends them.
    std::function<QVariantList()> stock;
    // One stock item (empty when there is none); an item put back replaces the one of its id.
    std::function<QVariantMap(qint64 id)> part;
    std::function<void(const QVariantMap &)> putPart;
    // Adds items to the stock after the desk's own.
    std::function<void(const QList<QVariantMap> &)> addParts;
    // The traded devices, as "inventory_list" sends them.
    std::function<QList<QVariantMap>()> devices;
};

std::shared_ptr<Books> make(const std::shared_ptr<DemoRepairs::Desk> &desk);

// The money of a period, in the store's currency (records in other currencies are counted
// apart), summed from the records.
struct Figures
{
    qint64 sales = 0;        // receipts
    qint64 items = 0;        // units sold, returns taken off
    double salesTotal = 0;   // what the receipts came to, after returns
    double salesPaid = 0;    // taken at the till, refunds taken off
    double salesProfit = 0;
    QHash<QString, double> byMethod; // sales totals by payment method
    QHash<QString, QPair<qint64, double>> products; // name: units, amount
    qint64 received = 0;     // tickets taken in
    qint64 delivered = 0;
    double repairsPaid = 0;  // paid on the tickets taken in
    double payments = 0;     // customers' payments on account
    double expenses = 0;     // running costs
    double withdrawals = 0;  // advances and the owner's drawings
    QHash<QString, double> byCategory;
    double purchasesPaid = 0;
    double purchasesTotal = 0;
    qint64 other = 0;        // records in another currency, left out

    double revenue() const { return salesTotal + repairsPaid; }
    double profit() const { return salesProfit + repairsPaid - expenses; }
    double cashIn() const { return salesPaid + repairsPaid + payments; }
    double cashOut() const { return expenses + withdrawals + purchasesPaid; }
};

Figures figures(const Books &books, const QDate &from, const QDate &to, const QString &currency = QStringLiteral("USD"));

// Cents: the service's rounding of money.
double cents(double x);
}
