#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "domain/money/debt_money.h"

// The pay sheet of an account: the currency (the largest balance first; chips only with more
// than one currency), the amount (that currency's balance to begin with), the method, the
// note, and recording the payment ("client_payment" on a customer's account, "supplier_payment"
// on a supplier's). Closes with true once recorded.
class PaySheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "client" (the default) or "supplier".
    Q_PROPERTY(QString party READ party WRITE setParty NOTIFY setUpChanged)
    Q_PROPERTY(qint64 accountId MEMBER m_accountId NOTIFY setUpChanged)
    // The account id of a customer's sheet (the same as accountId).
    Q_PROPERTY(qint64 clientId MEMBER m_accountId NOTIFY setUpChanged)
    // The sheet's title and owed line keys for the party.
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY setUpChanged)
    Q_PROPERTY(QString owedKey READ owedKey NOTIFY setUpChanged)
    // Amounts, or a map (read in key order).
    Q_PROPERTY(QVariant balances READ balancesValue WRITE setBalancesValue NOTIFY setUpChanged)
    // The currency chips: empty with a single currency.
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY setUpChanged)
    Q_PROPERTY(QString cur READ cur NOTIFY curChanged)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY amountChanged)
    Q_PROPERTY(QString method MEMBER m_method NOTIFY methodChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY noteChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PaySheetController(QObject *parent = nullptr);

    QString party() const;
    void setParty(const QString &party);
    QString titleKey() const;
    QString owedKey() const;
    Amounts balances() const { return m_balances; }
    // Sets the balances, the first currency and its amount.
    void setBalances(const Amounts &balances);
    QVariant balancesValue() const { return QVariant::fromValue(m_balances); }
    void setBalancesValue(const QVariant &balances) { setBalances(Amounts::fromVariant(balances)); }
    QStringList currencies() const;
    QString cur() const { return m_cur; }
    QString amount() const { return m_amount; }
    bool busy() const { return m_busy; }

    // Chooses a currency and puts its balance in the amount field.
    Q_INVOKABLE void pick(const QString &currency);
    void setAmount(const QString &text);
    void setMethod(const QString &method);
    void setNote(const QString &note);

    // Refuses an amount beyond the largest ("val.amount_max") or not above 0
    // ("debts.invalid_amount"), else posts. True when recorded.
    QCoro::Task<bool> saveTask();
    // QML: emits `saved` once recorded.
    Q_INVOKABLE void save();

signals:
    void setUpChanged();
    void curChanged();
    void amountChanged();
    void methodChanged();
    void noteChanged();
    void busyChanged();
    void saved();

private:
    void setBusy(bool on);

    DebtRules::Party m_party = DebtRules::Party::Client;
    qint64 m_accountId = 0;
    Amounts m_balances;
    QString m_cur;
    QString m_amount;
    QString m_method = QStringLiteral("cash");
    QString m_note;
    bool m_busy = false;
};
