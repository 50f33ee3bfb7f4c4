#pragma once

#include "core/data/one_reply_controller.h"

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

#include <QVariantList>

#include <QCoro/QCoroTask>

// One customer who owes, as the debts list shows it: client (id), name, initial, days ("@d
// days ago"), old (30 days or more), owes (the amounts as text) and whatsapp (the reminder link).
class DebtRow
{
    Q_GADGET
    QML_VALUE_TYPE(debtRow)
    Q_PROPERTY(qint64 client MEMBER client FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString initial MEMBER initial FINAL)
    Q_PROPERTY(QString days MEMBER days FINAL)
    Q_PROPERTY(bool old MEMBER old FINAL)
    Q_PROPERTY(QString owes MEMBER owes FINAL)
    Q_PROPERTY(QString whatsapp MEMBER whatsapp FINAL)
public:
    qint64 client = 0;
    QString name;
    QString initial;
    QString days;
    bool old = false;
    QString owes;
    QString whatsapp;
};
Q_DECLARE_METATYPE(DebtRow)

// Who owes the shop ("debts_list" {"sort", "q"}): the totals per currency, how many owe and
// the oldest debt, and one row per customer. Each change of the search text loads at once;
// the newest answer wins, so an older search's answer is dropped.
class DebtsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sort READ sort NOTIFY sortChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY replyChanged)
    Q_PROPERTY(QString totals READ totals NOTIFY replyChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY replyChanged)
    // "" unless "more" is above 0.
    Q_PROPERTY(QString partial READ partial NOTIFY replyChanged)
public:
    explicit DebtsController(QObject *parent = nullptr);

    QString sort() const { return m_sort; }
    QString search() const { return m_search; }
    QList<DebtRow> debtRows() const;
    // The rows for QML (debtRow values).
    QVariantList rows() const;
    QString totals() const;
    QString summary() const;
    QString partial() const;

    // Sets the sort (the chosen one too) and reloads.
    Q_INVOKABLE void setSort(const QString &sort);
    // Every change of the field: the trimmed text, then a load.
    Q_INVOKABLE void setSearch(const QString &text);
    Q_INVOKABLE void clearSearch() { setSearch(QString()); }

    QCoro::Task<void> openTask(qint64 clientId);
    Q_INVOKABLE void open(const QVariant &clientId);
    Q_INVOKABLE void remind(const QString &link);

signals:
    void sortChanged();
    void searchChanged();

protected:
    QVariantMap query() const override;

private:
    QString m_sort = QStringLiteral("amount");
    QString m_search;
};
