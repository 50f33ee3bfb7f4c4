/*
 * Fetches the choice lists of the repair form, keeps them, and adds entries to them through the
 * service. ensure() starts fetch() or joins the one running; fetch() stores the answer, signals
 * the change and then wakes the waiters. brands() and models() keep their own lists by parent id,
 * apart from m_data, and the searches keep nothing. The quick adds look for the name first, post
 * only when it is new, and then put the entry into the kept list. Since the instance can go away
 * during a request, code that writes members after a co_await checks a QPointer first.
 */
#include "domain/repairs/repair_lookups.h"

#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

#include <QPointer>

namespace {
template <typename Row>
QList<Row> _rows(const QList<QVariantMap> &maps)
{
    QList<Row> out;
    out.reserve(maps.size());
    for (const QVariantMap &m : maps)
        out.append(Row::fromJson(m));
    return out;
}

// Rows without a name are left out, so a position in this list need not match the position in the
// rows.
template <typename Row>
QStringList _names(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows) {
        if (!r.name.isEmpty())
            out.append(r.name);
    }
    return out;
}

QString _s(const char *key) { return QString::fromLatin1(key); }

// Posts a quick add and gives the "id" of the entry it made.
QCoro::Task<qint64> _createdId(QString endpoint, QVariantMap body)
{
    // The parameters are taken by value so that the coroutine owns them while the request is
    // pending. A failed post throws out of here, which stops a quick add before it changes any
    // kept list.
    const QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
    co_return JsonRead::intv(answer, QStringLiteral("id"));
}
} // namespace

// --- rows ------------------------------------------------------------------------------------

RepairDevice RepairDevice::fromJson(const QVariantMap &m)
{
    RepairDevice d;
    d.id = JsonRead::intv(m, _s("d_id"));
    d.name = JsonRead::str(m, _s("d_name"));
    d.iconUrl = JsonRead::str(m, _s("icon_url"));
    return d;
}

QVariantMap RepairDevice::toJson() const
{
    // These must stay the same keys that fromJson() reads, or a device written out and read back
    // would lose its values.
    return {{_s("d_id"), id}, {_s("d_name"), name}, {_s("icon_url"), iconUrl}};
}

RepairBrand RepairBrand::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, _s("b_id")), JsonRead::str(m, _s("b_name"))};
}

RepairModel RepairModel::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, _s("m_id")), JsonRead::str(m, _s("m_name"))};
}

RepairListItem RepairListItem::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, _s("id")), JsonRead::str(m, _s("name"))};
}

IntakeTechnician IntakeTechnician::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, _s("u_id")), JsonRead::str(m, _s("u_name"))};
}

FaultPreset FaultPreset::fromJson(const QVariantMap &m)
{
    return {JsonRead::str(m, _s("title")), JsonRead::dbl(m, _s("cost")), JsonRead::str(m, _s("currency"))};
}

IntakeClient IntakeClient::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, _s("c_id")), JsonRead::str(m, _s("c_name")), JsonRead::str(m, _s("c_phone")),
            JsonRead::str(m, _s("c_address"))};
}

// A ticket names the same values without the "c_" prefix. Once read, both forms are the same type,
// and toJson() writes the prefixed keys that fromJson() reads.
IntakeClient IntakeClient::fromTicket(const QVariantMap &client)
{
    return {JsonRead::intv(client, _s("id")), JsonRead::str(client, _s("name")), JsonRead::str(client, _s("phone")),
            JsonRead::str(client, _s("address"))};
}

QVariantMap IntakeClient::toJson() const
{
    return {{_s("c_id"), id}, {_s("c_name"), name}, {_s("c_phone"), phone}, {_s("c_address"), address}};
}

RepairFormLookups RepairFormLookups::fromJson(const QVariantMap &m)
{
    RepairFormLookups l;
    l.devices = _rows<RepairDevice>(JsonRead::listv(m, _s("devices")));
    l.faultTypes = _rows<RepairListItem>(JsonRead::listv(m, _s("fault_types")));
    l.accessories = _rows<RepairListItem>(JsonRead::listv(m, _s("accessories")));
    l.technicians = _rows<IntakeTechnician>(JsonRead::listv(m, _s("technicians")));
    const QVariantMap shown = JsonRead::mapv(m, _s("field_show"));
    // Only the hidden keys are stored, so a field the service does not mention is shown. For {"a":
    // false, "b": 0, "c": true} the set holds just "a", since 0 is not a boolean.
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().typeId() == QMetaType::Bool && !it.value().toBool())
            l.hiddenFields.insert(it.key());
    }
    l.defaultDueAt = JsonRead::str(m, _s("default_due_at"));
    l.presetsEnabled = JsonRead::boolv(m, _s("fault_presets_enabled"));
    l.callingCode = JsonRead::str(m, _s("calling_code"));
    l.currency = JsonRead::str(m, _s("currency"));
    return l;
}

