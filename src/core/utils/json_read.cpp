/*
 * Turns loosely typed variants into plain C++ values. A reader that takes a key looks it up, gets
 * an invalid variant when it is absent, and hands the result to the single-value reader of the
 * same kind. That reader first unwraps JSON and script values with _plain, then branches on the
 * stored type and ends in a neutral value when no branch fits. Calls leave nothing behind that
 * changes a later result, so their order is free.
 */
#include "core/utils/json_read.h"

#include "core/utils/amounts.h"
#include "core/utils/bounded.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
bool _isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A JSON value held as QJsonValue becomes its plain variant.
QVariant _plain(const QVariant &v)
{
    // The conversion goes all the way down: an object arrives as a QVariantMap and an array as a
    // QVariantList. A JSON null becomes a null variant, which strOf answers with its fallback.
    if (v.typeId() == QMetaType::QJsonValue)
        return v.value<QJsonValue>().toVariant();
    // A value handed over by a screen (a row it shows) arrives as a script value.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant();
    return v;
}

// Infinity counts as unusable, not as very large: it reads as 0, while a finite 1e300 goes on to
// be bounded.
qint64 _clampToInt64(double d) { return std::isfinite(d) ? Bounded::toInt64(d) : 0; }
} // namespace

bool JsonRead::isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString JsonRead::strOf(const QVariant &raw, const QString &fallback)
{
    const QVariant v = _plain(raw);
    // The fallback stands for missing and null values. An empty text is a value and is returned as
    // it is.
    if (!v.isValid() || v.isNull())
        return fallback;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Below 1e15 a whole double converts to qint64 exactly, so 100000000.0 gives "100000000";
        // the 'g' format further down may use an exponent.
        const double d = v.toDouble();
        // Whole numbers read without a decimal part, as the service wrote them.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

qint64 JsonRead::intOf(const QVariant &raw)
{
    const QVariant v = _plain(raw);
    if (JsonRead::isNumber(v)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return _clampToInt64(v.toDouble());
        // A plain cast would wrap large unsigned values to negative ones: 18446744073709551615
        // would read as -1. They stop at the signed maximum instead.
        if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
            const qulonglong u = v.toULongLong();
            return u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
        }
        return v.toLongLong();
    }
    if (_isText(v)) {
        const QString text = v.toString().trimmed();
        bool ok = false;
        // A failed parse can mean "not a whole number" or "too large", and the pattern below tells
        // them apart: "9223372036854775808" gives the maximum, "12.5" gives 0.
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return n;
        // A whole number beyond the 64-bit range clamps like a number does.
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
        if (whole.match(text).hasMatch())
            return text.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return 0;
    }
    // Bools end here too, because isNumber leaves them out: true reads as 0.
    return 0;
}

double JsonRead::dblOf(const QVariant &raw)
{
    const QVariant v = _plain(raw);
    double d = 0;
    if (JsonRead::isNumber(v)) {
        d = v.toDouble();
    } else if (_isText(v)) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    }
    // Needed for texts as well as numbers, since Qt parses "inf" and "nan" successfully.
    return std::isfinite(d) ? d : 0;
}

bool JsonRead::boolOf(const QVariant &raw)
{
    const QVariant v = _plain(raw);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (JsonRead::isNumber(v))
        return v.toDouble() == 1.0;
    if (_isText(v)) {
        // Unlike the number readers, this compares the text untrimmed and with exact case, so " 1"
        // and "True" are false.
        const QString s = v.toString();
        return s == QLatin1String("1") || s == QLatin1String("true");
    }
    return false;
}

QVariantMap JsonRead::asMap(const QVariant &raw)
{
    const QVariant v = _plain(raw);
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
        return v.toMap();
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantHash h = v.toHash();
        for (auto it = h.constBegin(); it != h.constEnd(); ++it)
            out.insert(it.key(), it.value());
        return out;
    }
    case QMetaType::QJsonObject:
        return v.toJsonObject().toVariantMap();
    default:
        // A custom type's id is not a compile-time constant, so it cannot be a case label and is
        // compared here.
        if (v.metaType() == QMetaType::fromType<Amounts>())
            return v.value<Amounts>().toMap();
        return {};
    }
}

QList<QVariantMap> JsonRead::listOf(const QVariant &raw)
{
    const QVariant v = _plain(raw);
    QVariantList items;
    if (v.typeId() == QMetaType::QVariantList)
        items = v.toList();
    else if (v.typeId() == QMetaType::QJsonArray)
        items = v.toJsonArray().toVariantList();
    else
        return {};
    QList<QVariantMap> out;
    for (const QVariant &item : items) {
        const QVariant plain = _plain(item);
        // The type is tested before converting because asMap also answers {} for a non-map. The
        // list [{}, 5, {"a": 1}] thus keeps its real empty map and drops the 5, giving two
        // entries. These types must match the ones asMap accepts.
        const int t = plain.typeId();
        if (t == QMetaType::QVariantMap || t == QMetaType::QVariantHash || t == QMetaType::QJsonObject
            || plain.metaType() == QMetaType::fromType<Amounts>())
            out.append(asMap(item));
    }
    return out;
}

QString JsonRead::str(const QVariantMap &m, const QString &key, const QString &fallback)
{
    return strOf(m.value(key), fallback);
}
qint64 JsonRead::intv(const QVariantMap &m, const QString &key) { return intOf(m.value(key)); }
double JsonRead::dbl(const QVariantMap &m, const QString &key) { return dblOf(m.value(key)); }
bool JsonRead::boolv(const QVariantMap &m, const QString &key) { return boolOf(m.value(key)); }
QVariantMap JsonRead::mapv(const QVariantMap &m, const QString &key) { return asMap(m.value(key)); }
QList<QVariantMap> JsonRead::listv(const QVariantMap &m, const QString &key) { return listOf(m.value(key)); }

QString JsonRead::str(const QVariant &m, const QString &key, const QString &fallback)
{
    // A record that is not a map becomes an empty one, so the key is missing and the fallback is
    // returned.
    return strOf(asMap(m).value(key), fallback);
}
