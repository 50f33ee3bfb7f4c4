#pragma once

#include <QString>
#include <QVariantMap>

// A stock item as the service sends it (rows of "parts_list", "sales_products" and
// "purchases_products", the "data" of "parts_add", the repair desk's part search), read
// through JsonRead with its defaults.
namespace PartRecord {
qint64 id(const QVariantMap &part);
QString name(const QVariantMap &part);
QString category(const QVariantMap &part);
QString barcode(const QVariantMap &part);
QString sku(const QVariantMap &part);
// "part", "product" or "both"; anything else reads as "both".
QString kind(const QVariantMap &part);
// "used", else "new".
QString condition(const QVariantMap &part);
QString imagePath(const QVariantMap &part);
QString imageUrl(const QVariantMap &part);
double cost(const QVariantMap &part);
// 0: no price set.
double price(const QVariantMap &part);
// May be negative after selling more than was counted.
qint64 quantity(const QVariantMap &part);
qint64 lowThreshold(const QVariantMap &part);
// Set by the service: the quantity is at or below the threshold.
bool low(const QVariantMap &part);
bool showPublic(const QVariantMap &part);
// 0 when none (0 or less).
qint64 sectionId(const QVariantMap &part);
double originalPrice(const QVariantMap &part);
qint64 specCategoryId(const QVariantMap &part);
}

// Everyone but technicians adds parts and changes their stock.
bool canEditParts();
