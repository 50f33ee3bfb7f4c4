/*
 * Keeps currency amounts as two parallel lists, codes and raw values, where one index names one
 * entry. Every write goes through append(), which keeps the lists equal in length and the codes
 * distinct. Readers convert the values to double on the way out, except toMap(), which hands them
 * over as stored.
 */
#include "core/utils/amounts.h"

#include "core/utils/json_read.h"

#include <QJSValue>

namespace {
// Records and sheet arguments read an Amounts as a map through QVariant::toMap too.
[[maybe_unused]] const bool kConverts = QMetaType::registerConverter<Amounts, QVariantMap>(&Amounts::toMap);
} // namespace

Amounts::Amounts(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    for (const auto &[code, value] : entries)
        append(code, value);
}

Amounts Amounts::fromVariant(const QVariant &raw)
{
    QVariant v = raw;
    // Unwrapped first, since a script value may itself hold an Amounts, whose order the map path
    // below would lose.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType() == QMetaType::fromType<Amounts>())
        return v.value<Amounts>();
    Amounts out;
    const QVariantMap m = JsonRead::asMap(v);
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.append(it.key(), it.value());
    return out;
}

void Amounts::append(const QString &code, const QVariant &value)
{
    const qsizetype at = m_codes.indexOf(code);
    if (at >= 0) {
        // USD 5, IQD 10, USD 7 leaves USD 7, IQD 10.
        m_values[at] = value;
        return;
    }
    m_codes.append(code);
    m_values.append(value);
}

QList<std::pair<QString, double>> Amounts::entries() const
{
    QList<std::pair<QString, double>> out;
    out.reserve(m_codes.size());
    for (qsizetype i = 0; i < m_codes.size(); ++i)
        out.append({m_codes.at(i), JsonRead::dblOf(m_values.at(i))});
    return out;
}

double Amounts::value(const QString &code) const
{
    const qsizetype at = m_codes.indexOf(code);
    return at < 0 ? 0.0 : JsonRead::dblOf(m_values.at(at));
}

QVariantMap Amounts::toMap() const
{
    // The map sorts by code, so the order kept here does not survive the conversion.
    QVariantMap out;
    for (qsizetype i = 0; i < m_codes.size(); ++i)
        out.insert(m_codes.at(i), m_values.at(i));
    return out;
}

bool operator==(const Amounts &a, const Amounts &b)
{
    // Compares the converted doubles, not the stored variants, so values of different types are
    // equal when they convert to the same number.
    return a.entries() == b.entries();
}
