/*
 * Drives a four-step repair form from its arguments to a posted ticket. setArgs must come before
 * start, which launches init: the lookups load, fill copies in defaults and any passed ticket, and
 * a draft may be restored. Client, device, due date and preset logic sit in part objects whose
 * signals are passed on as the form's own. Moving forward and saving both go through validate, and
 * save turns the state into one payload. Coroutines that touch the form after a wait hold a
 * QPointer to it, because closing the page deletes the controller.
 */
#include "features/repairs/intake/repair_form_controller.h"
#include "features/repairs/intake/repair_form_shared.h"
#include "features/repairs/intake/repair_form_sheets.h"

#include "domain/repairs/repair_lookups.h"
#include "domain/repairs/repair_statuses.h"
#include "features/repairs/widgets/repair_photo.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/utils/money.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using namespace RepairFormShared;

namespace {
// After a successful save, with the page already closed: nothing here touches the form.
QCoro::Task<void> _afterSave(bool create, qint64 rId, QString track, QByteArray photo)
{
    // The photo goes up once the ticket exists, without holding anything else back.
    if (create && rId > 0 && !photo.isEmpty())
        runDetached([](qint64 id, QByteArray jpeg) -> QCoro::Task<void> { co_await uploadRepairPhoto(id, jpeg); }(rId, photo),
                    kArea);
    if (create)
        Toast::I().success(AppTranslations::I().trParams(QStringLiteral("repair_form.created"), {{QStringLiteral("t"), track}}));
    else
        Toast::I().success(_tr(QStringLiteral("repair_form.updated")));
    // The repair list reloads on the data-change tick that the post raised.
    if (!create || rId <= 0)
        co_return;
    co_await MinWait::pause(RepairFormController::kDetailDelayMs);
    runDetached(AppNav::to(Routes::RepairDetail, rId), kArea);
}
} // namespace

// --- helpers -----------------------------------------------------------------------------

const QStringList &RepairFormController::textKeys()
{
    static const QStringList keys{"clientQuery", "clientName", "clientPhone", "clientAddress", "problem", "pass", "serial",
                                  "plate", "vin", "mileage", "total", "paid", "cost", "notes"};
    return keys;
}

// Lets save show the step that holds the refused value, for example brand_not_found gives step 1.
// A code that isn't listed gives -1, and the form then stays where it is.
int RepairFormController::stepOfCode(const QString &code)
{
    static const QHash<QString, int> steps{{"client_required", 0},      {"client_not_found", 0},
                                           {"device_and_brand_required", 1}, {"device_not_found", 1},
                                           {"brand_not_found", 1},       {"model_not_found", 1},
                                           {"technician_not_found", 3},  {"due_at_required", 3},
                                           {"invalid_status", 3}};
    return steps.value(code, -1);
}

// Zero and non-finite values give an empty field. Whole numbers are shown without decimals and the
// rest with two, so 150.0 becomes "150" and 99.5 becomes "99.50". A whole number that
// Bounded::fits refuses also gets two decimals.
QString RepairFormController::numText(double v)
{
    if (v == 0 || !std::isfinite(v))
        return {};
    const std::optional<qint64> whole = Bounded::fits(v);
    if (v != std::floor(v) || !whole)
        return QString::number(v, 'f', 2);
    return QString::number(*whole);
}

// A comma counts as the decimal point, so "12,5" gives 12.5, while "1,234.5" turns into "1.234.5",
// doesn't parse and gives 0. Empty and non-finite text read as 0 as well.
double RepairFormController::readNum(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? Money::round2(v) : 0.0;
}

bool RepairFormController::looksLikePhone(const QString &text)
{
    static const QRegularExpression phone(QStringLiteral("^[+0-9 ()-]{5,}$"));
    return phone.match(text).hasMatch();
}

// Twelve hex digits, 48 random bits. The constructor stores one, and payload reads that stored
// value instead of making a fresh one for each attempt.
QString RepairFormController::makeRequestId()
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    for (int i = 0; i < 12; ++i)
        out.append(QChar::fromLatin1(digits[QRandomGenerator::system()->bounded(16)]));
    return out;
}

// --- construction --------------------------------------------------------------------------

