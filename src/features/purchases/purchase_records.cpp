/*
 * Turns the service's loosely typed maps into Supplier, PurchaseItem and Purchase values, and
 * writes a Supplier back as a small map. Fields are read by key through JsonRead, and the list
 * readers run the single-record reader over a list's maps in order. A Purchase reads its items the
 * same way, so one call yields the whole invoice.
 */
#include "features/purchases/purchase_records.h"

#include "core/utils/json_read.h"

Supplier Supplier::fromJson(const QVariantMap &m)
{
    Supplier s;
    s.id = JsonRead::intv(m, QStringLiteral("id"));
    s.name = JsonRead::str(m, QStringLiteral("name"));
    s.phone = JsonRead::str(m, QStringLiteral("phone"));
    s.note = JsonRead::str(m, QStringLiteral("note"));
    s.purchases = JsonRead::intv(m, QStringLiteral("purchases"));
    s.balances = JsonRead::amounts(m, QStringLiteral("balances"));
    return s;
}

QList<Supplier> Supplier::listFromJson(const QVariant &list)
{
    QList<Supplier> out;
    for (const QVariantMap &m : JsonRead::listOf(list))
        out.append(fromJson(m));
    return out;
}

// Note, purchases and balances are left out, so they do not survive a round trip through this map.
QVariantMap Supplier::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("phone"), phone}};
}

PurchaseItem PurchaseItem::fromJson(const QVariantMap &m)
{
    PurchaseItem i;
    i.name = JsonRead::str(m, QStringLiteral("name"));
    i.qty = JsonRead::intv(m, QStringLiteral("qty"));
    i.cost = JsonRead::dbl(m, QStringLiteral("cost"));
    i.line = JsonRead::dbl(m, QStringLiteral("line"));
    return i;
}

Purchase Purchase::fromJson(const QVariantMap &m)
{
    Purchase p;
    p.id = JsonRead::intv(m, QStringLiteral("id"));
    p.ref = JsonRead::str(m, QStringLiteral("ref"));
    p.status = JsonRead::str(m, QStringLiteral("status"));
    p.date = m.value(QStringLiteral("date"));
    // An absent or null currency leaves the optional unset, and only an unset one makes currencyOr
    // fall back to the store's.
    const QVariant currency = m.value(QStringLiteral("currency"));
    if (currency.isValid() && !currency.isNull())
        p.currency = JsonRead::strOf(currency);
    const QVariant supplier = m.value(QStringLiteral("supplier"));
    // The flag follows from the map having entries, not from its name, so display code tests
    // hasSupplier rather than supplierName.
    p.hasSupplier = !JsonRead::asMap(supplier).isEmpty();
    p.supplierName = JsonRead::str(supplier, QStringLiteral("name"));
    p.supplierRef = JsonRead::str(m, QStringLiteral("supplier_ref"));
    p.count = JsonRead::intv(m, QStringLiteral("count"));
    p.total = JsonRead::dbl(m, QStringLiteral("total"));
    p.paid = JsonRead::dbl(m, QStringLiteral("paid"));
    p.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    for (const QVariantMap &item : JsonRead::listv(m, QStringLiteral("items")))
        p.items.append(PurchaseItem::fromJson(item));
    return p;
}

QList<Purchase> Purchase::listFromJson(const QVariant &list)
{
    QList<Purchase> out;
    for (const QVariantMap &m : JsonRead::listOf(list))
        out.append(fromJson(m));
    return out;
}
