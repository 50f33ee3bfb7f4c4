/*
 * Decodes customers, checks the customer form and answers who may edit. The form check stores
 * translation keys rather than finished text, and an empty string means the field passed.
 * CustomerRules offers the session-dependent answers to QML, reading the session on each call.
 */
#include "domain/customers/customer_record.h"

#include "core/session/session_service.h"
#include "core/utils/json_read.h"

Customer Customer::fromJson(const QVariantMap &m)
{
    Customer c;
    // One value feeds both fields: id is the number used locally, while clientArg sends sentId
    // back in the type it arrived in.
    c.sentId = m.value(QStringLiteral("c_id"));
    c.id = JsonRead::intOf(c.sentId);
    c.name = JsonRead::str(m, QStringLiteral("c_name"));
    c.phone = JsonRead::str(m, QStringLiteral("c_phone"));
    c.address = JsonRead::str(m, QStringLiteral("c_address"));
    c.repairsCount = JsonRead::intv(m, QStringLiteral("repairs_count"));
    c.lastVisit = JsonRead::str(m, QStringLiteral("last_visit"));
    c.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    return c;
}

QVariantMap Customer::clientArg() const
{
    return {{QStringLiteral("c_id"), sentId}, {QStringLiteral("c_name"), name}, {QStringLiteral("c_phone"), phone}};
}

CustomerFormErrors CustomerFormErrors::check(const QString &name, const QString &phone)
{
    CustomerFormErrors errors;
    if (name.trimmed().isEmpty())
        errors.name = QStringLiteral("val.required");
    // Counts UTF-16 units of any kind, not digits: " 1234 " trims to 4 and fails, "+1234" has 5
    // and passes.
    if (phone.trimmed().size() < 5)
        errors.phone = QStringLiteral("val.phone");
    return errors;
}

QStringList CustomerFormErrors::keys() const
{
    QStringList out;
    if (!name.isEmpty())
        out.append(QStringLiteral("name"));
    if (!phone.isEmpty())
        out.append(QStringLiteral("phone"));
    return out;
}

bool canEditCustomers()
{
    return SessionService::I().role() != QLatin1String("technician");
}

CustomerRules &CustomerRules::I()
{
    static auto *instance = new CustomerRules();
    return *instance;
}

CustomerRules *CustomerRules::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// The unnamed argument only gives a QML binding something to depend on.
bool CustomerRules::canEdit(int) const
{
    return canEditCustomers();
}

QString CustomerRules::phoneHint(int) const
{
    return SessionService::I().store().callingCode + QStringLiteral(" 5xx xxx xx xx");
}
