/*
 * Turns the service's maps into RepairTicket values and turns tickets back into list rows.
 * Incoming data runs through one table that maps each known key to a setter: fromJson() walks the
 * table, withFields() walks the patch, and holds() applies a patch to a copy and compares.
 * rowFields() goes the other way with its own, smaller table. Both reading paths share the
 * setters, so a key decodes the same way in a full ticket and in a patch.
 */
#include "domain/repairs/repair_ticket.h"

#include "core/i18n/app_translations.h"
#include "core/utils/json_read.h"

#include <QHash>
#include <QJsonValue>

#include <functional>

namespace {
// This variant is valid and holds nullptr, which QML sees as null; an invalid QVariant would
// arrive there as undefined.
QVariant _null() { return QVariant::fromValue(nullptr); }
// Covers both a key missing from a map, which QVariantMap::value() returns as an invalid variant,
// and a key written as null.
bool _isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
QVariant _text(const QString &s) { return s.isEmpty() ? _null() : QVariant(s); }

// The type is tested before the value, so a missing key, null, the number 0 and the text "false"
// all leave the ticket editable. A QJsonValue is unwrapped first, because its wrapper type would
// hide the boolean inside.
bool _canEdit(QVariant v)
{
    if (v.typeId() == QMetaType::QJsonValue)
        v = v.value<QJsonValue>().toVariant();
    return !(v.typeId() == QMetaType::Bool && !v.toBool());
}

// Anything but a list gives an empty result. Within a list, nulls, maps, nested lists and empty
// texts are dropped and other values become text: ["bag", null, 3, ""] gives "bag" and "3".
QStringList _extras(const QVariant &v)
{
    QStringList out;
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return out;
    for (const QVariant &e : v.toList()) {
        if (e.isNull() || e.typeId() == QMetaType::QVariantMap || e.typeId() == QMetaType::QVariantList)
            continue;
        const QString s = e.toString();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

// Goes by the text form, so the number 0 counts as a value ("0") while null and "" do not.
bool _hasValue(const QVariant &v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); }

// One reader per key the ticket knows: a missing key reads as null.
using Setter = std::function<void(RepairTicket &, const QVariant &)>;

// A key added here is at once read by fromJson(), patched by withFields() and accepted by holds();
// a new member without an entry keeps its default in all three.
const QHash<QString, Setter> &_setters()
{
    // Built once, on first use. QHash has no fixed order, so a setter must not rely on another
    // having run: each one writes only the members that belong to its own key.
    static const QHash<QString, Setter> s{
        {QStringLiteral("r_id"), [](RepairTicket &t, const QVariant &v) { t.id = JsonRead::intOf(v); }},
        {QStringLiteral("track"), [](RepairTicket &t, const QVariant &v) { t.track = JsonRead::strOf(v); }},
        {QStringLiteral("tracking_url"), [](RepairTicket &t, const QVariant &v) { t.trackingUrl = JsonRead::strOf(v); }},
        {QStringLiteral("status"), [](RepairTicket &t, const QVariant &v) { t.rawStatus = JsonRead::strOf(v); }},
        {QStringLiteral("status_label"), [](RepairTicket &t, const QVariant &v) { t.statusLabel = JsonRead::strOf(v); }},
        {QStringLiteral("is_overdue"), [](RepairTicket &t, const QVariant &v) { t.overdue = JsonRead::boolOf(v); }},
        {QStringLiteral("can_edit"), [](RepairTicket &t, const QVariant &v) { t.canEdit = _canEdit(v); }},
        {QStringLiteral("created"), [](RepairTicket &t, const QVariant &v) { t.created = JsonRead::strOf(v); }},
        {QStringLiteral("due_at"), [](RepairTicket &t, const QVariant &v) { t.dueAt = JsonRead::strOf(v); }},
        {QStringLiteral("client"), [](RepairTicket &t, const QVariant &v) { t.client = RepairClient::fromJson(v); }},
        {QStringLiteral("technician"),
         [](RepairTicket &t, const QVariant &v) { t.technician = RepairTechnician::fromJson(v); }},
        {QStringLiteral("device_title"), [](RepairTicket &t, const QVariant &v) { t.rawDeviceTitle = JsonRead::strOf(v); }},
        {QStringLiteral("device"), [](RepairTicket &t, const QVariant &v) { t.device = JsonRead::strOf(v); }},
        {QStringLiteral("device_id"), [](RepairTicket &t, const QVariant &v) { t.deviceId = JsonRead::intOf(v); }},
        {QStringLiteral("brand_id"), [](RepairTicket &t, const QVariant &v) { t.brandId = JsonRead::intOf(v); }},
        {QStringLiteral("model_id"), [](RepairTicket &t, const QVariant &v) { t.modelId = JsonRead::intOf(v); }},
        {QStringLiteral("problem"), [](RepairTicket &t, const QVariant &v) { t.problem = JsonRead::strOf(v); }},
        {QStringLiteral("fault_type"), [](RepairTicket &t, const QVariant &v) { t.faultType = JsonRead::strOf(v); }},
        {QStringLiteral("extras_list"), [](RepairTicket &t, const QVariant &v) { t.extras = _extras(v); }},
        {QStringLiteral("pass"), [](RepairTicket &t, const QVariant &v) { t.pass = JsonRead::strOf(v); }},
        {QStringLiteral("pattern"), [](RepairTicket &t, const QVariant &v) { t.pattern = JsonRead::strOf(v); }},
        {QStringLiteral("serial"), [](RepairTicket &t, const QVariant &v) { t.serial = JsonRead::strOf(v); }},
        {QStringLiteral("plate"), [](RepairTicket &t, const QVariant &v) { t.plate = JsonRead::strOf(v); }},
        {QStringLiteral("vin"), [](RepairTicket &t, const QVariant &v) { t.vin = JsonRead::strOf(v); }},
        {QStringLiteral("mileage"),
         [](RepairTicket &t, const QVariant &v) {
             // The flag and the number come from the same value, so a patch updates both: 0 gives
             // a known mileage of 0, while null or "" takes the flag away.
             t.hasMileage = _hasValue(v);
             t.mileage = JsonRead::dblOf(v);
         }},
        {QStringLiteral("notes"), [](RepairTicket &t, const QVariant &v) { t.notes = JsonRead::strOf(v); }},
        {QStringLiteral("photo_url"), [](RepairTicket &t, const QVariant &v) { t.photoUrl = JsonRead::strOf(v); }},
        {QStringLiteral("total"), [](RepairTicket &t, const QVariant &v) { t.total = JsonRead::dblOf(v); }},
        {QStringLiteral("paid"), [](RepairTicket &t, const QVariant &v) { t.paid = JsonRead::dblOf(v); }},
        {QStringLiteral("remaining"), [](RepairTicket &t, const QVariant &v) { t.remaining = JsonRead::dblOf(v); }},
        {QStringLiteral("cost"), [](RepairTicket &t, const QVariant &v) { t.cost = JsonRead::dblOf(v); }},
        {QStringLiteral("profit"), [](RepairTicket &t, const QVariant &v) { t.profit = JsonRead::dblOf(v); }},
        {QStringLiteral("currency"), [](RepairTicket &t, const QVariant &v) { t.currency = JsonRead::strOf(v); }},
        {QStringLiteral("warranty"), [](RepairTicket &t, const QVariant &v) { t.warranty = RepairWarranty::fromJson(v); }},
        {QStringLiteral("warranty_days"),
         [](RepairTicket &t, const QVariant &v) { t.warrantyDays = int(JsonRead::intOf(v)); }},
        {QStringLiteral("warranty_of"), [](RepairTicket &t, const QVariant &v) { t.warrantyOf = int(JsonRead::intOf(v)); }},
        {QStringLiteral("approval"), [](RepairTicket &t, const QVariant &v) { t.approval = JsonRead::strOf(v); }},
        {QStringLiteral("approval_at"), [](RepairTicket &t, const QVariant &v) { t.approvalAt = JsonRead::strOf(v); }},
    };
    return s;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Client, technician, warranty

RepairClient RepairClient::fromJson(const QVariant &v)
{
    const QVariantMap m = JsonRead::asMap(v);
    RepairClient c;
    // Presence depends on the map having keys, not on the id, so a client with id 0 is still a
    // client.
    c.present = !m.isEmpty();
    c.id = JsonRead::intv(m, QStringLiteral("id"));
    c.name = JsonRead::str(m, QStringLiteral("name"));
    c.phone = JsonRead::str(m, QStringLiteral("phone"));
    c.address = JsonRead::str(m, QStringLiteral("address"));
    return c;
}

QVariant RepairClient::toJson() const
{
    if (!present)
        return _null();
    // All four keys are written even when their values are empty, so a present client reads back
    // through fromJson() as present.
    return QVariantMap{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("phone"), phone},
                       {QStringLiteral("address"), address}};
}

RepairTechnician RepairTechnician::fromJson(const QVariant &v)
{
    const QVariantMap m = JsonRead::asMap(v);
    RepairTechnician t;
    // As with the client, the map having keys decides this, so a technician with id 0 or without a
    // name still counts as assigned.
    t.assigned = !m.isEmpty();
    t.id = JsonRead::intv(m, QStringLiteral("id"));
    t.name = JsonRead::str(m, QStringLiteral("name"));
    return t;
}

QVariant RepairTechnician::toJson() const
{
    if (!assigned)
        return _null();
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

RepairWarranty RepairWarranty::fromJson(const QVariant &v)
{
    const QVariantMap m = JsonRead::asMap(v);
    RepairWarranty w;
    w.present = !m.isEmpty();
    w.days = int(JsonRead::intv(m, QStringLiteral("days")));
    // The raw value is kept for a moment because the decoded text can't tell a null end from an
    // empty one. With "end": "" endSet is true, yet fromDelivery() still holds for a present
    // warranty.
    const QVariant end = m.value(QStringLiteral("end"));
    w.endSet = !_isNull(end);
    w.end = JsonRead::strOf(end);
    const QVariant active = m.value(QStringLiteral("active"));
    w.active = JsonRead::boolOf(active);
    // Tested on the type, apart from the tolerant reading above: "active": 1 sets active but
    // leaves activeFlag at Unstated.
    if (active.typeId() == QMetaType::Bool)
        w.activeFlag = active.toBool() ? Flag::True : Flag::False;
    w.left = int(JsonRead::intv(m, QStringLiteral("left")));
    return w;
}

// ---------------------------------------------------------------------------------------------
// Ticket

const QStringList &RepairTicket::statusKeys()
{
    // The order matters to callers: repairStatuses() walks this list and keeps its sequence. The
    // static lives until the program ends, so the returned reference stays valid.
    static const QStringList k{QStringLiteral("pending"),      QStringLiteral("progress"),
                               QStringLiteral("awaiting"),     QStringLiteral("ready"),
                               QStringLiteral("rejected"),     QStringLiteral("unrepairable"),
                               QStringLiteral("delivered"),    QStringLiteral("cancelled")};
    return k;
}

QString RepairTicket::statusName(const QString &status)
{
    return AppTranslations::I().tr(QStringLiteral("status.") + status);
}

const QStringList &RepairTicket::listKeys()
{
    // Each of these keys has an entry in the table of rowFields(). One added only here would come
    // out of that method as null.
    static const QStringList k{QStringLiteral("r_id"),         QStringLiteral("track"),
                               QStringLiteral("status"),       QStringLiteral("status_label"),
                               QStringLiteral("total"),        QStringLiteral("paid"),
                               QStringLiteral("remaining"),    QStringLiteral("due_at"),
                               QStringLiteral("is_overdue"),   QStringLiteral("device_title"),
                               QStringLiteral("problem"),      QStringLiteral("client"),
                               QStringLiteral("technician")};
    return k;
}

// Walks the table instead of the map, so each setter runs even for a missing key and receives an
// invalid variant. That is how a ticket without "can_edit" passes through _canEdit() and ends up
// editable. Keys without a setter are ignored.
RepairTicket RepairTicket::fromJson(const QVariantMap &m)
{
    RepairTicket t;
    const auto &setters = _setters();
    for (auto it = setters.cbegin(); it != setters.cend(); ++it)
        it.value()(t, m.value(it.key()));
    return t;
}

// Walks the patch, so members whose keys are absent from it keep their values. A key given as null
// is still applied and resets its member. Nested values are replaced whole, not merged: a "client"
// map with only a name drops the old phone and address.
RepairTicket RepairTicket::withFields(const QVariantMap &fields) const
{
    RepairTicket t = *this;
    const auto &setters = _setters();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const auto set = setters.constFind(it.key());
        if (set != setters.cend())
            set.value()(t, it.value());
    }
    return t;
}

bool RepairTicket::holds(const QVariantMap &fields) const
{
    const auto &setters = _setters();
    // Unknown keys have to be caught before the comparison, since withFields() skips them and the
    // copy would then look unchanged.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!setters.contains(it.key()) && !_isNull(it.value()))
            return false;
    }
    // Decoded members are compared, not the raw values, so different spellings of one meaning
    // count as equal: "can_edit": null changes nothing on an editable ticket.
    return withFields(fields) == *this;
}

QVariantMap RepairTicket::rowFields(const QStringList &keys) const
{
    // The readers capture this ticket, so the table is made anew on each call; a static one would
    // stay bound to the first ticket. Empty texts become null, but a zero amount stays 0. The
    // status is the raw one, so a missing status leaves as null and not as "pending".
    const QHash<QString, std::function<QVariant()>> values{
        {QStringLiteral("r_id"), [this] { return QVariant(id); }},
        {QStringLiteral("track"), [this] { return _text(track); }},
        {QStringLiteral("status"), [this] { return _text(rawStatus); }},
        {QStringLiteral("status_label"), [this] { return _text(statusLabel); }},
        {QStringLiteral("total"), [this] { return QVariant(total); }},
        {QStringLiteral("paid"), [this] { return QVariant(paid); }},
        {QStringLiteral("remaining"), [this] { return QVariant(remaining); }},
        {QStringLiteral("due_at"), [this] { return _text(dueAt); }},
        {QStringLiteral("is_overdue"), [this] { return QVariant(overdue); }},
        {QStringLiteral("device_title"), [this] { return _text(rawDeviceTitle); }},
        {QStringLiteral("problem"), [this] { return _text(problem); }},
        {QStringLiteral("client"), [this] { return client.toJson(); }},
        {QStringLiteral("technician"), [this] { return technician.toJson(); }},
    };
    QVariantMap out;
    for (const QString &key : keys) {
        // Each requested key appears in the result. A key without a reader here, such as "vin", is
        // entered as null whatever the ticket holds.
        const auto value = values.constFind(key);
        out.insert(key, value != values.cend() ? value.value()() : _null());
    }
    return out;
}

// The default exists only in this getter. rowFields() and operator== use rawStatus, so a missing
// status and a written "pending" remain different there.
QString RepairTicket::status() const { return rawStatus.isEmpty() ? QStringLiteral("pending") : rawStatus; }

// The dash is for display alone; rows and comparisons use rawDeviceTitle.
QString RepairTicket::deviceTitle() const { return rawDeviceTitle.isEmpty() ? QStringLiteral("—") : rawDeviceTitle; }
