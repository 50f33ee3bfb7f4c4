#pragma once

#include "features/sales/sale_return.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The return sheet of a sale: how many of each line come back, the reason, restock, the
// refund method, the live preview and recording the return ("sales_return"); emits `saved`
// with the reply ({"sale", "return"}) for the sheet to close with.
class SaleReturnController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap sale READ sale WRITE setSale NOTIFY saleChanged)
    Q_PROPERTY(QString title READ title NOTIFY saleChanged)
    // Per returnable line: {"lineId", "name", "sub" (price · left), "qty" (chosen)}.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY choiceChanged)
    // The reason chips' labels.
    Q_PROPERTY(QStringList reasons READ reasons NOTIFY saleChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(bool restock READ restock WRITE setRestock NOTIFY restockChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(bool any READ any NOTIFY choiceChanged)
    // The preview as shown: {"value", "refund", "debtOff"} money texts, what shows ("hasRefund",
    // "hasDebtOff", "discountNote") and what may show for some choice ("mayRefund",
    // "mayDebtOff", "mayDiscountNote"), which keeps its room.
    Q_PROPERTY(QVariantMap preview READ previewView NOTIFY choiceChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SaleReturnController(QObject *parent = nullptr);

    QVariantMap sale() const { return m_sale; }
    // Sets the sale and the starting choice and refund method.
    void setSale(const QVariantMap &sale);
    QString title() const;
    QVariantList lines() const;
    QStringList reasons() const;
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    bool restock() const { return m_restock; }
    void setRestock(bool on);
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    bool any() const { return SaleReturn::any(m_chosen); }
    SaleReturn::Choice chosen() const { return m_chosen; }
    SaleReturn::Preview preview() const { return SaleReturn::preview(m_sale, m_chosen); }
    QVariantMap previewView() const;
    bool busy() const { return m_busy; }

    // Quantity `qty` of line `lineId`, held to 0 .. what is left on it.
    Q_INVOKABLE void set(qint64 lineId, qint64 qty);
    Q_INVOKABLE void step(qint64 lineId, int by);
    // Everything left on every line.
    Q_INVOKABLE void all();

    // Posts the return once; the reply, or nothing when refused or failed.
    QCoro::Task<std::optional<QVariantMap>> saveTask();
    Q_INVOKABLE void save();

signals:
    void saleChanged();
    void choiceChanged();
    void reasonChanged();
    void restockChanged();
    void methodChanged();
    void busyChanged();
    void saved(const QVariantMap &reply);

private:
    void setBusy(bool on);
    QVariantMap lineOf(qint64 lineId) const;

    QVariantMap m_sale;
    SaleReturn::Choice m_chosen;
    QString m_reason;
    bool m_restock = true;
    QString m_method = QStringLiteral("cash");
    bool m_busy = false;
};
