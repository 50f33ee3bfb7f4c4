#pragma once

#include "core/utils/json_read.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

// The stock parts used on a repair: one endpoint, "repairs_parts", whose "action" selects
// the operation ("search", "add", "remove_options", "remove"). Every call is a post, so
// each success (the reads included) raises the data-change bus.
namespace RepairParts {

inline constexpr auto kEndpoint = "repairs_parts";
// The destinations of a removed part.
inline constexpr auto kStock = "stock";
inline constexpr auto kDamaged = "damaged";
inline constexpr auto kSupplier = "supplier";

// Request bodies (keys in the order the service documents them).
QVariantMap searchBody(qint64 repairId, const QString &query);
QVariantMap addBody(qint64 repairId, const QVariant &partId, int quantity);
QVariantMap optionsBody(qint64 repairId, const QVariant &rpId);
// {"action": "remove", "repair_id", "rp_id"} with every entry of the destination choice on top.
QVariantMap removeBody(qint64 repairId, const QVariant &rpId, const QVariantMap &choice);

// Posts the search (the text trimmed) and gives the answer's "items" that are maps.
// Throws the service's failure.
QCoro::Task<QVariantList> search(qint64 repairId, QString query);
// Posts "add" with the item's "part_id". Throws the service's failure.
QCoro::Task<void> add(qint64 repairId, QVariantMap item, int quantity);

// The most units the quantity sheet offers: the item's "quantity" held to 1..9999 (no stock
// still allows 1).
int maxQuantity(const QVariantMap &item);
// A supplier id as the service may send it: a number by its integer value, a text parsed
// as an integer, anything else 0.
qint64 supplierId(const QVariant &value);
// The "suggested" supplier of a "remove_options" answer, only when it is a number.
std::optional<qint64> suggestedSupplier(const QVariantMap &options);
// A destination choice as the dialog closed with it, made plain: {"dest", "supplier" (only
// for "supplier"), "note" (trimmed)}; nothing for a dismissal or anything unusable.
std::optional<QVariantMap> destinationChoice(const QVariant &result);
// The maps of a list (search results as any list type).
QVariantList mapsOf(const QVariant &list);
QVariantList mapsOf(const QList<QVariantMap> &list);
inline QVariantList mapsOf(const QVariantList &list) { return mapsOf(QVariant(list)); }

} // namespace RepairParts

// What the part picker needs of the repair it adds to (the repair detail hands it over, so
// the picker knows nothing of the detail).
struct PartPickerTarget
{
    // When set and gone (the detail screen closed), the flow stops without adding.
    QPointer<QObject> owner;
    // The stock search for a text; failures are thrown.
    std::function<QCoro::Task<QVariantList>(QString)> search;
    // Adds the item in that quantity; true on success (the target shows its own toasts).
    std::function<QCoro::Task<bool>(QVariantMap, int)> add;
    // The repair's currency (the costs of the items).
    QString currency;
};

// Search sheet, then quantity sheet, then the target's add. Dismissing either sheet ends
// the flow with nothing done (false). True when the part was added.
QCoro::Task<bool> showPartPicker(PartPickerTarget target);

// Asks where a removed part goes: posts "remove_options" for the line's "rp_id", then shows
// the destination dialog. Gives the choice {"dest", "supplier" (only for "supplier"),
// "note"}, or nothing when the options failed to load (an error toast is shown) or the
// dialog was cancelled.
QCoro::Task<std::optional<QVariantMap>> askPartDestination(qint64 repairId, QVariantMap line);
