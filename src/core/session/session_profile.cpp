/*
 * Decodes the profile map into typed records in one pass, starting at SessionProfile::fromJson,
 * which hands the nested blocks to the smaller fromJson functions. A block that is missing or not
 * a map is read as an empty map, so its fields end up empty, false or 0 and decoding goes on.
 * Switches are compared with real booleans, so a 1 or a text counts as neither on nor off.
 */
#include "core/session/session_profile.h"

#include "core/utils/json_read.h"

#include <QRegularExpression>

namespace {
bool isMap(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QVariantMap || t == QMetaType::QVariantHash;
}

QVariantMap mapOf(const QVariant &v) { return isMap(v) ? v.toMap() : QVariantMap(); }

bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

// A value as text; "" when missing or null.
QString textOf(const QVariant &v) { return present(v) ? v.toString() : QString(); }

QString text(const QVariantMap &m, const char *key) { return JsonRead::strOf(m.value(QLatin1String(key))); }

// The type is tested first because toBool() would also turn 1 or the text "yes" into true.
bool exactlyTrue(const QVariant &v) { return v.metaType().id() == QMetaType::Bool && v.toBool(); }
// Not the opposite of exactlyTrue: a missing value, a null or a 0 fails both tests.
bool exactlyFalse(const QVariant &v) { return v.metaType().id() == QMetaType::Bool && !v.toBool(); }

// The value's text form must be a whole number: 30 and "30" count, "30.5" does not.
int wholeDays(const QVariant &v)
{
    if (!present(v) || v.metaType().id() == QMetaType::Bool)
        return 0;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = v.toString();
    if (!whole.match(t).hasMatch())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    // Digits can still overflow: "3000000000" passes the pattern but not toInt() and gives 0,
    // while "-5" comes back as -5.
    return ok ? n : 0;
}
} // namespace

SessionUser SessionUser::fromJson(const QVariantMap &m)
{
    // Filled by position, so the order must match the field order in the header; all are strings,
    // and a swap would still compile.
    return {text(m, "id"), text(m, "name"), text(m, "email"), text(m, "role"), text(m, "photo_url")};
}

SessionStore SessionStore::fromJson(const QVariantMap &m)
{
    return {text(m, "name"),         text(m, "currency"),    text(m, "logo_url"), text(m, "s_code"),
            text(m, "calling_code"), text(m, "public_page"), text(m, "phone"),    text(m, "address")};
}

SessionActingOwner SessionActingOwner::fromJson(const QVariant &v)
{
    const QVariantMap m = mapOf(v);
    return {!m.isEmpty(), text(m, "id"), text(m, "name")};
}

SessionProfile SessionProfile::fromJson(const QVariantMap &profile)
{
    SessionProfile p;
    p.user = SessionUser::fromJson(mapOf(profile.value(QStringLiteral("user"))));
    p.store = SessionStore::fromJson(mapOf(profile.value(QStringLiteral("store"))));
    p.actingOwner = SessionActingOwner::fromJson(profile.value(QStringLiteral("acting_owner")));

    const QVariantMap permissions = mapOf(profile.value(QStringLiteral("permissions")));
    // A listed permission with another value is kept as false, not skipped, since canOr() treats
    // an unlisted one as granted.
    for (auto it = permissions.cbegin(); it != permissions.cend(); ++it)
        p.permissions.insert(it.key(), exactlyTrue(it.value()));
    const QVariantMap fieldShow = mapOf(profile.value(QStringLiteral("field_show")));
    for (auto it = fieldShow.cbegin(); it != fieldShow.cend(); ++it) {
        if (exactlyFalse(it.value()))
            p.hiddenFields.insert(it.key());
    }

    const QVariant branches = profile.value(QStringLiteral("branches"));
    if (branches.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &b : branches.toList()) {
            if (isMap(b))
                p.branches.append(b.toMap());
        }
    }

    const QVariantMap warranty = mapOf(profile.value(QStringLiteral("warranty")));
    p.warrantyOn = exactlyTrue(warranty.value(QStringLiteral("on")));
    p.approvalOn = exactlyTrue(warranty.value(QStringLiteral("approval")));
    p.warrantyDays = wholeDays(warranty.value(QStringLiteral("days")));

    const QVariantMap support = mapOf(profile.value(QStringLiteral("support")));
    // A block without an email still counts as support: the email then falls to the default, but a
    // missing WhatsApp number stays empty.
    p.hasSupport = !support.isEmpty();
    const QVariant email = support.value(QStringLiteral("email"));
    p.hasSupportEmail = present(email);
    p.supportEmail = textOf(email);
    p.supportTelegram = text(support, "telegram");
    p.supportWhatsApp = text(support, "whatsapp");

    const QVariant links = mapOf(profile.value(QStringLiteral("app_mode"))).value(QStringLiteral("links"));
    const QVariantMap linkMap = mapOf(links);
    for (auto it = linkMap.cbegin(); it != linkMap.cend(); ++it) {
        // A link of another type is left out, so pageUrl() builds the address for that page
        // itself.
        if (it.value().metaType().id() == QMetaType::QString)
            p.links.insert(it.key(), it.value().toString());
    }
    return p;
}
