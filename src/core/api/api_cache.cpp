#include "core/api/api_cache.h"

#include "core/storage/app_storage.h"
#include "core/storage/kv_store.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString kIndex = QStringLiteral("_index");

// A customer's unlock secret never lands on disk.
void stripSecrets(QVariantMap &m)
{
    for (auto it = m.begin(); it != m.end();) {
        if (it.key() == QLatin1String("pass") || it.key() == QLatin1String("pattern")) {
            it = m.erase(it);
            continue;
        }
        if (it.value().typeId() == QMetaType::QVariantMap) {
            QVariantMap inner = it.value().toMap();
            stripSecrets(inner);
            it.value() = inner;
        } else if (it.value().typeId() == QMetaType::QVariantList) {
            QVariantList list = it.value().toList();
            for (QVariant &e : list) {
                if (e.typeId() == QMetaType::QVariantMap) {
                    QVariantMap inner = e.toMap();
                    stripSecrets(inner);
                    e = inner;
                }
            }
            it.value() = list;
        }
        ++it;
    }
}
} // namespace

KvStore &ApiCache::box()
{
    static KvStore store(QStringLiteral("morvelta_cache"));
    return store;
}

const QStringList &ApiCache::endpoints()
{
    static const QStringList list{
        "dashboard",      "repairs_list",     "repairs_detail",  "customers_list",     "customers_detail",
        "inventory_list", "inventory_detail", "parts_list",      "expenses_list",      "reports_summary",
        "lookup_repair_form", "lookup_brands", "lookup_models",  "settings_get",       "users_list",
        "store_lists",    "templates",        "categories_list", "referral"};
    return list;
}

QCoro::Task<void> ApiCache::init()
{
    box().open(AppStorage::dataDir());
    co_return;
}

bool ApiCache::cacheable(const QString &endpoint, const QVariantMap &query)
{
    if (!endpoints().contains(endpoint))
        return false;
    if (!query.contains(QStringLiteral("page")))
        return true;
    return query.value(QStringLiteral("page")).toString() == QLatin1String("1");
}

QString ApiCache::key(const QString &endpoint, const QVariantMap &query)
{
    const QString token = AppStorage::token();
    QString account;
    if (!token.isEmpty()) {
        const QString part = token.section(u':', 0, 0);
        account = QString::fromLatin1(
            QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    }
    QStringList keys = query.keys();
    // Plain character-code order.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
    QStringList parts;
    parts.reserve(keys.size());
    for (const QString &k : keys)
        parts.append(k + u'=' + query.value(k).toString());
    return account + u'|' + endpoint + u'|' + parts.join(u'&');
}

QStringList ApiCache::index()
{
    return box().value(kIndex).toStringList();
}

void ApiCache::write(const QString &key, const QVariantMap &answer)
{
    try {
        QVariantMap copy = answer;
        if (key.section(u'|', 1, 1) == QLatin1String("repairs_detail"))
            stripSecrets(copy);
        QStringList idx = index();
        idx.removeAll(key);
        idx.append(key);
        QVariantMap changes;
        changes.insert(key, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(copy))
                                                  .toJson(QJsonDocument::Compact)));
        while (idx.size() > kMax) {
            const QString gone = idx.takeFirst();
            // Dropped entries are removed before the write below persists the batch.
            auto r = box().remove(gone);
            Q_UNUSED(r);
        }
        changes.insert(kIndex, idx);
        auto w = box().putAll(changes);
        Q_UNUSED(w);
    } catch (...) {
        // A cache write never disturbs the call that triggered it.
    }
}

std::optional<QVariantMap> ApiCache::read(const QString &key)
{
    const QVariant v = box().value(key);
    if (!v.isValid())
        return std::nullopt;
    QJsonParseError err{};
    const auto doc = QJsonDocument::fromJson(v.toString().toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QCoro::Task<void> ApiCache::clear()
{
    co_await box().clear();
}
