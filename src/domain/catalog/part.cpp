/*
 * Turns a stock item's record into a typed Part and back, and answers the lookups that work on one
 * part: matching a scanned or typed code, and building the text a search looks in. Decoding
 * settles the odd cases once, such as an unknown kind or a negative section id, so later code
 * reads plain fields. The key constants are shared by `fromJson` and `toJson`, which keeps the two
 * directions in step. Metatype converters run the same two methods whenever a QVariant is
 * converted between a Part and a map.
 */
#include "domain/catalog/part.h"

#include "core/session/session_service.h"
#include "core/utils/json_read.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString kId = QStringLiteral("part_id");
const QString kName = QStringLiteral("part_name");
const QString kCategory = QStringLiteral("part_category");
const QString kBarcode = QStringLiteral("part_barcode");
const QString kSku = QStringLiteral("part_sku");
const QString kKind = QStringLiteral("part_kind");
const QString kCondition = QStringLiteral("part_condition");
const QString kImage = QStringLiteral("part_image");
const QString kImageUrl = QStringLiteral("image_url");
const QString kCost = QStringLiteral("unit_cost");
const QString kPrice = QStringLiteral("unit_price");
const QString kQuantity = QStringLiteral("quantity");
const QString kThreshold = QStringLiteral("low_stock_threshold");
const QString kLow = QStringLiteral("low_stock");
const QString kPublic = QStringLiteral("part_show_public");
const QString kSection = QStringLiteral("part_section_id");
const QString kOriginal = QStringLiteral("part_original_price");
const QString kSpecCategory = QStringLiteral("part_spec_category_id");
const QString kSpecs = QStringLiteral("specs");

// A part held in a QVariant (a sheet's answer) reads as its record where generic code expects
// a map, and a record map handed where a part is expected is decoded.
[[maybe_unused]] const bool kConverters = QMetaType::registerConverter<Part, QVariantMap>(&Part::toJson)
    && QMetaType::registerConverter<QVariantMap, Part>(&Part::fromJson);
} // namespace

Part Part::fromJson(const QVariantMap &m)
{
    Part p;
    p.id = JsonRead::intv(m, kId);
    p.name = JsonRead::str(m, kName);
    p.category = JsonRead::str(m, kCategory);
    p.barcode = JsonRead::str(m, kBarcode);
    p.sku = JsonRead::str(m, kSku);
    const QString kind = JsonRead::str(m, kKind);
    // Only these two kinds overwrite the default, so a missing kind, "both" or an unknown text all
    // leave "both".
    if (kind == QLatin1String("part") || kind == QLatin1String("product"))
        p.kind = kind;
    if (JsonRead::str(m, kCondition) == QLatin1String("used"))
        p.condition = QStringLiteral("used");
    p.imagePath = JsonRead::str(m, kImage);
    p.imageUrl = JsonRead::str(m, kImageUrl);
    p.cost = JsonRead::dbl(m, kCost);
    p.price = JsonRead::dbl(m, kPrice);
    p.quantity = JsonRead::intv(m, kQuantity);
    p.lowThreshold = JsonRead::intv(m, kThreshold);
    p.low = JsonRead::boolv(m, kLow);
    p.showPublic = JsonRead::boolv(m, kPublic);
    // Brings negative ids to 0, the one value for "none": -1 and 0 both decode to 0, while 12
    // stays 12.
    p.sectionId = std::max<qint64>(0, JsonRead::intv(m, kSection));
    p.originalPrice = JsonRead::dbl(m, kOriginal);
    p.specCategoryId = std::max<qint64>(0, JsonRead::intv(m, kSpecCategory));
    // Kept undecoded, and left invalid when the key is missing, which `toJson` relies on to tell
    // absent specs from sent ones.
    p.specs = m.value(kSpecs);
    return p;
}

QVariantMap Part::toJson() const
{
    QVariantMap m{{kId, id},
                  {kName, name},
                  {kCategory, category},
                  {kBarcode, barcode},
                  {kSku, sku},
                  {kKind, kind},
                  {kCondition, condition},
                  {kImage, imagePath},
                  {kImageUrl, imageUrl},
                  {kCost, cost},
                  {kPrice, price},
                  {kQuantity, quantity},
                  {kThreshold, lowThreshold},
                  {kLow, low},
                  {kPublic, showPublic},
                  {kSection, sectionId},
                  {kOriginal, originalPrice},
                  {kSpecCategory, specCategoryId}};
    // Writes the key only if specs were there, so a part decoded without them does not come back
    // with a null entry.
    if (specs.isValid())
        m.insert(kSpecs, specs);
    return m;
}

// An empty `code` equals an empty barcode or SKU, so it matches a part that lacks either one.
bool Part::hasCode(const QString &code) const
{
    return barcode.compare(code, Qt::CaseInsensitive) == 0 || sku.compare(code, Qt::CaseInsensitive) == 0;
}

QString Part::specText() const
{
    QStringList values;
    // Goes through the rows in their saved order: values "8 GB" and "Black" give "8 GB Black".
    for (const QVariantMap &s : JsonRead::listOf(specs))
        values.append(JsonRead::str(s, QStringLiteral("value")));
    return values.join(u' ');
}

QString Part::hay() const
{
    // The spaces keep neighbouring fields from running into one word. Since the result is
    // lower-cased, the text searched for must be lower-cased too.
    return (name + u' ' + category + u' ' + barcode + u' ' + sku).toLower();
}

// Compares every field, the doubles exactly and the specs as raw variants. A field added to Part
// has to be added here as well, or two parts that differ only in it count as equal.
bool operator==(const Part &a, const Part &b)
{
    return a.id == b.id && a.name == b.name && a.category == b.category && a.barcode == b.barcode && a.sku == b.sku
        && a.kind == b.kind && a.condition == b.condition && a.imagePath == b.imagePath && a.imageUrl == b.imageUrl
        && a.cost == b.cost && a.price == b.price && a.quantity == b.quantity && a.lowThreshold == b.lowThreshold
        && a.low == b.low && a.showPublic == b.showPublic && a.sectionId == b.sectionId
        && a.originalPrice == b.originalPrice && a.specCategoryId == b.specCategoryId && a.specs == b.specs;
}

bool canEditParts() { return SessionService::I().role() != QLatin1String("technician"); }
