#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One expense as "expenses_list" sends it: exp_id, exp_title, exp_category ("" reads as
// "other"), exp_amount (a number or the text of one; else 0), exp_currency, exp_created,
// exp_notes, emp_name (the employee of an advance or a salary) and locked (a row the service
// keeps, such as a salary paid through the staff pages).
class Expense
{
    Q_GADGET
    QML_VALUE_TYPE(expense)
public:
    static Expense fromJson(const QVariantMap &m);
    // A number, or a text of a number; anything else reads as 0 (amounts and sums).
    static double readAmount(const QVariant &v);

    qint64 id = 0;
    QString title;
    QString category = QStringLiteral("other");
    double amount = 0;
    QString currency;
    QVariant created;
    QString notes;
    QString employee;
    bool locked = false;
};

// A member of staff the expense form offers ("employees" of the first page): id (a number or
// numeric text, else 0), name and whether still active.
class ExpenseEmployee
{
    Q_GADGET
    QML_VALUE_TYPE(expenseEmployee)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static ExpenseEmployee fromJson(const QVariantMap &m);
    // An employee held in the value, or decoded from a map.
    static ExpenseEmployee fromVariant(const QVariant &v);

    qint64 id = 0;
    QString name;
    bool active = false;
};

// One part of the category bar: key, label, sum (money text), weight (1..1000), share (of the
// bar, 0..1) and gaps (the spaces between the parts).
class ExpenseBarPart
{
    Q_GADGET
    QML_VALUE_TYPE(expenseBarPart)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString sum MEMBER sum FINAL)
    Q_PROPERTY(int weight MEMBER weight FINAL)
    Q_PROPERTY(double share MEMBER share FINAL)
    Q_PROPERTY(int gaps MEMBER gaps FINAL)
public:
    QString key;
    QString label;
    QString sum;
    int weight = 0;
    double share = 0;
    int gaps = 0;
};

// The field messages of the expense form ("" for a field without one).
class ExpenseFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(expenseFormErrors)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(QString emp MEMBER emp FINAL)
public:
    bool isEmpty() const { return title.isEmpty() && amount.isEmpty() && emp.isEmpty(); }
    // The fields with a message, in name order ("amount", "emp", "title").
    QStringList keys() const;

    QString title;
    QString amount;
    QString emp;
};

Q_DECLARE_METATYPE(Expense)
Q_DECLARE_METATYPE(ExpenseEmployee)
Q_DECLARE_METATYPE(ExpenseBarPart)
Q_DECLARE_METATYPE(ExpenseFormErrors)
