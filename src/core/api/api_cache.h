#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

class KvStore;

// Offline copy of first-page answers of selected endpoints, in the container
// "morvelta_cache". At most kMax answers, the oldest written dropped first.
class ApiCache
{
public:
    static constexpr int kMax = 120;
    static const QStringList &endpoints();

    static QCoro::Task<void> init();
    static bool cacheable(const QString &endpoint, const QVariantMap &query);
    // Account part of the token (first 16 hex digits of the SHA-256 of the text before the
    // first ':'; empty without a token), "|", endpoint, "|", sorted "k=v" joined with "&".
    static QString key(const QString &endpoint, const QVariantMap &query);
    static void write(const QString &key, const QVariantMap &answer);
    static std::optional<QVariantMap> read(const QString &key);
    static QCoro::Task<void> clear();
    // An answer as the cache holds it (compact JSON, amounts in their order) and back.
    static QByteArray encode(const QVariantMap &answer);
    static std::optional<QVariantMap> decode(const QByteArray &text);
    static QStringList index();

    static KvStore &box();
};
