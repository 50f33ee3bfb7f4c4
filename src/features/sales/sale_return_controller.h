#pragma once

#include "features/sales/sale_record.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <QCoro/QCoroTask>

// A returnable line as the sheet shows it: "sub" is the price and what is left, "qty" the
// quantity chosen.
class ReturnLineRow
{
    Q_GADGET
    QML_VALUE_TYPE(returnLineRow)
    Q_PROPERTY(qint64 lineId MEMBER lineId FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(qint64 qty MEMBER qty FINAL)
public:
    qint64 lineId = 0;
    QString name;
    QString sub;
    qint64 qty = 0;
};

// The preview as shown: the money texts, what shows ("hasRefund", "hasDebtOff",
// "discountNote") and what may show for some choice ("mayRefund", "mayDebtOff",
// "mayDiscountNote"), which keeps its room.
class ReturnPreviewView
{
    Q_GADGET
    QML_VALUE_TYPE(returnPreviewView)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString refund MEMBER refund FINAL)
    Q_PROPERTY(QString debtOff MEMBER debtOff FINAL)
    Q_PROPERTY(bool hasRefund MEMBER hasRefund FINAL)
    Q_PROPERTY(bool hasDebtOff MEMBER hasDebtOff FINAL)
    Q_PROPERTY(bool discountNote MEMBER discountNote FINAL)
    Q_PROPERTY(bool mayRefund MEMBER mayRefund FINAL)
    Q_PROPERTY(bool mayDebtOff MEMBER mayDebtOff FINAL)
    Q_PROPERTY(bool mayDiscountNote MEMBER mayDiscountNote FINAL)
public:
    QString value;
    QString refund;
    QString debtOff;
    bool hasRefund = false;
    bool hasDebtOff = false;
    bool discountNote = false;
    bool mayRefund = false;
    bool mayDebtOff = false;
    bool mayDiscountNote = false;
};

// The return sheet of a sale: how many of each line come back, the reason, restock, the
// refund method, the live preview and recording the return ("sales_return"); emits `saved`
// with the answer for the sheet to close with.
class SaleReturnController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Sale sale READ sale WRITE setSale NOTIFY saleChanged)
    Q_PROPERTY(QString title READ title NOTIFY saleChanged)
    // ReturnLineRow per returnable line.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY choiceChanged)
    // The reason chips' labels.
    Q_PROPERTY(QStringList reasons READ reasons NOTIFY saleChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(bool restock READ restock WRITE setRestock NOTIFY restockChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
    Q_PROPERTY(bool any READ any NOTIFY choiceChanged)
    Q_PROPERTY(ReturnPreviewView preview READ previewView NOTIFY choiceChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SaleReturnController(QObject *parent = nullptr);

    Sale sale() const { return m_sale; }
    // Sets the sale and the starting choice and refund method.
    void setSale(const Sale &sale);
    QString title() const;
    QVariantList lines() const;
    QStringList reasons() const;
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    bool restock() const { return m_restock; }
    void setRestock(bool on);
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    bool any() const { return anyChosen(m_chosen); }
    ReturnChoice chosen() const { return m_chosen; }
    ReturnPreview preview() const { return m_sale.returnPreview(m_chosen); }
    ReturnPreviewView previewView() const;
    bool busy() const { return m_busy; }

    // Quantity `qty` of line `lineId`, held to 0 .. what is left on it.
    Q_INVOKABLE void set(qint64 lineId, qint64 qty);
    Q_INVOKABLE void step(qint64 lineId, int by);
    // Everything left on every line.
    Q_INVOKABLE void all();

    // Posts the return once; the reply, or nothing when refused or failed.
    QCoro::Task<std::optional<SaleReturnDone>> saveTask();
    Q_INVOKABLE void save();

signals:
    void saleChanged();
    void choiceChanged();
    void reasonChanged();
    void restockChanged();
    void methodChanged();
    void busyChanged();
    void saved(const SaleReturnDone &done);

private:
    void setBusy(bool on);

    Sale m_sale;
    ReturnChoice m_chosen;
    QString m_reason;
    bool m_restock = true;
    QString m_method = QStringLiteral("cash");
    bool m_busy = false;
};

Q_DECLARE_METATYPE(ReturnLineRow)
Q_DECLARE_METATYPE(ReturnPreviewView)
