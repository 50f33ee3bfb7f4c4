#pragma once

#include "core/utils/amounts.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A supplier as the service sends it ("suppliers_list" rows, the "supplier" of
// "supplier_account"): id, name, phone, note, purchases (how many invoices) and balances (what
// the shop owes it per currency).
class Supplier
{
    Q_GADGET
    QML_VALUE_TYPE(supplier)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
public:
    static Supplier fromJson(const QVariantMap &m);
    static QList<Supplier> listFromJson(const QVariant &list);
    // What the supplier sheet closes with: {"id", "name", "phone"}.
    QVariantMap toJson() const;

    bool isKnown() const { return id > 0; }

    qint64 id = 0;
    QString name;
    QString phone;
    QString note;
    qint64 purchases = 0;
    Amounts balances;
};

// One line of a saved purchase invoice ("purchases_get" items): name, qty, cost, line total.
class PurchaseItem
{
    Q_GADGET
    QML_VALUE_TYPE(purchaseItem)
public:
    static PurchaseItem fromJson(const QVariantMap &m);

    QString name;
    qint64 qty = 0;
    double cost = 0;
    double line = 0;
};

// A purchase invoice ("purchases_list" rows, the "purchase" of "purchases_get"): id, ref,
// status ("void" once voided), date, currency ("" = the store's), the supplier's name (when a
// supplier is named), the supplier's own invoice number, the item count, total, paid,
// remaining and the items. A currency sent as "" stays "".
class Purchase
{
    Q_GADGET
    QML_VALUE_TYPE(purchase)
public:
    static Purchase fromJson(const QVariantMap &m);
    static QList<Purchase> listFromJson(const QVariant &list);

    bool voided() const { return status == QLatin1String("void"); }
    // The invoice's currency, the store's when none was sent.
    QString currencyOr(const QString &store) const { return currency.value_or(store); }

    qint64 id = 0;
    QString ref;
    QString status;
    QVariant date;
    std::optional<QString> currency;
    bool hasSupplier = false;
    QString supplierName;
    QString supplierRef;
    qint64 count = 0;
    double total = 0;
    double paid = 0;
    double remaining = 0;
    QList<PurchaseItem> items;
};

// A purchase tile as the book shows it.
class PurchaseTileRow
{
    Q_GADGET
    QML_VALUE_TYPE(purchaseTileRow)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(QString total MEMBER total FINAL)
    Q_PROPERTY(QString remaining MEMBER remaining FINAL)
    Q_PROPERTY(bool voided MEMBER voided FINAL)
    Q_PROPERTY(int enter MEMBER enter FINAL)
public:
    qint64 id = 0;
    QString title;
    QString sub;
    QString total;
    QString remaining; // "" when none
    bool voided = false;
    int enter = 0; // entrance index
};

// A supplier tile of the suppliers page.
class SupplierTileRow
{
    Q_GADGET
    QML_VALUE_TYPE(supplierTileRow)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString invoices MEMBER invoices FINAL)
    Q_PROPERTY(bool settled MEMBER settled FINAL)
    Q_PROPERTY(QString balance MEMBER balance FINAL)
    Q_PROPERTY(int enter MEMBER enter FINAL)
public:
    qint64 id = 0;
    QString name;
    QString invoices;
    bool settled = false;
    QString balance;
    int enter = 0;
};

// One label and value row of the purchase sheet.
class PurchaseSheetRow
{
    Q_GADGET
    QML_VALUE_TYPE(purchaseSheetRow)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(bool bold MEMBER bold FINAL)
    Q_PROPERTY(bool danger MEMBER danger FINAL)
    Q_PROPERTY(bool line MEMBER line FINAL)
public:
    QString label;
    QString value;
    bool bold = false;
    bool danger = false;
    bool line = false; // a divider before it
};

Q_DECLARE_METATYPE(Supplier)
Q_DECLARE_METATYPE(PurchaseItem)
Q_DECLARE_METATYPE(Purchase)
Q_DECLARE_METATYPE(PurchaseTileRow)
Q_DECLARE_METATYPE(SupplierTileRow)
Q_DECLARE_METATYPE(PurchaseSheetRow)
