#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

// The invoice of a repair or of a sold device: the whole "invoices_get" reply, issued by the
// service ("store", "bill_to", "line", "currency", "invoice_no", "date", "tracking", "total",
// "paid", "due", "voided", "can_manage", "wa"). The client computes no figure of it.
namespace InvoiceRecord {
// The address the store logo is fetched from, or "" for none. An absolute http(s) address
// is used as it is. Anything else is a path on the service's web host: joined to the web
// address (scheme and host of `serviceBase`) with exactly one "/" between them, and kept only
// when the result still has the service's scheme, host and port.
QString logoAddress(const QString &logo, const QString &serviceBase);
// The same against the service base in use.
QString logoAddress(const QVariantMap &invoice);
// The document's file (and print job) name: the invoice number as a safe file name, then
// ".pdf"; "invoice.pdf" when the number is missing or empty.
QString fileName(const QVariantMap &invoice);
// The record's "currency", or the store's currency when the record names none.
QString currency(const QVariantMap &invoice);
// Exactly the JSON value true.
bool voided(const QVariantMap &invoice);
bool canManage(const QVariantMap &invoice);
// A "paid" or "due" row exists when the key is present and not null.
bool hasRow(const QVariantMap &invoice, const QString &key);
}

// QML face of the record's rules.
class InvoiceRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static InvoiceRules &I();
    static InvoiceRules *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE QString logoAddress(const QVariantMap &invoice) const { return InvoiceRecord::logoAddress(invoice); }

private:
    explicit InvoiceRules(QObject *parent = nullptr) : QObject(parent) {}
};
