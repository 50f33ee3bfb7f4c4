#pragma once

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/utils/json_read.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// What the repair form's files (the form, its lookups, its draft) share.
namespace RepairFormShared {
inline const QString kArea = QStringLiteral("repair_form");

inline QString _tr(const QString &key) { return AppTranslations::I().tr(key); }

inline QVariant _null() { return QVariant::fromValue(nullptr); }

inline QVariant _opt(const std::optional<QVariantMap> &m) { return m ? QVariant(*m) : _null(); }
inline QVariant _opt(const std::optional<qint64> &n) { return n ? QVariant(*n) : _null(); }

inline QVariantList _plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    for (const QVariantMap &m : rows)
        out.append(m);
    return out;
}

inline std::optional<QVariantMap> _mapArg(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (!RouteArgs::isMap(plain))
        return std::nullopt;
    return JsonRead::asMap(plain);
}

inline qint64 _id(const std::optional<QVariantMap> &row, const char *key)
{
    return row ? JsonRead::intv(*row, QString::fromLatin1(key)) : 0;
}

inline std::optional<QVariantMap> _rowWithId(const QList<QVariantMap> &rows, const char *key, qint64 id)
{
    for (const QVariantMap &r : rows) {
        if (JsonRead::intv(r, QString::fromLatin1(key)) == id)
            return r;
    }
    return std::nullopt;
}
} // namespace RepairFormShared
