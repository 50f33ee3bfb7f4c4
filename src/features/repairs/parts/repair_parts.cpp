/*
 * Turns the parts service's maps into typed records and back, and runs the two dialog flows built
 * on them. Adding goes from a search sheet to a quantity sheet and then to the callback in the
 * target; removing posts for the options first and then asks for a destination. Sheet and dialog
 * answers arrive as loose QVariants, so each passes through a checking function before its values
 * are used. The records and body builders hold no state, and the flows keep theirs in their own
 * coroutine frames.
 */
#include "features/repairs/parts/repair_parts.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/parts/part_search_controller.h"

#include <algorithm>

namespace {
QString _endpoint() { return QString::fromLatin1(RepairParts::kEndpoint); }
QString _s(const char *key) { return QString::fromLatin1(key); }
} // namespace

// --- records -----------------------------------------------------------------------------------

PartSearchItem PartSearchItem::fromJson(const QVariantMap &m)
{
    PartSearchItem i;
    i.partId = JsonRead::intv(m, _s("part_id"));
    i.name = JsonRead::str(m, _s("part_name"));
    i.category = JsonRead::str(m, _s("part_category"));
    i.quantity = JsonRead::dbl(m, _s("quantity"));
    i.unitCost = JsonRead::dbl(m, _s("unit_cost"));
    return i;
}

// The typed item is tested before the map because a gadget wrapped in a QVariant is not a map. An
// empty map counts as no answer, which is how showPartPicker notices a dismissed search sheet.
std::optional<PartSearchItem> PartSearchItem::fromAnswer(const QVariant &answer)
{
    const QVariant plain = RouteArgs::plain(answer);
    if (plain.metaType() == QMetaType::fromType<PartSearchItem>())
        return plain.value<PartSearchItem>();
    const QVariantMap m = JsonRead::asMap(plain);
    if (m.isEmpty())
        return std::nullopt;
    return fromJson(m);
}

QVariantMap PartSearchItem::toJson() const
{
    return {{_s("part_id"), partId}, {_s("part_name"), name}, {_s("part_category"), category},
            {_s("quantity"), quantity}, {_s("unit_cost"), unitCost}};
}

int PartSearchItem::maxQuantity() const
{
    // The clamp works on the 64-bit value, so the narrowing to int cannot overflow: a stock of
    // 25000 gives 9999, and 0 or -3 gives 1.
    return int(std::clamp<qint64>(JsonRead::intOf(quantity), 1, 9999));
}

PartRemoveOptions PartRemoveOptions::fromJson(const QVariantMap &m)
{
    PartRemoveOptions o;
    const QVariantMap part = JsonRead::mapv(m, _s("part"));
    o.partName = JsonRead::str(part, _s("name"));
    o.partQty = JsonRead::intv(part, _s("qty"));
    o.partCost = JsonRead::dbl(part, _s("cost"));
    o.currency = JsonRead::str(m, _s("currency"));
    const QVariant can = m.value(_s("can_supplier"));
    // The type is tested first because toBool() alone would also accept the number 1 or the text
    // "true".
    o.canSupplier = can.metaType().id() == QMetaType::Bool && can.toBool();
    for (const QVariantMap &s : JsonRead::listv(m, _s("suppliers")))
        o.suppliers.append({RepairParts::supplierId(s.value(_s("id"))), JsonRead::str(s, _s("name"))});
    const QVariant suggested = m.value(_s("suggested"));
    // Left unset for anything but a number, so a missing suggestion is not confused with supplier
    // 0.
    if (JsonRead::isNumber(suggested))
        o.suggested = JsonRead::intOf(suggested);
    return o;
}

PartRemoveOptions PartRemoveOptions::fromValue(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (plain.metaType() == QMetaType::fromType<PartRemoveOptions>())
        return plain.value<PartRemoveOptions>();
    return fromJson(JsonRead::asMap(plain));
}

QVariantMap PartDestination::toJson() const
{
    QVariantMap out{{_s("dest"), dest}};
    // Without a supplier the key is left out of the map altogether; it is not sent as null.
    if (supplier)
        out.insert(_s("supplier"), *supplier);
    out.insert(_s("note"), note);
    return out;
}

// --- requests ----------------------------------------------------------------------------------

