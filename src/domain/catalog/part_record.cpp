/*
 * Reads single fields straight from a stock item's record, without building an object. Each
 * accessor fetches its own key through JsonRead on every call, and a few of them also narrow the
 * result: kind and condition to a fixed set of words, the section and spec category ids to 0 or
 * more. Nothing is cached, so a changed map shows its new values at the next call.
 */
#include "domain/catalog/part_record.h"

#include "core/session/session_service.h"
#include "core/utils/json_read.h"

#include <algorithm>

namespace PartRecord {

qint64 id(const QVariantMap &part) { return JsonRead::intv(part, QStringLiteral("part_id")); }
QString name(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("part_name")); }
QString category(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("part_category")); }
QString barcode(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("part_barcode")); }
QString sku(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("part_sku")); }

QString kind(const QVariantMap &part)
{
    // Compares the exact text, so "Part" with a capital reads as "both", just like a missing key.
    const QString k = JsonRead::str(part, QStringLiteral("part_kind"));
    return k == QLatin1String("part") || k == QLatin1String("product") ? k : QStringLiteral("both");
}

QString condition(const QVariantMap &part)
{
    // Two outcomes only: "used" stays, and a missing or unknown condition becomes "new".
    return JsonRead::str(part, QStringLiteral("part_condition")) == QLatin1String("used") ? QStringLiteral("used")
                                                                                         : QStringLiteral("new");
}

QString imagePath(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("part_image")); }
QString imageUrl(const QVariantMap &part) { return JsonRead::str(part, QStringLiteral("image_url")); }
double cost(const QVariantMap &part) { return JsonRead::dbl(part, QStringLiteral("unit_cost")); }
double price(const QVariantMap &part) { return JsonRead::dbl(part, QStringLiteral("unit_price")); }
qint64 quantity(const QVariantMap &part) { return JsonRead::intv(part, QStringLiteral("quantity")); }
qint64 lowThreshold(const QVariantMap &part) { return JsonRead::intv(part, QStringLiteral("low_stock_threshold")); }
bool low(const QVariantMap &part) { return JsonRead::boolv(part, QStringLiteral("low_stock")); }
bool showPublic(const QVariantMap &part) { return JsonRead::boolv(part, QStringLiteral("part_show_public")); }
// The lower bound makes 0 the single value for "no section": -3 reads as 0 and 4 as 4.
qint64 sectionId(const QVariantMap &part) { return std::max<qint64>(0, JsonRead::intv(part, QStringLiteral("part_section_id"))); }
double originalPrice(const QVariantMap &part) { return JsonRead::dbl(part, QStringLiteral("part_original_price")); }
qint64 specCategoryId(const QVariantMap &part)
{
    return std::max<qint64>(0, JsonRead::intv(part, QStringLiteral("part_spec_category_id")));
}

} // namespace PartRecord

// Reads the role at each call and keeps no copy of it.
bool canEditParts() { return SessionService::I().role() != QLatin1String("technician"); }