QStringList RepairFormLookups::faultNames() const { return _names(faultTypes); }
QStringList RepairFormLookups::accessoryNames() const { return _names(accessories); }

std::optional<RepairDevice> RepairFormLookups::device(qint64 id) const { return rowWithId(devices, id); }

// --- the holder --------------------------------------------------------------------------------

RepairLookups::RepairLookups(QObject *parent) : QObject(parent) {}

// Callers waiting on a request hear back even when this instance is dropped meanwhile:
// the flight outlives it.
RepairLookups::~RepairLookups() = default;

RepairLookups *RepairLookups::I()
{
    return Scoped::put<RepairLookups>();
}

bool RepairLookups::canCatalog()
{
    // The role alone is not enough: the "categories" permission is asked for as well, for an admin
    // too. canLists() below asks for the admin role only.
    const SessionService &s = SessionService::I();
    const QString role = s.role();
    return (role == QLatin1String("admin") || role == QLatin1String("cashier")) && s.can(QStringLiteral("categories"));
}

bool RepairLookups::canLists()
{
    return SessionService::I().isAdmin();
}

QCoro::Task<RepairFormLookups> RepairLookups::ensure(bool force)
{
    if (!force && m_data)
        co_return RepairFormLookups(*m_data); // a copy: returning the member would move it away
    // The flight is stored before fetch() starts, so a caller arriving during the request joins
    // it. This holds for a forced call too: `force` skips the kept data but does not start a
    // second request beside a running one.
    if (!m_flight) {
        m_flight = Flight();
        runDetached(fetch(*m_flight), QStringLiteral("lookups"));
    }
    // The wait is taken into a local before suspending. By the time it resumes, fetch() has
    // cleared m_flight or the instance may be gone, so no member is read after this point.
    auto waiting = m_flight->wait();
    co_return co_await waiting;
}

QCoro::Task<void> RepairLookups::fetch(Flight flight)
{
    // The flight is a parameter held by the coroutine itself, so the waiters can be answered even
    // after the instance is destroyed. The QPointer tells whether the members may still be
    // touched.
    QPointer<RepairLookups> self(this);
    const QString endpoint = QStringLiteral("lookup_repair_form");
    RepairFormLookups value;
    std::exception_ptr error;
    try {
        value = RepairFormLookups::fromJson(co_await ApiClient::I().get(endpoint));
    } catch (...) {
        // The failure is held back and not rethrown, because the flight must be cleared and every
        // waiter told first. Letting it escape here would leave the callers of ensure() waiting.
        error = std::current_exception();
    }
    if (self) {
        // The members are settled before the waiters wake: one that calls ensure(true) at once
        // then starts a new request and does not join the finished one. After a failure the
        // earlier m_data stays and no signal is sent.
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

QCoro::Task<QList<QVariantMap>> RepairLookups::dataRows(QString endpoint, QString param, QVariant value)
{
    // Needs no instance, so it can finish whether or not the holder still exists. The service
    // expects one query parameter, whose name differs by endpoint: "device", "brand" or "q".
    const QVariantMap query{{param, value}};
    const QVariantMap answer = co_await ApiClient::I().get(endpoint, query);
    co_return JsonRead::listv(answer, QStringLiteral("data"));
}

QCoro::Task<QList<RepairBrand>> RepairLookups::brands(qint64 deviceId)
{
    // A kept empty list is a hit as well, so a device without brands is not asked for again. A
    // failed request throws before the insert, and the next call tries again.
    if (const auto it = m_brands.constFind(deviceId); it != m_brands.constEnd())
        co_return QList<RepairBrand>(*it);
    QPointer<RepairLookups> self(this);
    const QList<RepairBrand> rows = _rows<RepairBrand>(co_await dataRows(QStringLiteral("lookup_brands"), QStringLiteral("device"), deviceId));
    if (self)
        self->m_brands.insert(deviceId, rows);
    co_return QList<RepairBrand>(rows);
}

QCoro::Task<QList<RepairModel>> RepairLookups::models(qint64 brandId)
{
    // Works as brands() does, with the brand id as the key.
    if (const auto it = m_models.constFind(brandId); it != m_models.constEnd())
        co_return QList<RepairModel>(*it);
    QPointer<RepairLookups> self(this);
    const QList<RepairModel> rows = _rows<RepairModel>(co_await dataRows(QStringLiteral("lookup_models"), QStringLiteral("brand"), brandId));
    if (self)
        self->m_models.insert(brandId, rows);
    co_return QList<RepairModel>(rows);
}

QCoro::Task<QList<FaultPreset>> RepairLookups::presets(QString q)
{
    // Each call asks the service again, as the answer depends on the typed text. No member is used
    // after the wait, so no QPointer is needed here or in customers().
    co_return _rows<FaultPreset>(co_await dataRows(QStringLiteral("lookup_fault_presets"), QStringLiteral("q"), q));
}

QCoro::Task<QList<IntakeClient>> RepairLookups::customers(QString q)
{
    co_return _rows<IntakeClient>(co_await dataRows(QStringLiteral("customers_search"), QStringLiteral("q"), q));
}

void RepairLookups::setData(RepairFormLookups data)
{
    // The data is replaced before the signal, so that views reading it in response see the new
    // lists.
    m_data = std::move(data);
    emit dataChanged();
}

QCoro::Task<RepairDevice> RepairLookups::addDevice(QString name)
{
    // The comparison ignores case and outer spaces: with "Phone" in the list, " phone " returns
    // that entry, with its id and icon, and nothing is posted.
    if (const auto found = sameName(devices(), name))
        co_return RepairDevice(*found);
    QPointer<RepairLookups> self(this);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("device")}, {QStringLiteral("name"), name},
                           {QStringLiteral("status"), QStringLiteral("public")}};
    const qint64 id = co_await _createdId(QStringLiteral("categories_save"), body);
    const RepairDevice entry{id, name, QString()};
    if (self) {
        // data() is read after the post and not before it, so lookups that were reloaded meanwhile
        // are extended and not overwritten with an older copy. The new entry has no icon.
        RepairFormLookups next = self->data();
        next.devices.append(entry);
        self->setData(std::move(next));
    }
    co_return RepairDevice(entry);
}

