#include "features/repairs/parts/repair_parts.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/parts/part_search_controller.h"

#include <QDebug>

#include <algorithm>

namespace {
QString _endpoint() { return QString::fromLatin1(RepairParts::kEndpoint); }
QString _searchSheet() { return Sheets::PartSearchSheet; }
QString _qtySheet() { return Sheets::PartQtySheet; }
QString _destDialog() { return Sheets::PartDestDialog; }

QVariantMap _qtyArgs(const QVariantMap &item)
{
    return {{QStringLiteral("item"), item}, {QStringLiteral("max"), RepairParts::maxQuantity(item)}};
}

QVariantMap _searchArgs(QObject *controller)
{
    return {{QStringLiteral("controller"), QVariant::fromValue(controller)}};
}

QVariantMap _dialogArgs(const QVariantMap &options) { return {{QStringLiteral("options"), options}}; }
} // namespace

namespace RepairParts {

QVariantMap searchBody(qint64 repairId, const QString &query)
{
    return {{QStringLiteral("action"), QStringLiteral("search")},
            {QStringLiteral("repair_id"), repairId},
            {QStringLiteral("q"), query.trimmed()}};
}

QVariantMap addBody(qint64 repairId, const QVariant &partId, int quantity)
{
    return {{QStringLiteral("action"), QStringLiteral("add")},
            {QStringLiteral("repair_id"), repairId},
            {QStringLiteral("part_id"), partId},
            {QStringLiteral("qty"), quantity}};
}

QVariantMap optionsBody(qint64 repairId, const QVariant &rpId)
{
    return {{QStringLiteral("action"), QStringLiteral("remove_options")},
            {QStringLiteral("repair_id"), repairId},
            {QStringLiteral("rp_id"), rpId}};
}

QVariantMap removeBody(qint64 repairId, const QVariant &rpId, const QVariantMap &choice)
{
    QVariantMap body{{QStringLiteral("action"), QStringLiteral("remove")},
                     {QStringLiteral("repair_id"), repairId},
                     {QStringLiteral("rp_id"), rpId}};
    for (auto it = choice.begin(); it != choice.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

QCoro::Task<QVariantList> search(qint64 repairId, QString query)
{
    const QString endpoint = _endpoint();
    const QVariantMap body = searchBody(repairId, query);
    const QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
    const QString key = QStringLiteral("items");
    co_return mapsOf(answer.value(key));
}

QCoro::Task<void> add(qint64 repairId, QVariantMap item, int quantity)
{
    const QString endpoint = _endpoint();
    const QVariantMap body = addBody(repairId, item.value(QStringLiteral("part_id")), quantity);
    co_await ApiClient::I().post(endpoint, body);
}

int maxQuantity(const QVariantMap &item)
{
    return int(std::clamp<qint64>(JsonRead::intv(item, QStringLiteral("quantity")), 1, 9999));
}

qint64 supplierId(const QVariant &value) { return JsonRead::intOf(value); }

std::optional<qint64> suggestedSupplier(const QVariantMap &options)
{
    const QVariant v = options.value(QStringLiteral("suggested"));
    if (!JsonRead::isNumber(v))
        return std::nullopt;
    return JsonRead::intOf(v);
}

std::optional<QVariantMap> destinationChoice(const QVariant &result)
{
    if (!result.isValid() || result.isNull())
        return std::nullopt;
    const QVariantMap m = JsonRead::asMap(result);
    const QString dest = JsonRead::str(m, QStringLiteral("dest"));
    if (dest != QLatin1String(kStock) && dest != QLatin1String(kDamaged) && dest != QLatin1String(kSupplier))
        return std::nullopt;
    QVariantMap out{{QStringLiteral("dest"), dest}};
    if (dest == QLatin1String(kSupplier)) {
        const QVariant supplier = m.value(QStringLiteral("supplier"));
        if (!supplier.isValid() || supplier.isNull())
            return std::nullopt;
        out.insert(QStringLiteral("supplier"), supplierId(supplier));
    }
    out.insert(QStringLiteral("note"), JsonRead::str(m, QStringLiteral("note")).trimmed());
    return out;
}

QVariantList mapsOf(const QList<QVariantMap> &list)
{
    QVariantList out;
    for (const QVariantMap &m : list)
        out.append(m);
    return out;
}

QVariantList mapsOf(const QVariant &list)
{
    QVariantList out;
    for (const QVariantMap &m : JsonRead::listOf(list))
        out.append(m);
    return out;
}

} // namespace RepairParts

QCoro::Task<bool> showPartPicker(PartPickerTarget target)
{
    const bool hadOwner = !target.owner.isNull();
    auto *search = new PartSearchController(target.search, target.currency);
    QPointer<PartSearchController> searchGuard(search);
    const QString searchSheet = _searchSheet();
    const QVariant picked = co_await SheetHost::I().showSheet(searchSheet, _searchArgs(search));
    if (searchGuard) {
        searchGuard->close();
        searchGuard->deleteLater();
    }
    const QVariantMap item = JsonRead::asMap(picked);
    if (item.isEmpty())
        co_return false;

    const QString qtySheet = _qtySheet();
    const QVariant answered = co_await SheetHost::I().showSheet(qtySheet, _qtyArgs(item));
    const int quantity = int(std::min<qint64>(JsonRead::intOf(answered), RepairParts::maxQuantity(item)));
    if (quantity <= 0)
        co_return false;
    if ((hadOwner && !target.owner) || !target.add)
        co_return false;
    const bool added = co_await target.add(item, quantity);
    co_return added;
}

QCoro::Task<std::optional<QVariantMap>> askPartDestination(qint64 repairId, QVariantMap line)
{
    const QString endpoint = _endpoint();
    const QVariantMap body = RepairParts::optionsBody(repairId, line.value(QStringLiteral("rp_id")));
    QVariantMap options;
    try {
        options = co_await ApiClient::I().post(endpoint, body);
    } catch (const ApiException &e) {
        Toast::I().error(e);
        co_return std::nullopt;
    }
    const QString dialog = _destDialog();
    const QVariant result = co_await SheetHost::I().showDialog(dialog, _dialogArgs(options));
    co_return RepairParts::destinationChoice(result);
}
