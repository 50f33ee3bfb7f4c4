/*
 * Turns the answer of the sign-up lookup into typed choices: SignupOptions::fromJson walks the
 * store types and countries, hands each entry to that type's own fromJson, and copies the
 * currencies itself.
 */
#include "features/auth/signup_options.h"

#include "core/utils/json_read.h"

SignupCountry SignupCountry::fromJson(const QVariantMap &m)
{
    SignupCountry c;
    // The id is kept twice: the raw variant preserves the received type, while the text form
    // serves the string property.
    c.idValue = m.value(QStringLiteral("id"));
    c.id = JsonRead::strOf(c.idValue);
    c.name = JsonRead::str(m, QStringLiteral("name"));
    c.callingCode = JsonRead::str(m, QStringLiteral("calling_code"));
    c.flag = JsonRead::str(m, QStringLiteral("flag"));
    c.code = JsonRead::str(m, QStringLiteral("code"));
    c.currency = JsonRead::str(m, QStringLiteral("currency"));
    return c;
}

StoreTypeOption StoreTypeOption::fromJson(const QVariantMap &m)
{
    StoreTypeOption t;
    t.key = JsonRead::str(m, QStringLiteral("key"));
    t.label = JsonRead::str(m, QStringLiteral("label"));
    t.iconUrl = JsonRead::str(m, QStringLiteral("icon_url"));
    const QVariant devices = m.value(QStringLiteral("devices"));
    // A lone value such as "phone" is neither kind of list and leaves devices empty; entries of a
    // list are turned to text one by one.
    if (devices.typeId() == QMetaType::QVariantList || devices.typeId() == QMetaType::QStringList) {
        for (const QVariant &d : devices.toList())
            t.devices.append(JsonRead::strOf(d));
    }
    return t;
}

SignupOptions SignupOptions::fromJson(const QVariantMap &answer)
{
    SignupOptions o;
    for (const QVariantMap &t : JsonRead::listv(answer, QStringLiteral("store_types")))
        o.storeTypes.append(StoreTypeOption::fromJson(t));
    for (const QVariantMap &c : JsonRead::listv(answer, QStringLiteral("countries")))
        o.countries.append(SignupCountry::fromJson(c));
    const QVariantMap currencies = JsonRead::mapv(answer, QStringLiteral("currencies"));
    // QMap sorts by key, so USD and EUR are stored as EUR, USD.
    for (auto it = currencies.cbegin(); it != currencies.cend(); ++it)
        o.currencies.insert(it.key(), JsonRead::strOf(it.value()));
    return o;
}
