#pragma once

#include "core/utils/amounts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Forgiving readers of decoded JSON records: a missing, null or oddly typed value never
// throws; it reads as "", 0, 0.0, false, an empty map or an empty list.
class JsonRead
{
public:
    // The value's text form; `fallback` when missing or null.
    static QString str(const QVariantMap &m, const QString &key, const QString &fallback = {});
    // A 64-bit number truncated toward zero (ids, counts and cents); else the text parsed as a
    // whole number; else 0 (the text "12.5" gives 0). Out-of-range values clamp to the 64-bit range.
    static qint64 intv(const QVariantMap &m, const QString &key);
    // A number; else the text parsed as a real; else 0.
    static double dbl(const QVariantMap &m, const QString &key);
    // True only for true, the number 1 and the texts "1" and "true".
    static bool boolv(const QVariantMap &m, const QString &key);
    // A string-keyed copy when the value is a map (amounts included); else an empty map.
    static QVariantMap mapv(const QVariantMap &m, const QString &key);
    // The value's amounts in their order (Amounts::fromVariant).
    static Amounts amounts(const QVariantMap &m, const QString &key) { return Amounts::fromVariant(m.value(key)); }
    // The map entries of a list (other entries skipped); else an empty list.
    static QList<QVariantMap> listv(const QVariantMap &m, const QString &key);

    // The same readers for a record held in a QVariant (e.g. a list entry).
    static QString str(const QVariant &m, const QString &key, const QString &fallback = {});
    static qint64 intv(const QVariant &m, const QString &key) { return intOf(asMap(m).value(key)); }
    static double dbl(const QVariant &m, const QString &key) { return dblOf(asMap(m).value(key)); }
    static bool boolv(const QVariant &m, const QString &key) { return boolOf(asMap(m).value(key)); }
    static QVariantMap mapv(const QVariant &m, const QString &key) { return asMap(asMap(m).value(key)); }
    static QList<QVariantMap> listv(const QVariant &m, const QString &key) { return listOf(asMap(m).value(key)); }

    // Whether the value holds a number (any integer or floating type; not a bool or a text).
    static bool isNumber(const QVariant &v);

    // Readers of a single value, with the same rules.
    static QString strOf(const QVariant &v, const QString &fallback = {});
    static qint64 intOf(const QVariant &v);
    static double dblOf(const QVariant &v);
    static bool boolOf(const QVariant &v);
    static QVariantMap asMap(const QVariant &v);
    static QList<QVariantMap> listOf(const QVariant &v);
};
