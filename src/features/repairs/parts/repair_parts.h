#pragma once

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

// A stock item of the part search: "part_id", "part_name", "part_category", "quantity"
// (units in stock), "unit_cost".
class PartSearchItem
{
    Q_GADGET
    QML_VALUE_TYPE(partSearchItem)
    Q_PROPERTY(qint64 partId MEMBER partId FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString category MEMBER category FINAL)
    Q_PROPERTY(double quantity MEMBER quantity FINAL)
    Q_PROPERTY(double unitCost MEMBER unitCost FINAL)
public:
    static PartSearchItem fromJson(const QVariantMap &m);
    // A sheet's answer: the item itself, or a map of the service's keys; nothing else.
    static std::optional<PartSearchItem> fromAnswer(const QVariant &answer);
    QVariantMap toJson() const;
    bool operator==(const PartSearchItem &) const = default;

    // The most units the quantity sheet offers: the stock held to 1..9999 (no stock still
    // allows 1).
    int maxQuantity() const;

    qint64 partId = 0;
    QString name;
    QString category;
    double quantity = 0;
    double unitCost = 0;
};

// A supplier a removed part may go back to: "id" (compared as an integer), "name".
class PartSupplier
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    qint64 id = 0;
    QString name;
};

// The "remove_options" answer: the part {"name", "qty", "cost"}, "currency", "can_supplier"
// (only the boolean true counts), "suppliers" and "suggested" (only when a number).
class PartRemoveOptions
{
    Q_GADGET
    QML_VALUE_TYPE(partRemoveOptions)
public:
    static PartRemoveOptions fromJson(const QVariantMap &m);
    // A dialog argument: the options themselves or their map.
    static PartRemoveOptions fromValue(const QVariant &v);

    QString partName;
    qint64 partQty = 0;
    double partCost = 0;
    QString currency;
    bool canSupplier = false;
    QList<PartSupplier> suppliers;
    std::optional<qint64> suggested;
};

// Where a removed part goes: "dest", "supplier" (only for "supplier"), "note".
struct PartDestination
{
    QString dest;
    std::optional<qint64> supplier;
    QString note;

    // The keys that go on top of the removal's own, in that order.
    QVariantMap toJson() const;
    bool operator==(const PartDestination &) const = default;
};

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
QVariantMap addBody(qint64 repairId, qint64 partId, int quantity);
QVariantMap optionsBody(qint64 repairId, qint64 rpId);
// {"action": "remove", "repair_id", "rp_id"} with the destination choice on top.
QVariantMap removeBody(qint64 repairId, qint64 rpId, const PartDestination &choice);

// Posts the search (the text trimmed) and gives the answer's "items" that are maps.
// Throws the service's failure.
QCoro::Task<QList<PartSearchItem>> search(qint64 repairId, QString query);
// Posts "add" with the item's "part_id". Throws the service's failure.
QCoro::Task<void> add(qint64 repairId, PartSearchItem item, int quantity);

// The items of a list of the service's maps.
QList<PartSearchItem> itemsOf(const QList<QVariantMap> &list);
// A supplier id as the service may send it: a number by its integer value, a text parsed
// as an integer, anything else 0.
qint64 supplierId(const QVariant &value);
// A destination choice as the dialog closed with it, made plain: {"dest", "supplier" (only
// for "supplier"), "note" (trimmed)}; nothing for a dismissal or anything unusable.
std::optional<PartDestination> destinationChoice(const QVariant &result);

} // namespace RepairParts

// What the part picker needs of the repair it adds to (the repair detail hands it over, so
// the picker knows nothing of the detail).
struct PartPickerTarget
{
    // When set and gone (the detail screen closed), the flow stops without adding.
    QPointer<QObject> owner;
    // The stock search for a text; failures are thrown.
    std::function<QCoro::Task<QList<PartSearchItem>>(QString)> search;
    // Adds the item in that quantity; true on success (the target shows its own toasts).
    std::function<QCoro::Task<bool>(PartSearchItem, int)> add;
    // The repair's currency (the costs of the items).
    QString currency;
};

// Search sheet, then quantity sheet, then the target's add. Dismissing either sheet ends
// the flow with nothing done (false). True when the part was added.
QCoro::Task<bool> showPartPicker(PartPickerTarget target);

// Asks where a removed part goes: posts "remove_options" for the line's "rp_id", then shows
// the destination dialog. Gives the choice, or nothing when the options failed to load (an
// error toast is shown) or the dialog was cancelled.
QCoro::Task<std::optional<PartDestination>> askPartDestination(qint64 repairId, qint64 rpId);

Q_DECLARE_METATYPE(PartSearchItem)
Q_DECLARE_METATYPE(PartSupplier)
Q_DECLARE_METATYPE(PartRemoveOptions)
