#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include "core/utils/amounts.h"
#include "domain/money/statement.h"

// What a customer owes, as text: each currency's amount by Fmt::money in the map's order,
// joined with " + "; zero in the store currency for an empty map. Amounts of different
// currencies are never added.
QString debtMoney(const Amounts &balances);

namespace DebtRules {
// A debt of 30 days or more is shown as old (red, bold).
bool isOld(qint64 days);
// A statement amount with its sign: "+ " for zero or more, "− " (U+2212) below zero, then the
// money text of the absolute amount.
QString signedAmount(double amount, const QString &currency);
// The currency codes of the balances in their order (the service's).
QStringList codes(const Amounts &balances);
// The currency codes of the balances, the largest amount first (equal amounts keep the map's
// order).
QStringList currenciesByAmount(const Amounts &balances);
// The pay sheet's amount text for a currency of the balances (moneyInput).
QString amountFor(const Amounts &balances, const QString &currency);

// Whose account a statement or a pay sheet belongs to: a customer's (what they owe the shop)
// or a supplier's (what the shop owes them).
enum class Party { Client, Supplier };

// One statement row as the account shows it: kind ("payment", "sale", "repair" on a client's
// account, "payment" or "purchase" on a supplier's), title, subtitle, amount (signed text),
// credit (a payment: green), undo (an admin's payment row), undoTip (the undo button's
// tooltip, "" for none), undoLong (the long press undoes too), ref, and opens ("sale" with the
// "sales" permission, "repair" for a row of type exactly "repair", "purchase" for a
// supplier's purchase row, else ""). A client's rows show dates with times, a supplier's
// dates alone, with the purchase total.
StatementMove statementRow(const StatementEntry &row, bool admin, bool canSales, Party party = Party::Client);
// The endpoint and the id key of a payment on the party's account ("client_payment" and
// "client_id", "supplier_payment" and "supplier_id"), the pay sheet's title and owed line.
QString paymentEndpoint(Party party);
QString idKey(Party party);
QString payTitleKey(Party party);
QString owedKey(Party party);
// "supplier" reads as a supplier, anything else as a client.
Party partyOf(const QString &name);
}

// QML face: `DebtMoney.text(balances, SessionService.revision)`.
class DebtMoney : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static DebtMoney &I();
    static DebtMoney *create(QQmlEngine *, QJSEngine *);
    // `balances`: amounts, or a map (read in key order).
    Q_INVOKABLE QString text(const QVariant &balances, int revision = 0) const;
    Q_INVOKABLE bool isOld(qint64 days) const { return DebtRules::isOld(days); }

private:
    explicit DebtMoney(QObject *parent = nullptr) : QObject(parent) {}
};
