#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "features/sales/receipt_settings.h"
#include "features/sales/sale_record.h"

// What the sale-done sheet shows of a sale just made ("sale" and "warnings" of
// "sales_create") and its receipt, print, share and messaging link.
class SaleDoneState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Sale sale READ sale WRITE setSale NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings WRITE setWarnings NOTIFY changed)
    Q_PROPERTY(ReceiptSettings receipt READ receipt WRITE setReceipt NOTIFY changed)
    // "ref", then " · " and the customer's name for a sale to a customer.
    Q_PROPERTY(QString refLine READ refLine NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // "Remaining: amount", "" when nothing is owed.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    // "Sold without enough stock: a، b", "" without warnings.
    Q_PROPERTY(QString warningText READ warningText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
public:
    explicit SaleDoneState(QObject *parent = nullptr);

    Sale sale() const { return m_sale; }
    void setSale(const Sale &sale);
    QStringList warnings() const { return m_warnings; }
    void setWarnings(const QStringList &warnings);
    ReceiptSettings receipt() const { return m_receipt; }
    void setReceipt(const ReceiptSettings &receipt);

    QString refLine() const;
    QString totalText() const;
    QString remainingText() const;
    QString warningText() const;
    bool canSend() const;

    QCoro::Task<void> receiptTask(bool share);
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();
    Q_INVOKABLE void send();

signals:
    void changed();

private:
    Sale m_sale;
    QStringList m_warnings;
    ReceiptSettings m_receipt;
};
