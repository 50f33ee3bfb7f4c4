#pragma once

#include "core/data/one_reply_controller.h"
#include "core/utils/amounts.h"
#include "domain/money/statement.h"

#include <QVariantList>

#include <QCoro/QCoroTask>

// One customer's account ("client_account" {"client_id"}): open balances, the age of the
// debt, the statement, receiving a payment (the pay sheet), the statement message, an
// owner's undo of a payment, and the links to the customer's file and purchases.
class DebtAccountController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY replyChanged)
    Q_PROPERTY(Amounts balances READ balances NOTIFY replyChanged)
    Q_PROPERTY(bool owesAny READ owesAny NOTIFY replyChanged)
    Q_PROPERTY(QString owes READ owes NOTIFY replyChanged)
    // "@d days ago" while something is owed and the debt has an age; else "".
    Q_PROPERTY(QString age READ age NOTIFY replyChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp NOTIFY replyChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit DebtAccountController(QObject *parent = nullptr);

    qint64 clientId() const { return m_id; }
    void setClientId(qint64 id);

    QString name() const { return m_name; }
    Amounts balances() const { return m_balances; }
    bool owesAny() const { return !balances().isEmpty(); }
    QString owes() const;
    QString age() const;
    QString whatsapp() const { return m_whatsapp; }
    // The statement rows as shown (DebtRules::statementRow), for the signed-in user.
    QList<StatementMove> moves() const;
    // The same rows for QML (statementMove values).
    QVariantList rows() const;

    Q_INVOKABLE bool canOpenFile(int revision = 0) const;
    Q_INVOKABLE bool canOpenPurchases(int revision = 0) const;

    // The pay sheet; reloads when it recorded a payment.
    QCoro::Task<void> receiveTask();
    // Asks, then undoes the payment of statement row `index` (owners only).
    QCoro::Task<void> undoTask(int index);
    Q_INVOKABLE void receive();
    Q_INVOKABLE void undo(int index);
    // A tap on statement row `index`: a sale's sheet, a repair's page, or nothing.
    Q_INVOKABLE void tapRow(int index);
    Q_INVOKABLE void sendStatement();
    Q_INVOKABLE void openFile();
    Q_INVOKABLE void openPurchases();

signals:
    void clientIdChanged();
    void rowsChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    StatementEntry statementAt(int index) const;

    qint64 m_id = 0;
    QString m_name;
    Amounts m_balances;
    qint64 m_days = 0;
    QString m_whatsapp;
    QList<StatementEntry> m_statement;
};
