#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A customer as the service sends it: "c_id", "c_name", "c_phone", "c_address" (every
// screen), and on list rows "repairs_count", "last_visit", "remaining".
class Customer
{
    Q_GADGET
    QML_VALUE_TYPE(customer)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
public:
    static Customer fromJson(const QVariantMap &m);
    // The client argument of the repair form: {"c_id", "c_name", "c_phone"}, the id as it came.
    QVariantMap clientArg() const;

    bool isKnown() const { return sentId.isValid() && !sentId.isNull(); }

    qint64 id = 0;
    QVariant sentId; // "c_id" as the service wrote it (a number or a text), sent back as is
    QString name;
    QString phone;
    QString address;
    qint64 repairsCount = 0;
    QString lastVisit;
    double remaining = 0;
};

// The customer form's messages per field ("" for none).
class CustomerFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(customerFormErrors)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
public:
    // The form's checks: name "val.required" for a blank name, phone "val.phone" for fewer than
    // 5 characters after trimming (counted as typed). Empty when both pass.
    static CustomerFormErrors check(const QString &name, const QString &phone);

    bool isEmpty() const { return name.isEmpty() && phone.isEmpty(); }
    // The fields with a message, in name order ("name", "phone").
    QStringList keys() const;

    QString name;
    QString phone;
};

Q_DECLARE_METATYPE(Customer)
Q_DECLARE_METATYPE(CustomerFormErrors)

// Only technicians may not add or edit customers (nor sell or edit traded devices).
bool canEditCustomers();

// QML face: `CustomerRules.canEdit(SessionService.revision)`, `CustomerRules.phoneHint(rev)`.
class CustomerRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static CustomerRules &I();
    static CustomerRules *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE bool canEdit(int revision = 0) const;
    // The phone field's hint: the store's calling code and " 5xx xxx xx xx".
    Q_INVOKABLE QString phoneHint(int revision = 0) const;

private:
    explicit CustomerRules(QObject *parent = nullptr) : QObject(parent) {}
};
