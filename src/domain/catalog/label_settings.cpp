/*
 * Maps the barcode label choices to and from the service's record, with the four keys defined once
 * so that decoding, encoding and the by-key access of `shown` and `setShown` cannot drift apart.
 */
#include "domain/catalog/label_settings.h"

#include "core/utils/json_read.h"

namespace {
const QString kPaper = QStringLiteral("paper");
const QString kStore = QStringLiteral("show_store");
const QString kPrice = QStringLiteral("show_price");
const QString kSku = QStringLiteral("show_sku");
} // namespace

LabelSettings LabelSettings::fromJson(const QVariantMap &m)
{
    LabelSettings s;
    s.paper = JsonRead::str(m, kPaper);
    // Asks for the key first, so that a missing one leaves the line on: an empty record gives
    // store and price on and SKU off.
    s.showStore = m.contains(kStore) ? JsonRead::boolv(m, kStore) : true;
    s.showPrice = m.contains(kPrice) ? JsonRead::boolv(m, kPrice) : true;
    s.showSku = JsonRead::boolv(m, kSku);
    return s;
}

LabelSettings LabelSettings::from(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<LabelSettings>())
        return v.value<LabelSettings>();
    return fromJson(JsonRead::asMap(v));
}

QVariantMap LabelSettings::toJson() const
{
    return {{kPaper, paper}, {kStore, showStore}, {kPrice, showPrice}, {kSku, showSku}};
}

bool LabelSettings::shown(const QString &key) const
{
    if (key == kStore)
        return showStore;
    if (key == kPrice)
        return showPrice;
    if (key == kSku)
        return showSku;
    return false;
}

// The key picks the field and the result tells whether one matched; "paper" is no line, so it
// gives false.
bool LabelSettings::setShown(const QString &key, bool on)
{
    if (key == kStore)
        showStore = on;
    else if (key == kPrice)
        showPrice = on;
    else if (key == kSku)
        showSku = on;
    else
        return false;
    return true;
}
