#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One movement of an account's statement as the service sends it (the "statement" rows of
// "client_account" and "supplier_account"): type ("payment", "sale", "repair", "purchase"),
// title, label, currency, method (a payment's; "" reads as "cash"), at, amount, open (what is
// still owed on it), total (a purchase's) and ref (the payment, sale, repair or purchase id).
class StatementEntry
{
    Q_GADGET
    QML_VALUE_TYPE(statementEntry)
public:
    static StatementEntry fromJson(const QVariantMap &m);
    // The map entries of a list, each decoded (other entries skipped).
    static QList<StatementEntry> listFromJson(const QVariant &list);

    bool isPayment() const { return type == QLatin1String("payment"); }
    // The payment method, "cash" when none was sent.
    QString payMethod() const;

    QString type;
    QString title;
    QString label;
    QString currency;
    QString method;
    QVariant at;
    double amount = 0;
    double open = 0;
    double total = 0;
    qint64 ref = 0;
};

// One statement movement as the account shows it (DebtRules::statementRow).
class StatementMove
{
    Q_GADGET
    QML_VALUE_TYPE(statementMove)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(bool credit MEMBER credit FINAL)
    Q_PROPERTY(bool undo MEMBER undo FINAL)
    Q_PROPERTY(QString undoTip MEMBER undoTip FINAL)
    Q_PROPERTY(bool undoLong MEMBER undoLong FINAL)
    Q_PROPERTY(QString opens MEMBER opens FINAL)
public:
    QString kind;
    QString title;
    QString subtitle;
    QString amount;
    bool credit = false;
    bool undo = false;
    QString undoTip;
    bool undoLong = false;
    QString opens;
    qint64 ref = 0;
};

Q_DECLARE_METATYPE(StatementEntry)
Q_DECLARE_METATYPE(StatementMove)
