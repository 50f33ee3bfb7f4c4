#pragma once

#include "core/data/one_reply_controller.h"
#include "core/utils/amounts.h"
#include "features/purchases/purchase_records.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// Amounts per currency as one text: each entry in the map's order by Fmt::money, joined with
// " + "; zero in the store currency for an empty map (the same text as debtMoney).
QString moneyMap(const Amounts &amounts);

namespace PurchaseRanges {
// "today", "week", "month", "year"; anything else reads as "month".
QString known(const QString &range);
// The inclusive (from, to) dates of a range on the local calendar at `now`, as YYYY-MM-DD:
// "week" starts 144 hours before now, "month" on the 1st, "year" on 1 January.
QPair<QString, QString> dates(const QString &range, const QDateTime &now);
}

// The book of purchase invoices of a range ("purchases_list" {from, to, limit 100}) with what
// the shop owes its suppliers ("suppliers_list" totals), asked together: either failure fails
// the load. Choosing a range drops the shown list and loads; the newest load wins, so the list
// and the chip shown always belong to the newest range.
class PurchasesController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString range READ range NOTIFY rangeChanged)
    Q_PROPERTY(QStringList ranges READ ranges CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(double bought READ bought NOTIFY replyChanged)
    // The first owed balance in the service's order (0 in the store currency when none) and
    // whether there is one.
    Q_PROPERTY(double owedAmount READ owedAmount NOTIFY replyChanged)
    Q_PROPERTY(QString owedCurrency READ owedCurrency NOTIFY rowsChanged)
    // Every owed balance as moneyMap writes it when there are two currencies or more; ""
    // for one or none (the tile counts that amount up).
    Q_PROPERTY(QString owedText READ owedText NOTIFY rowsChanged)
    Q_PROPERTY(bool owesAny READ owesAny NOTIFY replyChanged)
    // "@n invoices" of totals.count; "" when the list is empty.
    Q_PROPERTY(QString countLine READ countLine NOTIFY rowsChanged)
public:
    explicit PurchasesController(QObject *parent = nullptr);

    QString range() const { return m_range; }
    QStringList ranges() const;
    // Sets the range (the chosen one too), drops the list and loads.
    Q_INVOKABLE void setRange(const QString &range);

    Amounts owed() const { return m_owed; }
    QList<PurchaseTileRow> tiles() const;
    // The tiles for QML (purchaseTileRow values).
    QVariantList rows() const;
    double bought() const { return m_bought; }
    double owedAmount() const;
    QString owedCurrency() const;
    QString owedText() const;
    bool owesAny() const { return !owed().isEmpty(); }
    QString countLine() const;

    // A tile's tap: the purchase sheet; reloads when the purchase was voided there.
    QCoro::Task<void> openTask(qint64 id);
    Q_INVOKABLE void open(const QVariant &id);
    // The new-purchase form; reloads when it closes.
    QCoro::Task<void> newPurchaseTask();
    Q_INVOKABLE void newPurchase();

    // One purchase row as its tile shows it.
    static PurchaseTileRow tile(const Purchase &row, int position);

signals:
    void rangeChanged();
    void rowsChanged();

protected:
    QVariantMap query() const override;
    QCoro::Task<QVariantMap> fetch(QVariantMap query) override;
    void onReply(const QVariantMap &reply) override;

private:
    QString m_range = QStringLiteral("month");
    QList<Purchase> m_purchases;
    double m_bought = 0;
    qint64 m_count = 0;
    Amounts m_owed;
};
