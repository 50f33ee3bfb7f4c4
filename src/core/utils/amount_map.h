#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

// Amount maps (currency code to amount, such as {"USD": 12.5, "IQD": 1000}) keep the order
// the service sent: a decoded map sorts its keys, so the decoder notes the codes in document
// order under kOrderKey when that order is not the sorted one.
namespace AmountMap {
inline const QString kOrderKey = QStringLiteral("~order");
// The entries in the service's order (codes the note misses follow in key order), each
// amount read as JsonRead::dblOf does; the note itself is no entry.
QList<std::pair<QString, double>> entries(const QVariantMap &m);
// The codes of entries(), in that order.
QStringList codes(const QVariantMap &m);
} // namespace AmountMap
