/*
 * Runs the requests behind three QML objects: the fault list, one fault's sheet and the suggestion
 * box. They share one endpoint, where "action" selects the answer. The calls QML makes start a
 * coroutine through runDetached and return, and the coroutine later writes the members and emits
 * changed(). The object may be destroyed while a request is out, so code that touches members
 * after an await first checks a QPointer. Typing and key changes pass through timers, so a burst
 * of changes ends in one request.
 */
#include "features/guide/guide_controller.h"

#include "features/guide/guide_rules.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("guide");
const QString kEndpoint = QStringLiteral("guide");

// A QVariant holding nullptr reaches QML as null, while an empty QVariant would arrive as
// undefined.
QVariant _null() { return QVariant::fromValue(nullptr); }
} // namespace

// --- page ----------------------------------------------------------------------------------------

GuideController::GuideController(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_timer, kSearchDelayMs);
    // The timeout loads with whatever m_query holds at that moment, so search() passes no text
    // along.
    connect(&m_timer, &QTimer::timeout, this, &GuideController::reload);
}

// The leading :: picks the free function; without it the name would resolve to this method, which
// takes no argument.
QVariant GuideController::failureValue() const { return m_failure ? QVariant(::failureValue(*m_failure)) : _null(); }

void GuideController::start() { reload(); }

void GuideController::reload() { runDetached(load(), kArea); }

// Drops a search that is still waiting; a request already sent is not cancelled.
void GuideController::close() { m_timer.stop(); }

namespace {
template <typename T> QVariantList _values(const QList<T> &list)
{
    QVariantList out;
    for (const T &v : list)
        out.append(QVariant::fromValue(v));
    return out;
}
} // namespace

QVariantList GuideController::devices() const { return _values(m_devices); }
QVariantList GuideController::faults() const { return _values(m_faults); }
QVariantList GuideController::groups() const { return _values(m_groups); }
QVariantList GuideSuggestState::items() const { return _values(m_items); }

QCoro::Task<void> GuideController::load()
{
    QPointer<GuideController> self(this);
    // A later load() takes its own ticket during the await, which makes this run outdated when it
    // resumes.
    const NewestAnswer::Ticket run = m_newest.next();
    m_failure.reset();
    emit changed();
    QVariantMap query;
    query.insert(QStringLiteral("action"), QStringLiteral("list"));
    query.insert(QStringLiteral("device"), m_device);
    // Only the sent text is trimmed; m_query keeps what was typed, spaces included.
    query.insert(QStringLiteral("q"), m_query.trimmed());
    try {
        const QVariantMap answer = co_await ApiClient::I().get(kEndpoint, query);
        if (!self || !m_newest.isCurrent(run))
            co_return;
        // The lists are emptied only once an answer is here, so a failed request leaves the
        // earlier faults and chips in place.
        m_devices.clear();
        for (const QVariantMap &d : JsonRead::listv(answer, QStringLiteral("devices")))
            m_devices.append(GuideDevice::fromJson(d));
        m_faults.clear();
        for (const QVariantMap &f : JsonRead::listv(answer, QStringLiteral("items")))
            m_faults.append(GuideFaultItem::fromJson(f));
        m_groups = GuideRules::group(m_faults);
        // Without a search the service decides the device: if 0 was sent and the answer says 3,
        // chip 3 becomes the selected one. During a search m_device is left alone, so clearing the
        // text returns to the device chosen before.
        if (m_query.trimmed().isEmpty())
            m_device = JsonRead::intv(answer, QStringLiteral("device"));
    } catch (const ApiException &e) {
        // The failure of an outdated run must not cover the result of the newer one, so the ticket
        // is checked here too.
        if (!self || !m_newest.isCurrent(run))
            co_return;
        m_failure = e;
    }
    // m_loading starts true and is not raised again, so only the wait for the first current result
    // counts as loading.
    m_loading = false;
    emit changed();
}

void GuideController::search(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    emit queryChanged();
    // chipSelected() depends on the query as well, so listeners of changed() are told before the
    // list itself reloads.
    emit changed();
    // Starting a running timer begins its wait again: keys at 0, 200 and 300 ms give one load at
    // about 650 ms.
    m_timer.start();
}

