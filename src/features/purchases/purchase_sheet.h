#pragma once

#include "core/data/one_reply_controller.h"
#include "features/purchases/purchase_records.h"

#include <QVariantList>

#include <QCoro/QCoroTask>

// One purchase invoice ("purchases_get" {id}) in its sheet: title, date, the rows (supplier,
// its invoice number, the lines, the totals) and the owner's void ("purchases_void"), which
// closes the sheet with true. It loads once; it does not follow the data-change bus.
class PurchaseSheetController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 purchaseId READ purchaseId WRITE setPurchaseId NOTIFY purchaseIdChanged)
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    Q_PROPERTY(QString date READ date NOTIFY viewChanged)
    // Rows: label, value, bold, danger, line (a divider before it).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY viewChanged)
    Q_PROPERTY(bool canVoid READ canVoid NOTIFY viewChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PurchaseSheetController(QObject *parent = nullptr);

    qint64 purchaseId() const { return m_id; }
    void setPurchaseId(qint64 id);
    const Purchase &purchase() const { return m_purchase; }
    bool voided() const { return m_purchase.voided(); }
    QString currency() const;
    QString title() const;
    QString date() const;
    QList<PurchaseSheetRow> lines() const;
    // The rows for QML (purchaseSheetRow values).
    QVariantList rows() const;
    // Not void, and the signed-in user is the owner.
    bool canVoid() const;
    bool busy() const { return m_busy; }

    // Asks, then voids. True when voided (the sheet closes with true).
    QCoro::Task<bool> voidTask();
    // QML: emits `voided` once voided.
    Q_INVOKABLE void voidPurchase();

signals:
    void purchaseIdChanged();
    void viewChanged();
    void busyChanged();
    void voided();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    void setBusy(bool on);

    qint64 m_id = 0;
    Purchase m_purchase;
    bool m_busy = false;
};

// Opens the sheet of purchase `id`; true when the purchase was voided in it, nothing when the
// sheet was simply dismissed.
QCoro::Task<std::optional<bool>> showPurchaseSheet(qint64 id);