RepairFormController::RepairFormController(QObject *parent)
    : QObject(parent),
      m_draftPart({[this] { return drafting() && !m_saved && m_ready; }, [this] { return dirty(); }, [this] { return draftMap(); }}),
      m_requestId(makeRequestId())
{
    setLookups(RepairLookups::I());
    connect(&m_clientPart, &RepairFormClient::changed, this, &RepairFormController::clientChanged);
    connect(&m_clientPart, &RepairFormClient::searchChanged, this, &RepairFormController::searchChanged);
    connect(&m_clientPart, &RepairFormClient::warrantyChanged, this, &RepairFormController::warrantyChanged);
    connect(&m_devicePart, &RepairFormDevice::changed, this, &RepairFormController::deviceChanged);
    // The string that chosen carries is used as an error key, so a choice made in the device part
    // takes that field's message away.
    connect(&m_devicePart, &RepairFormDevice::chosen, this, &RepairFormController::removeError);
    connect(&m_duePart, &RepairFormDue::changed, this, &RepairFormController::fieldsChanged);
    connect(&m_presetPart, &RepairFormPresets::changed, this, &RepairFormController::presetsChanged);
}

void RepairFormController::setLookups(RepairLookups *lookups)
{
    m_lookups = lookups;
    m_clientPart.setLookups(lookups);
    m_devicePart.setLookups(lookups);
    m_presetPart.setLookups(lookups);
}

RepairFormController::RepairFormController(const QVariantMap &args, QObject *parent) : RepairFormController(parent)
{
    setArgs(args);
}

RepairFormController::~RepairFormController()
{
    close();
}

// Ignored once start has run, because init works from these values. Each accepted call clears the
// id, ticket and client first, so nothing from earlier arguments remains when the new map lacks a
// key. Having an id is what makes this an edit; a ticket without an id only prefills a new form.
void RepairFormController::setArgs(const QVariant &args)
{
    if (m_started)
        return;
    m_args = RouteArgs::plain(args);
    const std::optional<QVariantMap> map = _mapArg(m_args);
    m_id.reset();
    m_repair.reset();
    m_initialClient.reset();
    if (map) {
        const QVariant id = map->value(QStringLiteral("id"));
        if (id.isValid() && !id.isNull())
            m_id = JsonRead::intOf(id);
        m_repair = _mapArg(map->value(QStringLiteral("repair")));
        m_initialClient = _rowArg<IntakeClient>(map->value(QStringLiteral("client")));
    }
    m_clientPart.setEditing(m_id.has_value());
    emit argsChanged();
}

void RepairFormController::setPage(QObject *page)
{
    m_page = page;
    emit argsChanged();
}

bool RepairFormController::canCatalog() const { return RepairLookups::canCatalog(); }

QVariant RepairFormController::loadErrorValue() const
{
    return m_loadError ? QVariant(failureValue(*m_loadError)) : _null();
}

// --- simple fields ---------------------------------------------------------------------------

void RepairFormController::setText(const QString &key, const QString &value)
{
    // Unknown keys and unchanged values end here without a signal, so an input that echoes its own
    // text back starts no further updates.
    if (!RepairFormTexts::has(key) || m_texts.value(key) == value)
        return;
    m_texts.set(key, value);
    emit textsChanged();
    // Error keys are spelled differently from text keys. The paid message compares paid with
    // total, so editing either amount clears it.
    if (key == QLatin1String("clientName"))
        removeError(QStringLiteral("client_name"));
    else if (key == QLatin1String("clientPhone"))
        removeError(QStringLiteral("client_phone"));
    else if (key == QLatin1String("paid") || key == QLatin1String("total"))
        removeError(QStringLiteral("paid"));
}

void RepairFormController::setNewClient(bool on)
{
    m_clientPart.setNew(on);
    // Step 0 checks different fields for a new customer and a picked one, so messages from the
    // other mode must not stay.
    setErrors({});
}

QVariant RepairFormController::clientValue() const { return _opt(client()); }

void RepairFormController::setClientValue(const QVariant &v)
{
    setClient(_rowArg<IntakeClient>(v));
}

void RepairFormController::setClient(std::optional<IntakeClient> c)
{
    m_clientPart.pick(std::move(c));
}

