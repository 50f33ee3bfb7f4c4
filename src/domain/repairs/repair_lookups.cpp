#include "domain/repairs/repair_lookups.h"

#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

#include <QPointer>

namespace {
QVariantList _plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const QVariantMap &m : rows)
        out.append(m);
    return out;
}

const QString kDevices = QStringLiteral("devices");
const QString kFaults = QStringLiteral("fault_types");
const QString kAccessories = QStringLiteral("accessories");
} // namespace

RepairLookups::RepairLookups(QObject *parent) : QObject(parent) {}

// Callers waiting on a request hear back even when this instance is dropped meanwhile:
// the flight outlives it.
RepairLookups::~RepairLookups() = default;

RepairLookups *RepairLookups::I()
{
    return Scoped::put<RepairLookups>();
}

QList<QVariantMap> RepairLookups::technicians() const
{
    return JsonRead::listv(data(), QStringLiteral("technicians"));
}

QVariantList RepairLookups::technicianList() const { return _plain(technicians()); }
QList<QVariantMap> RepairLookups::devices() const { return JsonRead::listv(data(), kDevices); }
QVariantList RepairLookups::deviceList() const { return _plain(devices()); }
QList<QVariantMap> RepairLookups::accessories() const { return JsonRead::listv(data(), kAccessories); }
QVariantList RepairLookups::accessoryList() const { return _plain(accessories()); }
QList<QVariantMap> RepairLookups::faultTypes() const { return JsonRead::listv(data(), kFaults); }
QVariantList RepairLookups::faultTypeList() const { return _plain(faultTypes()); }
QVariantMap RepairLookups::fieldShow() const { return JsonRead::mapv(data(), QStringLiteral("field_show")); }
QString RepairLookups::defaultDueAt() const { return JsonRead::str(data(), QStringLiteral("default_due_at")); }
bool RepairLookups::presetsEnabled() const { return JsonRead::boolv(data(), QStringLiteral("fault_presets_enabled")); }
QString RepairLookups::callingCode() const { return JsonRead::str(data(), QStringLiteral("calling_code")); }
QString RepairLookups::currency() const { return JsonRead::str(data(), QStringLiteral("currency")); }

bool RepairLookups::show(const QString &key) const
{
    const QVariant v = fieldShow().value(key);
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

bool RepairLookups::canCatalog()
{
    const SessionService &s = SessionService::I();
    const QString role = s.role();
    return (role == QLatin1String("admin") || role == QLatin1String("cashier")) && s.can(QStringLiteral("categories"));
}

bool RepairLookups::canLists()
{
    return SessionService::I().isAdmin();
}

QCoro::Task<QVariantMap> RepairLookups::ensure(bool force)
{
    if (!force && m_data)
        co_return QVariantMap(*m_data); // a copy: returning the member would move it away
    if (!m_flight) {
        m_flight = Flight();
        runDetached(fetch(*m_flight), QStringLiteral("lookups"));
    }
    auto waiting = m_flight->wait();
    co_return co_await waiting;
}

QCoro::Task<void> RepairLookups::fetch(Flight flight)
{
    QPointer<RepairLookups> self(this);
    const QString endpoint = QStringLiteral("lookup_repair_form");
    QVariantMap value;
    std::exception_ptr error;
    try {
        value = co_await ApiClient::I().get(endpoint);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        if (m_flight == flight)
            m_flight.reset();
        if (!error) {
            m_data = value;
            emit dataChanged();
        }
    }
    if (error)
        flight.fail(error);
    else
        flight.resolve(value);
}

QCoro::Task<QList<QVariantMap>> RepairLookups::memoList(QString endpoint, QString param, qint64 id, bool brandsMemo)
{
    QHash<qint64, QList<QVariantMap>> &memo = brandsMemo ? m_brands : m_models;
    if (const auto it = memo.constFind(id); it != memo.constEnd())
        co_return QList<QVariantMap>(*it);
    QPointer<RepairLookups> self(this);
    const QVariantMap query{{param, id}};
    const QVariantMap answer = co_await ApiClient::I().get(endpoint, query);
    const QList<QVariantMap> rows = JsonRead::listv(answer, QStringLiteral("data"));
    if (self)
        (brandsMemo ? self->m_brands : self->m_models).insert(id, rows);
    co_return QList<QVariantMap>(rows);
}

QCoro::Task<QList<QVariantMap>> RepairLookups::brands(qint64 deviceId)
{
    return memoList(QStringLiteral("lookup_brands"), QStringLiteral("device"), deviceId, true);
}

QCoro::Task<QList<QVariantMap>> RepairLookups::models(qint64 brandId)
{
    return memoList(QStringLiteral("lookup_models"), QStringLiteral("brand"), brandId, false);
}

QCoro::Task<QList<QVariantMap>> RepairLookups::presets(QString q)
{
    const QVariantMap query{{QStringLiteral("q"), q}};
    const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("lookup_fault_presets"), query);
    co_return JsonRead::listv(answer, QStringLiteral("data"));
}

