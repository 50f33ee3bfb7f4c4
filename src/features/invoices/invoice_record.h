#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The one line of an invoice ("line": "description", "notes", "amount").
class InvoiceLine
{
    Q_GADGET
    QML_VALUE_TYPE(invoiceLine)
    Q_PROPERTY(QString description MEMBER description FINAL)
    Q_PROPERTY(QString notes MEMBER notes FINAL)
    Q_PROPERTY(double amount MEMBER amount FINAL)
public:
    static InvoiceLine fromJson(const QVariantMap &m);
    friend bool operator==(const InvoiceLine &, const InvoiceLine &) = default;
    QString description;
    QString notes;
    double amount = 0;
};
Q_DECLARE_METATYPE(InvoiceLine)

// The invoice of a repair or of a sold device: the whole "invoices_get" reply, issued by the
// service ("store", "bill_to", "line", "currency", "invoice_no", "date", "tracking", "total",
// "paid", "due", "voided", "can_manage", "wa"). The client computes no figure of it.
class Invoice
{
    Q_GADGET
    QML_VALUE_TYPE(invoice)
    Q_PROPERTY(QString number MEMBER number FINAL)
    Q_PROPERTY(QString storeName MEMBER storeName FINAL)
    Q_PROPERTY(QString storePhone MEMBER storePhone FINAL)
    Q_PROPERTY(QString storeAddress MEMBER storeAddress FINAL)
    Q_PROPERTY(QString billName MEMBER billName FINAL)
    Q_PROPERTY(QString billPhone MEMBER billPhone FINAL)
    Q_PROPERTY(QString tracking MEMBER tracking FINAL)
    Q_PROPERTY(InvoiceLine line MEMBER line FINAL)
    Q_PROPERTY(bool voided MEMBER voided FINAL)
    Q_PROPERTY(bool canManage MEMBER canManage FINAL)
public:
    static Invoice fromJson(const QVariantMap &m);

    // The address the store logo is fetched from, or "" for none. An absolute http(s) address
    // is used as it is. Anything else is a path on the service's web host: joined to the web
    // address (scheme and host of `serviceBase`) with exactly one "/" between them, and kept
    // only when the result still has the service's scheme, host and port.
    static QString logoAddress(const QString &logo, const QString &serviceBase);
    // The same for this invoice's store against the service base in use.
    QString logoAddress() const;
    // The document's file (and print job) name: the invoice number as a safe file name, then
    // ".pdf"; "invoice.pdf" when the number is missing or empty.
    QString fileName() const;
    // The record's "currency", or the store's currency when the record names none.
    QString currencyOrStore() const;

    QString number;
    QVariant date; // as sent
    QString currency; // as sent, trimmed
    QString storeName;
    QString storePhone;
    QString storeAddress;
    QString storeLogo;
    QString billName;
    QString billPhone;
    QString tracking;
    InvoiceLine line;
    double total = 0;
    // A "paid" or "due" row exists when the key is present and not null.
    bool hasPaid = false;
    double paid = 0;
    bool hasDue = false;
    double due = 0;
    // Exactly the JSON value true.
    bool voided = false;
    bool canManage = false;
    QString waPhone;
    QString waText;
};
Q_DECLARE_METATYPE(Invoice)

// One invoice found by the finder ("id", "label", "total", "currency").
class InvoiceHit
{
    Q_GADGET
    QML_VALUE_TYPE(invoiceHit)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    // The total and the currency as sent, the store's currency when it names none.
    Q_PROPERTY(QString amount READ amount FINAL)
public:
    static InvoiceHit fromJson(const QVariantMap &m);
    QString amount() const;
    qint64 id = 0;
    QString label;
    QVariant total; // as sent
    QString currency;
};
Q_DECLARE_METATYPE(InvoiceHit)