QVariantList RepairFormController::clientResultList() const { return qmlRows(clientResults()); }
QVariant RepairFormController::deviceValue() const { return _opt(device()); }
QVariant RepairFormController::brandValue() const { return _opt(brand()); }
QVariant RepairFormController::modelValue() const { return _opt(model()); }
QVariantList RepairFormController::brandList() const { return qmlRows(brands()); }
QVariantList RepairFormController::modelList() const { return qmlRows(models()); }
QVariantList RepairFormController::warrantyHitList() const { return qmlRows(warrantyHits()); }
QVariantList RepairFormController::presetResultList() const { return qmlRows(presetResults()); }
QVariant RepairFormController::technicianValue() const { return _opt(m_technicianId); }
QVariant RepairFormController::warrantyOfValue() const { return _opt(warrantyOf()); }

#define MV_SETTER(Name, member, Type)                   \
    void RepairFormController::Name(Type v)             \
    {                                                   \
        if (member == v)                                \
            return;                                     \
        member = v;                                     \
        emit fieldsChanged();                           \
    }
MV_SETTER(setFaultType, m_faultType, const QString &)
MV_SETTER(setPattern, m_pattern, const QString &)
MV_SETTER(setStatus, m_status, const QString &)
MV_SETTER(setPayMethod, m_payMethod, const QString &)
MV_SETTER(setWarrantyDays, m_warrantyDays, int)
#undef MV_SETTER

void RepairFormController::setDueAt(const QDateTime &v)
{
    if (m_duePart.at() == v)
        return;
    removeError(QStringLiteral("due_at"));
    m_duePart.set(v);
}

void RepairFormController::setTechnicianValue(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    const qint64 id = JsonRead::intOf(plain);
    // Null, invalid, zero and negative ids all mean no technician, which payload sends as 0.
    m_technicianId = (plain.isValid() && !plain.isNull() && id > 0) ? std::optional<qint64>(id) : std::nullopt;
    emit fieldsChanged();
}

void RepairFormController::setWarrantyOfValue(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    m_clientPart.setWarrantyOf((plain.isValid() && !plain.isNull()) ? std::optional<qint64>(JsonRead::intOf(plain)) : std::nullopt);
}

void RepairFormController::removeError(const QString &key)
{
    if (m_errors.remove(key))
        emit errorsChanged();
}

void RepairFormController::setErrors(const RepairFormErrors &e)
{
    if (e == m_errors)
        return;
    m_errors = e;
    emit errorsChanged();
}

void RepairFormController::addError(RepairFormErrors &errors, const QString &key, const QString &message) const
{
    errors.set(key, _tr(message));
}

void RepairFormController::setSaving(bool on)
{
    if (m_saving == on)
        return;
    m_saving = on;
    emit stateChanged();
}

// --- life ------------------------------------------------------------------------------------

void RepairFormController::start()
{
    if (m_started)
        return;
    m_started = true;
    // The session's default is for new tickets. If a ticket was passed to prefill the form, fill
    // later replaces this with that ticket's warranty_days.
    if (!m_id)
        m_warrantyDays = SessionService::I().warrantyDays();
    if (drafting()) {
        // Changes to input or step ask the keeper for a later draft; errors, the saving state and
        // the photo aren't in this list. The condition given to the keeper in the constructor also
        // needs m_ready, which init sets only after filling the form.
        for (auto signal : {&RepairFormController::textsChanged, &RepairFormController::clientChanged,
                            &RepairFormController::deviceChanged, &RepairFormController::fieldsChanged,
                            &RepairFormController::stepChanged})
            connect(this, signal, &m_draftPart, &RepairFormDraftKeeper::later);
    }
    runDetached(init(), kArea);
}

// May be called early and is called again by the destructor; m_closed makes the second call do
// nothing.
void RepairFormController::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_draftPart.close();
    m_clientPart.stop();
    m_presetPart.stop();
}

void RepairFormController::retry()
{
    runDetached(init(), kArea);
}

QCoro::Task<void> RepairFormController::init()
{
    QPointer<RepairFormController> self(this);
    m_loadError.reset();
    emit stateChanged();
    try {
        // m_lookups is a guarded pointer: if its object is gone, the shared instance takes over,
        // and setLookups hands the choice to the parts again.
        RepairLookups *lookups = m_lookups ? m_lookups.data() : RepairLookups::I();
        setLookups(lookups);
        co_await lookups->ensure(false);
        if (!self)
            co_return;
        // Needs ensure to have finished, since the default due date and the device record come
        // from the lookups.
        fill();
        // A draft is restored only into a form opened with nothing: an id, a ticket or a client in
        // the arguments wins over it. It comes after fill, whose defaults would otherwise
        // overwrite the restored values.
        if (!m_id && !m_repair && !m_initialClient)
            co_await restoreDraft();
        if (!self)
            co_return;
        m_ready = true;
        emit stateChanged();
    } catch (const ApiException &e) {
        if (self) {
            m_loadError = e;
            emit stateChanged();
        }
    }
}

