#pragma once

#include "core/data/one_reply_controller.h"
#include "features/common/shared_sheets.h"

#include <QVariantList>

#include <functional>

#include <QCoro/QCoroTask>

// Tells the screens that show sales that one changed (a return was recorded).
class SaleEvents : public QObject
{
    Q_OBJECT
public:
    static SaleEvents &I();

signals:
    void returned(qint64 saleId);

private:
    explicit SaleEvents(QObject *parent = nullptr) : QObject(parent) {}
};

// One past sale in full ("sales_get" {"id"}: "sale", "receipt", "store"): its lines, totals,
// returns, the receipts of the sale and of each return, the messaging link, and the owner's
// return, after which the shown sale is the one the service sent back.
class SaleSheetController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 saleId READ saleId WRITE setSaleId NOTIFY saleIdChanged)
    Q_PROPERTY(QVariantMap sale READ sale NOTIFY saleChanged)
    Q_PROPERTY(QString title READ title NOTIFY saleChanged)
    Q_PROPERTY(QString date READ date NOTIFY saleChanged)
    // {"label", "value"} for the customer and the seller, when there are.
    Q_PROPERTY(QVariantList people READ people NOTIFY saleChanged)
    // {"name", "value", "badge"} per line ("badge": "↩ @n returned" or "").
    Q_PROPERTY(QVariantList lines READ lines NOTIFY saleChanged)
    // {"label", "value", "bold", "tone"} ("red", "green" or "").
    Q_PROPERTY(QVariantList totals READ totals NOTIFY saleChanged)
    // Per return: {"id", "ref", "date", "items", "rows" (as totals), "reason", "notRestocked"}.
    Q_PROPERTY(QVariantList returns READ returns NOTIFY saleChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY saleChanged)
    Q_PROPERTY(bool canReturn READ canReturn NOTIFY saleChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SaleSheetController(QObject *parent = nullptr);

    qint64 saleId() const { return m_saleId; }
    void setSaleId(qint64 id);
    QVariantMap sale() const { return m_sale; }
    QString title() const;
    QString date() const;
    QVariantList people() const;
    QVariantList lines() const;
    QVariantList totals() const;
    QVariantList returns() const;
    bool canSend() const;
    bool canReturn() const;
    bool busy() const { return m_busy; }

    // The receipt of the sale, or of return `returnId` (nothing when it is not on the sale).
    QCoro::Task<void> receiptTask(bool share, qint64 returnId = 0);
    // The return sheet; shows what it recorded. True when a return was recorded.
    QCoro::Task<bool> returnTask();
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();
    Q_INVOKABLE void printReturn(qint64 returnId, bool share = false);
    Q_INVOKABLE void send();
    Q_INVOKABLE void startReturn();

signals:
    void saleIdChanged();
    void saleChanged();
    void busyChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    void setSale(const QVariantMap &sale);
    void setBusy(bool on);

    qint64 m_saleId = 0;
    QVariantMap m_sale;
    bool m_busy = false;
};