QCoro::Task<RepairBrand> RepairLookups::addBrand(qint64 deviceId, QString name)
{
    QPointer<RepairLookups> self(this);
    // Loading the list first gives the name check something to compare with. If that load fails,
    // the exception leaves here before anything is created.
    QList<RepairBrand> rows = co_await brands(deviceId);
    if (const auto found = sameName(rows, name))
        co_return RepairBrand(*found);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("brand")}, {QStringLiteral("name"), name},
                           {QStringLiteral("device"), deviceId}, {QStringLiteral("status"), QStringLiteral("public")}};
    const qint64 id = co_await _createdId(QStringLiteral("categories_save"), body);
    const RepairBrand entry{id, name};
    // The local list is extended and stored as a whole, so the next brands() call for this device
    // finds the new entry without a request. dataChanged is not sent, since m_data does not hold
    // brands.
    rows.append(entry);
    if (self)
        self->m_brands.insert(deviceId, rows);
    co_return RepairBrand(entry);
}

QCoro::Task<RepairModel> RepairLookups::addModel(qint64 deviceId, qint64 brandId, QString name)
{
    QPointer<RepairLookups> self(this);
    // Models are looked up and kept by brand id alone; the device id is only passed on in the
    // body.
    QList<RepairModel> rows = co_await models(brandId);
    if (const auto found = sameName(rows, name))
        co_return RepairModel(*found);
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("model")}, {QStringLiteral("name"), name},
                           {QStringLiteral("device"), deviceId}, {QStringLiteral("brand"), brandId},
                           {QStringLiteral("status"), QStringLiteral("public")}};
    const qint64 id = co_await _createdId(QStringLiteral("categories_save"), body);
    const RepairModel entry{id, name};
    rows.append(entry);
    if (self)
        self->m_models.insert(brandId, rows);
    co_return RepairModel(entry);
}

QCoro::Task<QString> RepairLookups::addListItem(QString list, QString name)
{
    // Anything other than "fault" is treated as the accessories here, while `list` itself is
    // posted unchanged.
    const bool fault = list == QLatin1String("fault");
    const QList<RepairListItem> current = fault ? faultTypes() : accessories();
    // Returns the spelling already stored: with "Screen" in the list, " screen" gives "Screen". A
    // new name is returned as it was passed in.
    if (const auto found = sameName(current, name))
        co_return QString(found->name);
    QPointer<RepairLookups> self(this);
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("add")}, {QStringLiteral("list"), list},
                           {QStringLiteral("name"), name}};
    const qint64 id = co_await _createdId(QStringLiteral("store_lists"), body);
    if (self) {
        // As in addDevice(), the current lists are read after the post, and setData() then
        // announces the longer one.
        RepairFormLookups next = self->data();
        (fault ? next.faultTypes : next.accessories).append({id, name});
        self->setData(std::move(next));
    }
    co_return QString(name);
}