// Later steps overwrite earlier ones: first the default due date, then the client from the
// arguments, then the ticket's own client, date and fields.
void RepairFormController::fill()
{
    m_duePart.reset(m_lookups ? m_lookups->defaultDueAt() : QString());
    emit fieldsChanged();
    if (m_initialClient)
        setClient(m_initialClient);
    if (!m_repair)
        return;
    const QVariantMap &r = *m_repair;
    const QVariantMap c = JsonRead::mapv(r, QStringLiteral("client"));
    if (!c.isEmpty())
        setClient(IntakeClient::fromTicket(c));
    const qint64 deviceId = JsonRead::intv(r, QStringLiteral("device_id"));
    if (deviceId > 0) {
        // A device that the lookups don't list is rebuilt from the ticket's id and name, so the
        // form still has a device and step 1 can pass.
        const std::optional<RepairDevice> known = m_lookups ? m_lookups->data().device(deviceId) : std::nullopt;
        m_devicePart.setDevice(known ? *known : RepairDevice{deviceId, JsonRead::str(r, QStringLiteral("device")), QString()});
    }
    for (const char *key : {"problem", "pass", "serial", "plate", "vin", "notes", "mileage"})
        m_texts.set(QString::fromLatin1(key), JsonRead::str(r, QString::fromLatin1(key)));
    // numText turns a stored 0 into an empty field and readNum reads an empty field as 0, so the
    // amount survives the round trip.
    for (const char *key : {"total", "paid", "cost"})
        m_texts.set(QString::fromLatin1(key), numText(JsonRead::dbl(r, QString::fromLatin1(key))));
    emit textsChanged();
    m_faultType = JsonRead::str(r, QStringLiteral("fault_type"));
    m_pattern = JsonRead::str(r, QStringLiteral("pattern"));
    m_extras.clear();
    for (const QVariant &v : r.value(QStringLiteral("extras_list")).toList())
        m_extras.append(JsonRead::strOf(v));
    const QDateTime due = RepairFormDue::parse(JsonRead::str(r, QStringLiteral("due_at")));
    if (due.isValid())
        m_duePart.set(due);
    const QVariantMap tech = JsonRead::mapv(r, QStringLiteral("technician"));
    m_technicianId = tech.isEmpty() ? std::nullopt : std::optional<qint64>(JsonRead::intv(tech, QStringLiteral("id")));
    m_status = JsonRead::str(r, QStringLiteral("status"), QStringLiteral("pending"));
    m_warrantyDays = int(JsonRead::intv(r, QStringLiteral("warranty_days")));
    emit fieldsChanged();
    const qint64 brandId = JsonRead::intv(r, QStringLiteral("brand_id"));
    const QVariant modelId = r.value(QStringLiteral("model_id"));
    const std::optional<qint64> model = modelId.isValid() && !modelId.isNull()
                                            ? std::optional<qint64>(JsonRead::intOf(modelId))
                                            : std::nullopt;
    if (m_id) {
        // The loaded state, with the ticket's brand and model until they are chosen.
        m_loaded = editState();
        // The brand and model lists are loaded only at the end of this method, so these ids are
        // taken from the ticket itself.
        m_loaded->insert(QStringLiteral("brand"), brandId);
        m_loaded->insert(QStringLiteral("model"), model.value_or(0));
        m_settling = false;
    }
    // Comes after m_loaded is filled, because loadTicketChoice later rewrites the brand and model
    // in it. A prefilled new form has no loaded state to correct and only loads the lists.
    if (deviceId > 0)
        runDetached(m_id ? loadTicketChoice(brandId, model) : m_devicePart.loadBrands(brandId, model), kArea);
}