void GuideController::pickDevice(const QVariant &id)
{
    // A search still waiting would otherwise fire after the pick and load a second time.
    m_timer.stop();
    m_device = JsonRead::intOf(RouteArgs::plain(id));
    if (!m_query.isEmpty()) {
        m_query.clear();
        emit queryChanged();
    }
    emit changed();
    reload();
}

bool GuideController::chipSelected(const QVariant &id) const
{
    // A search of spaces alone counts as empty here, just as it does in load().
    return m_query.trimmed().isEmpty() && JsonRead::intOf(RouteArgs::plain(id)) == m_device;
}

QCoro::Task<void> GuideController::openFault(qint64 id)
{
    QPointer<GuideController> self(this);
    co_await showGuideFault(id);
    // The await lasts until the sheet closes, and the page may be gone by then.
    if (self)
        co_await load();
}

void GuideController::open(const QVariant &id) { runDetached(openFault(JsonRead::intOf(RouteArgs::plain(id))), kArea); }

// --- fault sheet ---------------------------------------------------------------------------------

void GuideFaultState::setFaultId(qint64 id)
{
    // The id starts at 0, so binding 0 sends no request, and setting the same id again does not
    // reload.
    if (id == m_id)
        return;
    m_id = id;
    emit changed();
    reload();
}

QVariant GuideFaultState::failureValue() const { return m_failure ? QVariant(::failureValue(*m_failure)) : _null(); }
bool GuideFaultState::canNote() const { return GuideRules::canNote(); }

void GuideFaultState::reload() { runDetached(load(), kArea); }

QCoro::Task<void> GuideFaultState::load()
{
    QPointer<GuideFaultState> self(this);
    m_failure.reset();
    emit changed();
    try {
        QVariantMap query;
        query.insert(QStringLiteral("action"), QStringLiteral("fault"));
        query.insert(QStringLiteral("id"), m_id);
        const QVariantMap answer = co_await ApiClient::I().get(kEndpoint, query);
        if (!self)
            co_return;
        m_fault = GuideFaultDetail::fromJson(JsonRead::mapv(answer, QStringLiteral("fault")));
        // The entry is kept apart from m_fault so that save() can replace it without loading the
        // fault again.
        m_entry = m_fault.my;
        m_loaded = true;
    } catch (const ApiException &e) {
        if (!self)
            co_return;
        // A failed load leaves m_fault, m_entry and m_loaded as they were.
        m_failure = e;
    }
    emit changed();
}

void GuideFaultState::setInputs(const QString &price, const QString &minutes, const QString &note)
{
    m_price = price;
    m_minutes = minutes;
    // Keeps the first 2000 UTF-16 units of the note; price and minutes are taken as typed.
    m_note = note.left(kNoteMax);
    emit inputsChanged();
}

void GuideFaultState::edit()
{
    // Without an entry the inputs start empty. They are refilled at each edit, so text left by a
    // cancelled one does not return.
    const GuideEntry e = m_entry.value_or(GuideEntry());
    setInputs(e.price, e.minutes, e.note);
    m_editing = true;
    emit changed();
}

void GuideFaultState::cancelEdit()
{
    m_editing = false;
    emit changed();
}

void GuideFaultState::saveNote() { runDetached(save(), kArea); }

