// What the repair form's draft holds: written from the fields, read back into them, and
// emptied by "start over". When and where it is kept is RepairFormDraftKeeper's.
#include "features/repairs/intake/repair_form_controller.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/utils/json_read.h"

#include <algorithm>

using namespace RepairFormShared;

// --- draft -------------------------------------------------------------------------------------

QVariantMap RepairFormController::editState() const
{
    QVariantMap state = payload();
    // The client id is added only for an existing client, so switching between an existing and a
    // new client also shows up as a difference in dirty().
    if (!newClient())
        state.insert(QStringLiteral("client"), _id(client()));
    return state;
}

// A ticket with an id is compared as a whole with the snapshot in m_loaded, and counts as
// unchanged until that snapshot exists. A new ticket has no snapshot, so a few key entries decide:
// problem, client name, a picked client or a device.
bool RepairFormController::dirty() const
{
    if (m_id) {
        if (!m_loaded)
            return false;
        QVariantMap now = editState();
        // Without this, brand and model would still be empty here but filled in the snapshot, and
        // an untouched ticket would look edited while it loads.
        if (m_settling) { // the ticket's brand and model are still on their way
            now.insert(QStringLiteral("brand"), m_loaded->value(QStringLiteral("brand")));
            now.insert(QStringLiteral("model"), m_loaded->value(QStringLiteral("model")));
        }
        return now != *m_loaded;
    }
    if (!text(QStringLiteral("problem")).isEmpty() || !text(QStringLiteral("clientName")).isEmpty())
        return true;
    // A client counts as input only when m_initialClient is empty.
    if (client() && !m_initialClient && !m_id)
        return true;
    return device().has_value() && !m_id;
}

// The keys must match those restoreDraft() reads. Absent choices are written as explicit nulls,
// which the restore treats like missing keys.
QVariantMap RepairFormController::draftMap() const
{
    // The device password and the unlock pattern never go to disk.
    QVariantMap d;
    d.insert(QStringLiteral("step"), m_step);
    const std::optional<IntakeClient> picked = client();
    d.insert(QStringLiteral("client"), picked ? QVariant(picked->toJson()) : _null());
    d.insert(QStringLiteral("new_client"), newClient());
    d.insert(QStringLiteral("client_name"), text(QStringLiteral("clientName")));
    d.insert(QStringLiteral("client_phone"), text(QStringLiteral("clientPhone")));
    d.insert(QStringLiteral("client_address"), text(QStringLiteral("clientAddress")));
    // The device is stored whole so it can be shown even if the lookups no longer know it. Brand
    // and model need only their ids, because loadBrands() fetches the rows again and selects by
    // id.
    d.insert(QStringLiteral("device"), device() ? QVariant(device()->toJson()) : _null());
    d.insert(QStringLiteral("brand"), brand() ? QVariant(brand()->id) : _null());
    d.insert(QStringLiteral("model"), model() ? QVariant(model()->id) : _null());
    d.insert(QStringLiteral("problem"), text(QStringLiteral("problem")));
    d.insert(QStringLiteral("fault_type"), m_faultType);
    d.insert(QStringLiteral("extras"), QVariant(m_extras));
    // These names serve both as draft keys and as text field names; restoreDraft() repeats the
    // same list, so a new field has to be added in both.
    for (const char *key : {"serial", "plate", "vin", "mileage", "total", "paid", "cost", "notes"})
        d.insert(QString::fromLatin1(key), text(QString::fromLatin1(key)));
    d.insert(QStringLiteral("due_at"), dueAt().isValid() ? QVariant(dueAt().toString(Qt::ISODate)) : _null());
    d.insert(QStringLiteral("technician"), _opt(m_technicianId));
    d.insert(QStringLiteral("status"), m_status);
    d.insert(QStringLiteral("pay_method"), m_payMethod);
    d.insert(QStringLiteral("warranty_days"), m_warrantyDays);
    return d;
}

void RepairFormController::saveDraftNow()
{
    m_draftPart.writeNow();
}