QCoro::Task<QList<QVariantMap>> RepairLookups::customers(QString q)
{
    const QVariantMap query{{QStringLiteral("q"), q}};
    const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("customers_search"), query);
    co_return JsonRead::listv(answer, QStringLiteral("data"));
}

std::optional<QVariantMap> RepairLookups::same(const QList<QVariantMap> &rows, const QString &key, const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (const QVariantMap &row : rows) {
        if (JsonRead::str(row, key).trimmed().toLower() == wanted)
            return row;
    }
    return std::nullopt;
}

void RepairLookups::setFormList(const QString &key, const QList<QVariantMap> &rows)
{
    QVariantMap copy = data();
    copy.insert(key, _plain(rows));
    m_data = copy;
    emit dataChanged();
}

QCoro::Task<QVariantMap> RepairLookups::addDevice(QString name)
{
    if (const auto found = same(devices(), QStringLiteral("d_name"), name))
        co_return QVariantMap(*found);
    QPointer<RepairLookups> self(this);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("device")}, {QStringLiteral("name"), name},
                           {QStringLiteral("status"), QStringLiteral("public")}};
    const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("categories_save"), body);
    const QVariantMap entry{{QStringLiteral("d_id"), JsonRead::intv(answer, QStringLiteral("id"))},
                            {QStringLiteral("d_name"), name},
                            {QStringLiteral("icon_url"), QString()}};
    if (self) {
        QList<QVariantMap> rows = self->devices();
        rows.append(entry);
        self->setFormList(kDevices, rows);
    }
    co_return QVariantMap(entry);
}

QCoro::Task<QVariantMap> RepairLookups::addBrand(qint64 deviceId, QString name)
{
    QPointer<RepairLookups> self(this);
    QList<QVariantMap> rows = co_await brands(deviceId);
    if (const auto found = same(rows, QStringLiteral("b_name"), name))
        co_return QVariantMap(*found);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("brand")}, {QStringLiteral("name"), name},
                           {QStringLiteral("device"), deviceId}, {QStringLiteral("status"), QStringLiteral("public")}};
    const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("categories_save"), body);
    const QVariantMap entry{{QStringLiteral("b_id"), JsonRead::intv(answer, QStringLiteral("id"))},
                            {QStringLiteral("b_name"), name}};
    rows.append(entry);
    if (self)
        self->m_brands.insert(deviceId, rows);
    co_return QVariantMap(entry);
}

QCoro::Task<QVariantMap> RepairLookups::addModel(qint64 deviceId, qint64 brandId, QString name)
{
    QPointer<RepairLookups> self(this);
    QList<QVariantMap> rows = co_await models(brandId);
    if (const auto found = same(rows, QStringLiteral("m_name"), name))
        co_return QVariantMap(*found);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("model")}, {QStringLiteral("name"), name},
                           {QStringLiteral("device"), deviceId}, {QStringLiteral("brand"), brandId},
                           {QStringLiteral("status"), QStringLiteral("public")}};
    const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("categories_save"), body);
    const QVariantMap entry{{QStringLiteral("m_id"), JsonRead::intv(answer, QStringLiteral("id"))},
                            {QStringLiteral("m_name"), name}};
    rows.append(entry);
    if (self)
        self->m_models.insert(brandId, rows);
    co_return QVariantMap(entry);
}

QCoro::Task<QString> RepairLookups::addListItem(QString list, QString name)
{
    const bool fault = list == QLatin1String("fault");
    const QString key = fault ? kFaults : kAccessories;
    if (const auto found = same(JsonRead::listv(data(), key), QStringLiteral("name"), name))
        co_return JsonRead::str(*found, QStringLiteral("name"));
    QPointer<RepairLookups> self(this);
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("add")}, {QStringLiteral("list"), list},
                           {QStringLiteral("name"), name}};
    const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("store_lists"), body);
    if (self) {
        QList<QVariantMap> rows = JsonRead::listv(self->data(), key);
        rows.append({{QStringLiteral("id"), JsonRead::intv(answer, QStringLiteral("id"))}, {QStringLiteral("name"), name}});
        self->setFormList(key, rows);
    }
    co_return QString(name);
}