namespace RepairParts {

QVariantMap searchBody(qint64 repairId, const QString &query)
{
    return {{_s("action"), _s("search")}, {_s("repair_id"), repairId}, {_s("q"), query.trimmed()}};
}

QVariantMap addBody(qint64 repairId, qint64 partId, int quantity)
{
    return {{_s("action"), _s("add")}, {_s("repair_id"), repairId}, {_s("part_id"), partId}, {_s("qty"), quantity}};
}

QVariantMap optionsBody(qint64 repairId, qint64 rpId)
{
    return {{_s("action"), _s("remove_options")}, {_s("repair_id"), repairId}, {_s("rp_id"), rpId}};
}

QVariantMap removeBody(qint64 repairId, qint64 rpId, const PartDestination &choice)
{
    QVariantMap body{{_s("action"), _s("remove")}, {_s("repair_id"), repairId}, {_s("rp_id"), rpId}};
    // Inserting a map overwrites equal keys, but "dest", "supplier" and "note" do not collide with
    // the three keys set above.
    body.insert(choice.toJson());
    return body;
}

QCoro::Task<QList<PartSearchItem>> search(qint64 repairId, QString query)
{
    // The endpoint and body are named locals, so they live in the coroutine frame until the post
    // has finished, even if post() only keeps references to them.
    const QString endpoint = _endpoint();
    const QVariantMap body = searchBody(repairId, query);
    const QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
    co_return itemsOf(JsonRead::listv(answer, _s("items")));
}

QCoro::Task<void> add(qint64 repairId, PartSearchItem item, int quantity)
{
    const QString endpoint = _endpoint();
    const QVariantMap body = addBody(repairId, item.partId, quantity);
    co_await ApiClient::I().post(endpoint, body);
}

QList<PartSearchItem> itemsOf(const QList<QVariantMap> &list)
{
    QList<PartSearchItem> out;
    out.reserve(list.size());
    for (const QVariantMap &m : list)
        out.append(PartSearchItem::fromJson(m));
    return out;
}

qint64 supplierId(const QVariant &value) { return JsonRead::intOf(value); }

std::optional<PartDestination> destinationChoice(const QVariant &result)
{
    // A map such as {"dest": "damaged", "supplier": 7} gives "damaged" with no supplier, while
    // {"dest": "supplier"} alone gives nothing, because that destination cannot be carried out
    // without knowing whom it goes to.
    if (!result.isValid() || result.isNull())
        return std::nullopt;
    const QVariantMap m = JsonRead::asMap(result);
    PartDestination out;
    out.dest = JsonRead::str(m, _s("dest"));
    if (out.dest != QLatin1String(kStock) && out.dest != QLatin1String(kDamaged) && out.dest != QLatin1String(kSupplier))
        return std::nullopt;
    if (out.dest == QLatin1String(kSupplier)) {
        const QVariant supplier = m.value(_s("supplier"));
        if (!supplier.isValid() || supplier.isNull())
            return std::nullopt;
        out.supplier = supplierId(supplier);
    }
    out.note = JsonRead::str(m, _s("note")).trimmed();
    return out;
}

} // namespace RepairParts

// --- flows -------------------------------------------------------------------------------------

QCoro::Task<bool> showPartPicker(PartPickerTarget target)
{
    // A QPointer is null both when it was never set and when its object has died. Noting the
    // difference before the first suspension lets the later check stop only for an owner that has
    // gone.
    const bool hadOwner = !target.owner.isNull();
    auto *search = new PartSearchController(target.search, target.currency);
    // The controller gets no parent here and the sheet may stay open for long, so the guard keeps
    // the clean-up from touching an object destroyed meanwhile.
    QPointer<PartSearchController> searchGuard(search);
    const QString searchSheet = Sheets::PartSearchSheet;
    const QVariantMap searchArgs{{QStringLiteral("controller"), QVariant::fromValue<QObject *>(search)}};
    const QVariant picked = co_await SheetHost::I().showSheet(searchSheet, searchArgs);
    if (searchGuard) {
        // The clean-up runs for a pick and a dismissal alike, before the answer is looked at.
        // deleteLater() leaves the destruction to the event loop, so it does not happen inside
        // this resumed coroutine.
        searchGuard->close();
        searchGuard->deleteLater();
    }
    const std::optional<PartSearchItem> item = PartSearchItem::fromAnswer(picked);
    if (!item)
        co_return false;

    const QString qtySheet = Sheets::PartQtySheet;
    const QVariantMap qtyArgs{{QStringLiteral("item"), QVariant::fromValue(*item)}, {QStringLiteral("max"), item->maxQuantity()}};
    const QVariant answered = co_await SheetHost::I().showSheet(qtySheet, qtyArgs);
    // The answer is limited again here, so the sheet is not relied on to keep to its "max": with
    // 12 in stock, 50 becomes 12. An answer without a number reads as 0 and ends the flow below.
    const int quantity = int(std::min<qint64>(JsonRead::intOf(answered), item->maxQuantity()));
    if (quantity <= 0)
        co_return false;
    // Tested after the last sheet and right before the add, since the owner may have closed while
    // either sheet was open. Calling an empty std::function would throw.
    if ((hadOwner && !target.owner) || !target.add)
        co_return false;
    const bool added = co_await target.add(*item, quantity);
    co_return added;
}

QCoro::Task<std::optional<PartDestination>> askPartDestination(qint64 repairId, qint64 rpId)
{
    const QString endpoint = _endpoint();
    const QVariantMap body = RepairParts::optionsBody(repairId, rpId);
    PartRemoveOptions options;
    try {
        // Only ApiException is turned into a toast; any other exception travels on to the caller.
        // The dialog opens after the try block, so its own failures are not reported as a failed
        // load.
        options = PartRemoveOptions::fromJson(co_await ApiClient::I().post(endpoint, body));
    } catch (const ApiException &e) {
        Toast::I().error(e);
        co_return std::nullopt;
    }
    const QString dialog = Sheets::PartDestDialog;
    const QVariantMap dialogArgs{{QStringLiteral("options"), QVariant::fromValue(options)}};
    const QVariant result = co_await SheetHost::I().showDialog(dialog, dialogArgs);
    co_return RepairParts::destinationChoice(result);
}
