#include "domain/customers/customer_record.h"

#include "core/session/session_service.h"
#include "core/utils/json_read.h"

qint64 CustomerRecord::id(const QVariantMap &customer)
{
    return JsonRead::intv(customer, QStringLiteral("c_id"));
}

QVariantMap CustomerRecord::clientArg(const QVariantMap &customer)
{
    QVariantMap out;
    for (const char *key : {"c_id", "c_name", "c_phone"})
        out.insert(QString::fromLatin1(key), customer.value(QString::fromLatin1(key)));
    return out;
}

QVariantMap CustomerRecord::check(const QString &name, const QString &phone)
{
    QVariantMap errors;
    if (name.trimmed().isEmpty())
        errors.insert(QStringLiteral("name"), QStringLiteral("val.required"));
    if (phone.trimmed().size() < 5)
        errors.insert(QStringLiteral("phone"), QStringLiteral("val.phone"));
    return errors;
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

bool CustomerRules::canEdit(int) const
{
    return canEditCustomers();
}

QString CustomerRules::phoneHint(int) const
{
    return JsonRead::str(SessionService::I().store(), QStringLiteral("calling_code")) + QStringLiteral(" 5xx xxx xx xx");
}
