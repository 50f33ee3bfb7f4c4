#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The sale maps as the service sends them, read through JsonRead:
// - a sale ("sale" of "sales_get", "sales_create", "sales_return"): "id", "ref", "status",
//   "created", "client" {"name"}, "seller", "items" (lines), "subtotal", "discount", "total",
//   "original", "returned", "method", "paid", "remaining", "profit" (only when profits are
//   shown), "wa", "currency", "returns";
// - a line: "line_id", "name", "qty", "price", "line", "returned" (a quantity);
// - a return: "id", "ref", "created", "by", "items" {"name", "qty", "price"}, "total",
//   "refund", "method", "debt_off", "reason", "restock";
// - a history row ("data" of "sales_list"): "id", "ref", "client", "created", "count",
//   "status", "returned", "original", "total", "remaining", "method", "currency";
// - the range totals ("totals" of "sales_list"): "total", "cash", "card", "on_account",
//   "profit" (only when profits are shown), "count".
// The service computes every amount; these are the facts the screens and the receipt derive.
namespace SaleRecord {
// "status" is "returned".
bool whollyReturned(const QVariantMap &sale);
// Not wholly returned and "returned" above 0.
bool partlyReturned(const QVariantMap &sale);
// "remaining" above 0.
bool owed(const QVariantMap &sale);
// The key "profit" is present, whatever its value.
bool profitVisible(const QVariantMap &saleOrTotals);
// "method", "cash" when missing or empty.
QString method(const QVariantMap &saleOrReturn);
// The translation of "sales.m_" + method.
QString methodLabel(const QVariantMap &saleOrReturn);
// The record's "currency", else the signed-in store's.
QString currency(const QVariantMap &record);
// The amount of `key` as money in the record's currency.
QString money(const QVariantMap &record, const QString &key);
// "name" of "client"; nothing when the client map is empty (a sale without a customer).
std::optional<QString> customer(const QVariantMap &sale);
// The amount a list row shows: "original" for a wholly returned row that has it, else "total".
double shownAmount(const QVariantMap &row);

// A line's "qty" − "returned", held to the 64-bit range.
qint64 returnable(const QVariantMap &line);

// A return's "restock" as a flag (true, 1, "1", "true").
bool restocked(const QVariantMap &ret);
// The first return of the sale whose "id" (as a whole number) equals `id`.
std::optional<QVariantMap> findReturn(const QVariantMap &sale, qint64 id);
}