QCoro::Task<void> GuideFaultState::save()
{
    // A second press while the request is out does nothing; m_saving is set before the first
    // await, so two saves cannot overlap.
    if (m_saving)
        co_return;
    QPointer<GuideFaultState> self(this);
    m_saving = true;
    emit changed();
    // Copied before the await, so typing during the request cannot make the shown entry differ
    // from what was sent.
    const QString price = m_price.trimmed();
    const QString minutes = m_minutes.trimmed();
    const QString note = m_note.trimmed();
    try {
        QVariantMap body;
        body.insert(QStringLiteral("action"), QStringLiteral("note"));
        body.insert(QStringLiteral("id"), m_id);
        body.insert(QStringLiteral("price"), price);
        body.insert(QStringLiteral("minutes"), minutes);
        body.insert(QStringLiteral("note"), note);
        co_await ApiClient::I().post(kEndpoint, body);
        if (self) {
            // The new entry is worked out from the sent texts instead of being fetched; three
            // blank texts give no entry, and hasEntry() turns false.
            m_entry = GuideRules::entryAfterSave(price, minutes, note);
            m_editing = false;
        }
        Toast::I().success(AppTranslations::I().tr(QStringLiteral("guide.saved")));
    } catch (const ApiException &e) {
        // Editing stays on after a failure and the inputs keep their text, so the user can try
        // again.
        Toast::I().error(e);
    }
    if (self) {
        m_saving = false;
        emit changed();
    }
}

// --- suggestions -----------------------------------------------------------------------------------

GuideSuggestState::GuideSuggestState(QObject *parent) : QObject(parent), m_hidden(AppStorage::guideOff())
{
    m_keyTimer.setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, after the code that is
    // setting the properties has finished.
    m_keyTimer.setInterval(0);
    connect(&m_keyTimer, &QTimer::timeout, this, &GuideSuggestState::refresh);
    keyLater();
}

void GuideSuggestState::keyLater() { m_keyTimer.start(); }

// Each setter ignores an equal value and otherwise restarts the zero timer, so device, brand and
// model set in one go lead to a single load() with all three.
#define MV_KEY_SETTER(Name, member)             \
    void GuideSuggestState::Name(qint64 v)      \
    {                                           \
        if (member == v)                        \
            return;                             \
        member = v;                             \
        emit keyChanged();                      \
        keyLater();                             \
    }
MV_KEY_SETTER(setDevice, m_device)
MV_KEY_SETTER(setBrand, m_brand)
MV_KEY_SETTER(setModel, m_model)
#undef MV_KEY_SETTER

void GuideSuggestState::refresh() { runDetached(load(), kArea); }

QCoro::Task<void> GuideSuggestState::load()
{
    // refresh() can be called directly; stopping the timer keeps a pending key change from running
    // load() once more.
    m_keyTimer.stop();
    const QString key = GuideRules::suggestKey(m_device, m_brand, m_model);
    // Returning before m_lastKey is set means a key skipped for being hidden or without a device
    // does not count as asked.
    if (key == m_lastKey || m_hidden || m_device <= 0)
        co_return;
    // Set before the await so the same key is not sent twice while its request is out. It also
    // stays after a failure, so that key is not retried until it changes or setHiddenStored()
    // clears it.
    m_lastKey = key;
    QPointer<GuideSuggestState> self(this);
    QVariantMap query;
    query.insert(QStringLiteral("action"), QStringLiteral("suggest"));
    query.insert(QStringLiteral("device"), m_device);
    query.insert(QStringLiteral("brand"), m_brand);
    query.insert(QStringLiteral("model"), m_model);
    try {
        const QVariantMap answer = co_await ApiClient::I().get(kEndpoint, query);
        // If "2-5-0" was sent and the model then became 7, m_lastKey is "2-5-7" and the first
        // answer is dropped.
        if (!self || m_lastKey != key)
            co_return;
        m_items.clear();
        for (const QVariantMap &m : JsonRead::listv(answer, QStringLiteral("items")))
            m_items.append(GuideFaultItem::fromJson(m));
    } catch (const ApiException &) {
        if (!self)
            co_return;
        m_items.clear(); // any failure empties the box, whatever key is current
    }
    emit changed();
}

QCoro::Task<void> GuideSuggestState::setHiddenStored(bool hide)
{
    QPointer<GuideSuggestState> self(this);
    co_await AppStorage::setGuideOff(hide);
    if (!self)
        co_return;
    m_hidden = hide;
    // Clearing the key lets load() ask again for an unchanged choice when the box is shown, and
    // makes an answer still on its way fail the key check.
    m_lastKey.clear();
    emit changed();
    if (!hide)
        co_await load();
}

void GuideSuggestState::toggle() { runDetached(setHiddenStored(!m_hidden), kArea); }
