/*
 * Reads a sorted map back in the order noted beside its entries: codes() settles the order and
 * entries() follows it.
 */
#include "core/utils/amount_map.h"

#include "core/utils/json_read.h"

QList<std::pair<QString, double>> AmountMap::entries(const QVariantMap &m)
{
    const QStringList order = codes(m);
    QList<std::pair<QString, double>> out;
    out.reserve(order.size());
    for (const QString &code : order)
        out.append({code, JsonRead::dblOf(m.value(code))});
    return out;
}

QStringList AmountMap::codes(const QVariantMap &m)
{
    QStringList out;
    const auto noted = m.constFind(kOrderKey);
    if (noted != m.constEnd()) {
        // The note is only a hint: with [USD, EUR, USD] noted and amounts for IQD and USD, the
        // result is USD, IQD.
        for (const QString &code : noted->toStringList())
            if (code != kOrderKey && m.contains(code) && !out.contains(code))
                out.append(code);
    }
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key() != kOrderKey && !out.contains(it.key()))
            out.append(it.key());
    return out;
}