QCoro::Task<void> RepairFormController::loadTicketChoice(qint64 brandId, std::optional<qint64> modelId)
{
    QPointer<RepairFormController> self(this);
    // Remembered so the outcome counts only if the device is still the same after the wait. If the
    // user chose another one meanwhile, m_loaded keeps the ticket's own brand and model ids.
    const qint64 deviceId = _id(device());
    m_settling = true;
    co_await m_devicePart.loadBrands(brandId, modelId);
    if (!self)
        co_return;
    m_settling = false;
    // What the lists made of the ticket's brand and model is what was loaded.
    if (m_loaded && _id(device()) == deviceId) {
        m_loaded->insert(QStringLiteral("brand"), _id(brand()));
        m_loaded->insert(QStringLiteral("model"), _id(model()));
    }
}

// --- steps -------------------------------------------------------------------------------

bool RepairFormController::validate(int step)
{
    RepairFormErrors e;
    // Step 2 falls to the default and passes. Only the given step is looked at, so messages from a
    // step checked earlier are gone afterwards.
    switch (step) {
    case 0:
        if (newClient()) {
            if (text(QStringLiteral("clientName")).trimmed().isEmpty())
                addError(e, QStringLiteral("client_name"), QStringLiteral("val.required"));
            if (text(QStringLiteral("clientPhone")).trimmed().size() < 5)
                addError(e, QStringLiteral("client_phone"), QStringLiteral("val.phone"));
        } else if (!client()) {
            addError(e, QStringLiteral("client"), QStringLiteral("repair_form.choose_client"));
        }
        break;
    case 1:
        if (!device())
            addError(e, QStringLiteral("device"), QStringLiteral("val.choose"));
        if (!brand())
            addError(e, QStringLiteral("brand"), QStringLiteral("val.choose"));
        break;
    case 3: {
        if (!dueAt().isValid())
            addError(e, QStringLiteral("due_at"), QStringLiteral("val.required"));
        const double total = readNum(text(QStringLiteral("total")));
        // Compared only with a positive total: paid 80 of 50 is an error, while paid 80 with an
        // empty total is accepted.
        if (readNum(text(QStringLiteral("paid"))) > total && total > 0)
            addError(e, QStringLiteral("paid"), QStringLiteral("repair_form.paid_more"));
        // An amount beyond the largest is refused, never sent as another number.
        for (const char *key : {"total", "paid", "cost"})
            if (const QString tooLarge = moneyError(text(QString::fromLatin1(key))); !tooLarge.isEmpty())
                e.set(QString::fromLatin1(key), tooLarge);
        break;
    }
    default:
        break;
    }
    m_errors = e; // the check always starts from nothing
    emit errorsChanged();
    return e.isEmpty();
}

// Moves without checking any field, which is left to next, goTo and save. The signal goes out even
// when the number stays the same, as when goTo is stopped on the current step.
void RepairFormController::setStep(int step, bool forward)
{
    m_forward = forward;
    m_step = std::clamp(step, 0, 3);
    emit stepChanged();
}

void RepairFormController::next()
{
    if (!validate(m_step))
        return;
    // Step 3 is the last one, so a passed check here saves instead of moving on.
    if (m_step == 3) {
        runDetached(save(), kArea);
        return;
    }
    setStep(m_step + 1, true);
}

bool RepairFormController::back()
{
    if (m_step == 0)
        return false;
    setStep(m_step - 1, false);
    return true;
}

// Going back is free; going forward checks each step on the way and stops at the first that fails.
// From 0 to 3 with no brand chosen, step 0 passes, step 1 fails, and the form lands on step 1 with
// its messages set and the direction forward.
void RepairFormController::goTo(int target)
{
    target = std::clamp(target, 0, 3);
    if (target > m_step) {
        for (int s = m_step; s < target; ++s) {
            if (!validate(s)) {
                setStep(s, s > m_step);
                return;
            }
        }
    }
    setStep(target, target > m_step);
}

// --- save ------------------------------------------------------------------------------------