QCoro::Task<void> RepairFormController::restoreDraft()
{
    const std::optional<QVariantMap> stored = RepairFormDraftKeeper::stored();
    if (!stored)
        co_return;
    QPointer<RepairFormController> self(this);
    const QVariantMap d = *stored;
    auto textOf = [&d](const char *key) { return JsonRead::str(d, QString::fromLatin1(key)); };
    auto isNone = [](const QVariant &v) { return !v.isValid() || v.isNull(); };
    // Every restored field may signal a change. Quiet keeps writeNow() from replacing the stored
    // draft with a half-filled form, also when the timer fires during the wait for brands below.
    m_draftPart.setQuiet(true);
    bool complete = false;
    // The lambda lets a bad value leave the field restore early while the code after it still
    // lifts quiet. Fields already set stay set, but device, step and m_draftRestored are then
    // skipped.
    [&] {
        const QVariant client = d.value(QStringLiteral("client"));
        if (!isNone(client) && !RouteArgs::isMap(client))
            return; // an unexpected value ends the restore here
        if (!isNone(client))
            setClient(IntakeClient::fromJson(JsonRead::asMap(client)));
        // Only a real boolean counts; the text "true", which toBool() would accept, is read as
        // false.
        m_clientPart.setNew(d.value(QStringLiteral("new_client")).typeId() == QMetaType::Bool && d.value(QStringLiteral("new_client")).toBool());
        emit clientChanged();
        m_texts.clientName = textOf("client_name");
        m_texts.clientPhone = textOf("client_phone");
        m_texts.clientAddress = textOf("client_address");
        m_texts.problem = textOf("problem");
        m_faultType = textOf("fault_type");
        const QVariant extras = d.value(QStringLiteral("extras"));
        // Missing or null extras mean an empty list, and both list types are accepted. Anything
        // else, such as a plain text, ends the restore before m_extras is touched.
        if (!isNone(extras) && extras.typeId() != QMetaType::QVariantList && extras.typeId() != QMetaType::QStringList)
            return;
        m_extras.clear();
        for (const QVariant &v : extras.toList())
            m_extras.append(JsonRead::strOf(v));
        for (const char *key : {"serial", "plate", "vin", "mileage", "total", "paid", "cost", "notes"})
            m_texts.set(QString::fromLatin1(key), textOf(key));
        emit textsChanged();
        const QDateTime due = QDateTime::fromString(textOf("due_at"), Qt::ISODate);
        if (due.isValid())
            m_duePart.set(due);
        const QVariant tech = d.value(QStringLiteral("technician"));
        m_technicianId = isNone(tech) ? std::nullopt : std::optional<qint64>(JsonRead::intOf(tech));
        // An empty stored status or payment method keeps the form's present value.
        if (!textOf("status").isEmpty())
            m_status = textOf("status");
        if (!textOf("pay_method").isEmpty())
            m_payMethod = textOf("pay_method");
        const QVariant days = d.value(QStringLiteral("warranty_days"));
        bool number = false;
        const int n = days.toInt(&number);
        // toInt() also converts text, so the type is checked too: a stored 30 is taken, while "30"
        // leaves the current warranty days.
        if (number && days.typeId() != QMetaType::QString)
            m_warrantyDays = n;
        emit fieldsChanged();
        complete = true;
    }();
    if (complete) {
        const QVariant device = d.value(QStringLiteral("device"));
        if (RouteArgs::isMap(device)) {
            const RepairDevice kept = RepairDevice::fromJson(JsonRead::asMap(device));
            // The lookups' own row is preferred, as the stored copy may be out of date; the copy
            // is used when the id is unknown or there are no lookups.
            const std::optional<RepairDevice> known = m_lookups ? m_lookups->data().device(kept.id) : std::nullopt;
            // Must come before loadBrands(), which returns at once without a device.
            m_devicePart.setDevice(known ? *known : kept);
            const QVariant brand = d.value(QStringLiteral("brand"));
            const QVariant model = d.value(QStringLiteral("model"));
            // -1 when no brand was stored: a device with one brand does not get it picked.
            co_await m_devicePart.loadBrands(isNone(brand) ? qint64(-1) : JsonRead::intOf(brand),
                                isNone(model) ? std::nullopt : std::optional<qint64>(JsonRead::intOf(model)));
            if (!self)
                co_return;
        }
        const QVariant step = d.value(QStringLiteral("step"));
        // Keeps a damaged step within the range: 7 becomes 3 and -2 becomes 0.
        setStep(int(std::clamp<qint64>(JsonRead::intOf(step), 0, 3)), true);
        m_draftRestored = true;
        emit stateChanged();
    }
    // Quiet is lifted before a new delay is started, since a timer that ran out during the restore
    // was stopped without writing.
    m_draftPart.setQuiet(false);
    m_draftPart.later();
}

void RepairFormController::discardDraft()
{
    // The stored draft goes first, then quiet prevents the field resets below from writing a new
    // one while the form is only partly emptied.
    m_draftPart.remove();
    m_draftPart.setQuiet(true);
    m_clientPart.setNew(false);
    setClient(std::nullopt);
    m_texts.clear();
    emit textsChanged();
    m_clientPart.dropSearch();
    m_devicePart.clear();
    m_faultType.clear();
    m_pattern.clear();
    m_extras.clear();
    m_technicianId.reset();
    m_status = QStringLiteral("pending");
    m_payMethod = QStringLiteral("cash");
    // A ticket that already has an id keeps its warranty days; only a new one returns to the
    // session's default.
    if (!m_id)
        m_warrantyDays = SessionService::I().warrantyDays();
    // Without lookups the empty text does not parse, so the due date becomes now plus 24 hours.
    m_duePart.reset(m_lookups ? m_lookups->defaultDueAt() : QString());
    emit fieldsChanged();
    setErrors({});
    setStep(0, false);
    m_draftRestored = false;
    emit stateChanged();
    m_draftPart.setQuiet(false);
}
