#pragma once

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/utils/json_read.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// What the repair form's files (the form, its lookups, its draft) share.
namespace RepairFormShared {
inline const QString kArea = QStringLiteral("repair_form");

inline QString _tr(const QString &key) { return AppTranslations::I().tr(key); }

inline QVariant _null() { return QVariant::fromValue(nullptr); }

inline QVariant _opt(const std::optional<qint64> &n) { return n ? QVariant(*n) : _null(); }
// A row held by the form, or null for QML.
template <typename Row>
QVariant _opt(const std::optional<Row> &row)
{
    return row ? QVariant::fromValue(*row) : _null();
}

// A map argument from QML or a route (a value that is not a map is nothing).
inline std::optional<QVariantMap> _mapArg(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (!RouteArgs::isMap(plain))
        return std::nullopt;
    return JsonRead::asMap(plain);
}

// A row from QML: the value type itself, or a map of the service's keys.
template <typename Row>
std::optional<Row> _rowArg(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (plain.metaType() == QMetaType::fromType<Row>())
        return plain.value<Row>();
    if (const std::optional<QVariantMap> m = _mapArg(plain))
        return Row::fromJson(*m);
    return std::nullopt;
}

template <typename Row>
qint64 _id(const std::optional<Row> &row)
{
    return row ? row->id : 0;
}
} // namespace RepairFormShared