QVariantMap RepairFormController::payload() const
{
    QVariantMap body;
    if (m_id)
        body.insert(QStringLiteral("id"), *m_id);
    else
        body.insert(QStringLiteral("request_id"), m_requestId);
    // Either the text fields or the id goes out, never both, so a customer picked earlier isn't
    // sent once the new-client mode is on. With no customer at all, which validate refuses, client
    // would be null.
    if (newClient()) {
        body.insert(QStringLiteral("client_name"), text(QStringLiteral("clientName")).trimmed());
        body.insert(QStringLiteral("client_phone"), text(QStringLiteral("clientPhone")).trimmed());
        body.insert(QStringLiteral("client_address"), text(QStringLiteral("clientAddress")).trimmed());
    } else {
        const std::optional<IntakeClient> picked = client();
        body.insert(QStringLiteral("client"), picked ? QVariant(picked->id) : QVariant());
    }
    body.insert(QStringLiteral("device"), _id(device()));
    body.insert(QStringLiteral("brand"), _id(brand()));
    body.insert(QStringLiteral("model"), _id(model()));
    body.insert(QStringLiteral("problem"), text(QStringLiteral("problem")).trimmed());
    body.insert(QStringLiteral("fault_type"), m_faultType);
    body.insert(QStringLiteral("extras"), QVariant(m_extras));
    body.insert(QStringLiteral("pass"), text(QStringLiteral("pass")).trimmed());
    body.insert(QStringLiteral("pattern"), m_pattern);
    for (const char *key : {"serial", "plate", "vin", "mileage", "notes"})
        body.insert(QString::fromLatin1(key), text(QString::fromLatin1(key)).trimmed());
    for (const char *key : {"total", "paid", "cost"})
        body.insert(QString::fromLatin1(key), readNum(text(QString::fromLatin1(key))));
    body.insert(QStringLiteral("due_at"), RepairFormDue::format(dueAt()));
    body.insert(QStringLiteral("technician"), m_technicianId.value_or(0));
    body.insert(QStringLiteral("status"), m_status);
    body.insert(QStringLiteral("pay_method"), m_payMethod);
    // Left out entirely when the session has warranty off, rather than sent as 0. In the same way
    // warranty_of appears only when a claim is set.
    if (SessionService::I().warrantyOn())
        body.insert(QStringLiteral("warranty_days"), m_warrantyDays);
    if (const std::optional<qint64> of = warrantyOf())
        body.insert(QStringLiteral("warranty_of"), *of);
    return body;
}

QCoro::Task<void> RepairFormController::save()
{
    // m_saving stops a second tap while the post is running, and m_saved stops one after it has
    // succeeded.
    if (m_saving || m_saved)
        co_return;
    // All steps are checked again rather than relying on the checks made on the way here. The
    // first that fails is shown with its messages.
    for (int s = 0; s <= 3; ++s) {
        if (!validate(s)) {
            if (s != m_step)
                setStep(s, s > m_step);
            co_return;
        }
    }
    QPointer<RepairFormController> self(this);
    setSaving(true);
    const bool create = !m_id;
    const QString endpoint = create ? QStringLiteral("repairs_add") : QStringLiteral("repairs_edit");
    const QVariantMap body = payload();
    QVariantMap answer;
    std::exception_ptr failure;
    try {
        answer = co_await ApiClient::I().post(endpoint, body);
    } catch (...) {
        // Kept for below, because the toast is shown even if the form is gone, while the step
        // change and the saving flag need it alive.
        failure = std::current_exception();
    }
    if (failure) {
        if (self) {
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException &e) {
                // A code such as device_not_found takes the form to step 1. Other exceptions carry
                // no such code, so the step stays and only the toast reports them.
                const int step = stepOfCode(e.code);
                if (step >= 0)
                    goTo(step);
            } catch (...) {
            }
            setSaving(false);
        }
        Toast::I().error(failure);
        co_return;
    }
    if (!self)
        co_return;
    // The condition given to the draft keeper turns false with this, so it has to be set before
    // the draft is removed and the page closes.
    m_saved = true;
    if (create)
        m_draftPart.remove();
    const qint64 rId = JsonRead::intv(answer, QStringLiteral("r_id"));
    const QString track = JsonRead::str(answer, QStringLiteral("track"));
    // Copied because m_photo is destroyed with the controller, and _afterSave still needs the
    // bytes for the upload.
    const QByteArray photo = m_photo;
    setSaving(false);
    // Closing the page deletes this controller: from here on only locals are used.
    if (QObject *page = m_page.data())
        AppNav::close(page, create ? QVariant(rId) : QVariant(true));
    runDetached(_afterSave(create, rId, track, photo), kArea);
}

// --- problem step ---------------------------------------------------------------------------

void RepairFormController::toggleExtra(const QString &name)
{
    if (!m_extras.removeOne(name))
        m_extras.append(name);
    emit fieldsChanged();
}

