#pragma once

#include "core/data/one_reply_controller.h"
#include "features/sales/sale_record.h"

#include <QDate>
#include <QPair>
#include <QVariantList>

// One totals tile: its key, label, amount as money and as a number, currency and accent.
class SalesTotalTile
{
    Q_GADGET
    QML_VALUE_TYPE(salesTotalTile)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(double amount MEMBER amount FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(QString accent MEMBER accent FINAL)
public:
    QString key;
    QString label;
    QString value;
    double amount = 0;
    QString currency;
    QString accent;
};
Q_DECLARE_METATYPE(SalesTotalTile)

// The sales of a range of days ("sales_list" {"from", "to", "limit" 100, "client_id" for one
// customer}): the range chips, the four totals tiles, the sale tiles and the count line.
// A range change drops the list on screen; the newest load wins, so the chip shown and the
// list shown belong to the same range.
class SalesHistoryController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // 0: every customer.
    Q_PROPERTY(qint64 clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(QString range READ range NOTIFY rangeChanged)
    // The chips: {"key", "label"}.
    Q_PROPERTY(QVariantList ranges READ ranges NOTIFY textsChanged)
    // SalesTotalTile per figure.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY viewChanged)
    // SaleHistoryRow per sale.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY viewChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY viewChanged)
    // "@n receipts" under a list; "" when there is none.
    Q_PROPERTY(QString countLine READ countLine NOTIFY viewChanged)
public:
    explicit SalesHistoryController(QObject *parent = nullptr);

    static const QStringList &rangeKeys();
    // The days of a range on the local calendar at `now`.
    static QPair<QDate, QDate> dates(const QString &range, const QDateTime &now);

    qint64 clientId() const { return m_clientId; }
    // A customer's list starts on "all".
    void setClientId(qint64 id);
    QString range() const { return m_range; }
    // Sets the range, drops the list and loads (also for the range already chosen).
    Q_INVOKABLE void choose(const QString &range);

    QVariantList ranges() const;
    QVariantList tiles() const;
    QVariantList rows() const;
    bool empty() const;
    QString countLine() const;

    // The sale sheet of row `index`, reloading when it records a return.
    Q_INVOKABLE void open(qint64 saleId);

signals:
    void clientIdChanged();
    void rangeChanged();
    void textsChanged();
    void viewChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    QList<SaleHistoryRow> m_rows;
    SaleTotals m_totals;
    QString m_currency; // the answer's, else the store's
    qint64 m_clientId = 0;
    QString m_range = QStringLiteral("today");
};
