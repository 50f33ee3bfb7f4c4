#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A customer as the service sends it: "c_id", "c_name", "c_phone", "c_address" (every
// screen), and on list rows "repairs_count", "last_visit", "remaining".
namespace CustomerRecord {
qint64 id(const QVariantMap &customer);
// The client argument of the repair form: {"c_id", "c_name", "c_phone"} as they came.
QVariantMap clientArg(const QVariantMap &customer);
// The form's checks: "name" -> "val.required" for a blank name, "phone" -> "val.phone" for
// fewer than 5 characters after trimming (counted as typed). Empty when both pass.
QVariantMap check(const QString &name, const QString &phone);
}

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