// Adds the preset's title to the problem and, if its cost is positive, puts that cost into the
// total. With "No power" typed, the title "Battery" gives "No power", a line break and "Battery";
// a problem that already contains the title is left alone.
QCoro::Task<void> RepairFormController::applyPreset(FaultPreset preset)
{
    QPointer<RepairFormController> self(this);
    const QString title = preset.title;
    const QString problem = text(QStringLiteral("problem"));
    if (problem.trimmed().isEmpty())
        setText(QStringLiteral("problem"), title);
    else if (!problem.contains(title))
        setText(QStringLiteral("problem"), problem.trimmed() + u'\n' + title);
    const double cost = preset.cost;
    if (cost <= 0)
        co_return;
    const double total = readNum(text(QStringLiteral("total")));
    // A different total already typed is replaced only after a yes; an empty or equal one needs no
    // question. The title has been added by now, so answering no keeps it and leaves only the
    // total as it was.
    if (total > 0 && total != cost) {
        FormConfirm question;
        question.title = _tr(QStringLiteral("repair_form.preset_overwrite"));
        question.ok = _tr(QStringLiteral("common.yes"));
        question.cancel = _tr(QStringLiteral("common.no"));
        const bool replace = co_await askFormConfirm(question);
        if (!self || !replace)
            co_return;
    }
    setText(QStringLiteral("total"), numText(cost));
}

QCoro::Task<void> RepairFormController::choosePreset(FaultPreset preset)
{
    QPointer<RepairFormController> self(this);
    co_await applyPreset(preset);
    if (self)
        m_presetPart.clear();
}

void RepairFormController::pickPreset(const QVariant &preset)
{
    if (const auto p = _rowArg<FaultPreset>(preset))
        runDetached(choosePreset(*p), kArea);
}

QVariantList RepairFormController::faultChips(int) const
{
    QStringList names = m_lookups ? m_lookups->data().faultNames() : QStringList();
    // A chosen fault that the list doesn't have gets its own chip in front, so the selection stays
    // visible and can be tapped off.
    if (!m_faultType.isEmpty() && !names.contains(m_faultType))
        names.prepend(m_faultType);
    QVariantList out;
    for (const QString &n : names)
        out.append(QVariant::fromValue(RepairChoiceChip{n, n == m_faultType}));
    return out;
}

QVariantList RepairFormController::extraChips(int) const
{
    QStringList names = m_lookups ? m_lookups->data().accessoryNames() : QStringList();
    // Chosen extras missing from the list are added at the end, so they too can be seen and
    // switched off.
    for (const QString &e : m_extras)
        if (!names.contains(e))
            names.append(e);
    QVariantList out;
    for (const QString &n : names)
        out.append(QVariant::fromValue(RepairChoiceChip{n, m_extras.contains(n)}));
    return out;
}

void RepairFormController::tapFaultType(const QString &name)
{
    setFaultType(name == m_faultType ? QString() : name);
}

RepairFormSections RepairFormController::sections(int) const
{
    const SessionService &s = SessionService::I();
    // Without lookups each key asked for here counts as shown, while presets and technician test
    // m_lookups themselves and stay off.
    auto show = [this](const char *key) { return !m_lookups || m_lookups->show(QString::fromLatin1(key)); };
    const bool admin = s.isAdmin();
    const RepairFormLookups lists = m_lookups ? m_lookups->data() : RepairFormLookups();
    // A list section needs entries to offer or a value already chosen. An admin gets it even when
    // both are missing, together with quick_add.
    const bool hasFaults = !lists.faultNames().isEmpty() || !m_faultType.isEmpty();
    const bool hasExtras = !lists.accessoryNames().isEmpty() || !m_extras.isEmpty();
    RepairFormSections out;
    out.presets = m_lookups && m_lookups->presetsEnabled();
    // Only for a new ticket, since _afterSave uploads the photo after a create and ignores it
    // after an edit.
    out.photo = !m_id && show("photo");
    out.fault_type = show("fault_type") && (hasFaults || admin);
    out.extras = show("extras") && (hasExtras || admin);
    out.quick_add = admin;
    out.pass = show("pass");
    out.pattern = show("pattern");
    out.serial = show("serial");
    out.plate = show("plate");
    out.vin = show("vin");
    out.mileage = show("mileage");
    out.details = out.serial || out.plate || out.vin || out.mileage;
    out.cost = s.can(QStringLiteral("finance"));
    out.technician = show("technician") && m_lookups && !m_lookups->technicians().isEmpty() && !s.isTechnician();
    out.warranty = s.warrantyOn();
    out.notes = show("notes");
    out.parts_note = !m_id;
    return out;
}

// --- money step ------------------------------------------------------------------------------

void RepairFormController::paidInFull()
{
    setText(QStringLiteral("paid"), text(QStringLiteral("total")));
    // setText returns early when paid already equals total, so the message has to be removed here
    // as well.
    removeError(QStringLiteral("paid"));
}

void RepairFormController::pickDuePreset(const QString &key)
{
    m_duePart.pickPreset(key);
    // The due part's own signal only reaches fieldsChanged, so the message is removed here;
    // pickDue does the same.
    removeError(QStringLiteral("due_at"));
}

void RepairFormController::pickDue(const QString &day, int hour, int minute)
{
    m_duePart.pick(day, hour, minute);
    removeError(QStringLiteral("due_at"));
}

QStringList RepairFormController::statusChoices(int) const { return repairStatuses(m_status); }

QVariantList RepairFormController::summary(int) const
{
    const std::optional<IntakeClient> picked = client();
    const QString name = newClient() ? text(QStringLiteral("clientName")).trimmed() : (picked ? picked->name : QString());
    QStringList names;
    for (const QString &part : {device() ? device()->name : QString(), brand() ? brand()->name : QString(),
                                model() ? model()->name : QString()}) {
        if (!part.isEmpty())
            names.append(part);
    }
    // Each row carries the step its text comes from. Empty text becomes a dash, so three rows come
    // back even for an empty form.
    auto row = [](int step, const QString &t) {
        return QVariant::fromValue(RepairSummaryRow{step, t.isEmpty() ? QStringLiteral("—") : t});
    };
    return {row(0, name), row(1, Bidi::join(names)), row(2, text(QStringLiteral("problem")).trimmed())};
}

// --- photo -------------------------------------------------------------------------------------

void RepairFormController::setPhoto(const QByteArray &jpeg)
{
    if (jpeg == m_photo)
        return;
    m_photo = jpeg;
    emit photoChanged();
}

QString RepairFormController::photoPreview() const { return photoDataUrl(m_photo); }

QCoro::Task<void> RepairFormController::choosePhoto()
{
    QPointer<RepairFormController> self(this);
    const std::optional<QByteArray> picked = co_await pickRepairPhoto();
    if (picked && self)
        setPhoto(*picked);
}

void RepairFormController::pickPhoto() { runDetached(choosePhoto(), kArea); }

// --- leaving -----------------------------------------------------------------------------------

QCoro::Task<bool> RepairFormController::confirmLeave()
{
    QPointer<RepairFormController> self(this);
    // Copied before the wait, so the close below doesn't read m_page from a controller that may be
    // gone.
    QPointer<QObject> page = m_page;
    // Unsaved input in a new form is kept as a draft and the page closes without asking; an edit
    // asks first, because its changes would be lost. A form that isn't dirty closes at once. The
    // result is true only when the page was closed here.
    if (dirty()) {
        if (!m_id) {
            saveDraftNow();
            Toast::I().info(_tr(QStringLiteral("repair_form.draft_kept")));
        } else {
            // Leaving again while the question is open must not open a second one; this call gives
            // false and the first decides.
            if (m_leaving)
                co_return false;
            m_leaving = true;
            const FormConfirm question{_tr(QStringLiteral("repair_form.leave_title")), _tr(QStringLiteral("repair_form.leave_text")),
                                       true, _tr(QStringLiteral("repair_form.leave")), _tr(QStringLiteral("repair_form.stay"))};
            const bool leave = co_await askFormConfirm(question);
            // Lowered for either answer, so after choosing to stay the question can be asked
            // again.
            if (self)
                self->m_leaving = false;
            if (!leave)
                co_return false;
        }
    }
    if (!page)
        co_return false;
    AppNav::close(page.data());
    co_return true;
}

void RepairFormController::requestBack()
{
    // back gives false only on step 0, so the form is left just from there and any other step
    // moves back by one.
    if (!back())
        cancel();
}

void RepairFormController::cancel()
{
    runDetached(confirmLeave(), kArea);
}
