/*
 * Drives the detail of one repair ticket: a fetch object owned here loads the answer, takeReply()
 * decodes it into the members that the views read, and announce() hands the list-level keys to
 * other screens over RepairEvents. Changes made elsewhere return over the same channel and end in
 * a reload or a not_found error. start() opens those subscriptions and close() ends them. User
 * actions are coroutines which the plain entry points run detached. The controller may be
 * destroyed during a co_await, so tasks that need it afterwards hold a QPointer and test it first.
 */
#include "features/repairs/repair_detail_controller.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/detail/repair_detail_view.h"
#include "features/repairs/parts/repair_parts.h"
#include "features/repairs/repair_events.h"
#include "features/repairs/repair_sheets.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/status/repair_status_flow.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>

#include <stdexcept>

namespace {
const QString kArea = QStringLiteral("REPAIR");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

// Checks the type before the value, because toBool() alone would also accept the number 1 or the
// string "true". An invalid QVariant gives false, so editTask() reloads for a real bool true and
// nothing else.
bool _exactlyTrue(const QVariant &v) { return v.typeId() == QMetaType::Bool && v.toBool(); }

// The request bodies (built outside the coroutines).
QVariantMap _idQuery(qint64 id) { return {{QStringLiteral("id"), id}}; }

QVariantMap _editArgs(qint64 id, const QVariantMap &answer)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("repair"), JsonRead::mapv(answer, QStringLiteral("repair"))}};
}

QVariantMap _invoiceArgs(qint64 id) { return {{QStringLiteral("type"), QStringLiteral("repair")}, {QStringLiteral("id"), id}}; }

QVariantMap _shareArgs(const QString &text)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("title"), _t(QStringLiteral("repair.share_link"))}};
}

// The text is taken by value so that the coroutine frame owns it while suspended; callers pass a
// temporary that is gone soon after the call. A PlatformException ends in the log, while other
// exceptions leave through the task.
QCoro::Task<void> _share(QString text)
{
    const QString channel = QString::fromLatin1(Channels::Share);
    const QString method = QStringLiteral("shareText");
    const QVariantMap args = _shareArgs(text);
    try {
        co_await ChannelRegistry::I().invoke(channel, method, args);
    } catch (const PlatformException &e) {
        qCWarning(lcRepairs).noquote() << "share failed:" << e.code() << e.message();
    }
}

// A QVariant holding nullptr reaches QML as null; a default-constructed one would arrive as
// undefined.
QVariant _null() { return QVariant::fromValue(nullptr); }

// The picker's calls into a detail that may have closed meanwhile.
QCoro::Task<QList<PartSearchItem>> _searchVia(QPointer<RepairDetailController> detail, QString query)
{
    // A closed detail is an exception here, because an empty list would read as a search without
    // matches. _addVia() can say the same with a plain false.
    if (!detail)
        throw std::runtime_error("the repair is no longer shown");
    const QList<PartSearchItem> items = co_await detail->searchParts(query);
    co_return items;
}

QCoro::Task<bool> _addVia(QPointer<RepairDetailController> detail, PartSearchItem item, int quantity)
{
    if (!detail)
        co_return false;
    const bool added = co_await detail->addPart(item, quantity);
    co_return added;
}
} // namespace

// Id 0 stands for "no ticket yet"; setTicketId() can then fill it in once.
RepairDetailController::RepairDetailController(QObject *parent) : RepairDetailController(0, parent) {}

RepairDetailController::RepairDetailController(qint64 ticketId, QObject *parent)
    : QObject(parent), m_id(ticketId), m_fetch(new OneReplyController(QStringLiteral("repairs_detail"), this))
{
    // A function instead of a ready map: the id may still be 0 at this point, so m_id is read when
    // the query is asked for.
    m_fetch->setQuery([this] { return _idQuery(m_id); });
    connect(m_fetch, &OneReplyController::replyChanged, this, &RepairDetailController::takeReply);
    // m_error holds both the fetch's failures and the not_found that onRemoved() sets, so the
    // views have one error to look at.
    connect(m_fetch, &OneReplyController::errorChanged, this, [this] { setError(m_fetch->error()); });
    // A load clears an error of this controller's own too (a ticket removed elsewhere).
    connect(m_fetch, &OneReplyController::loadingChanged, this, [this] {
        if (m_fetch->loading())
            setError(std::nullopt);
    });
}

// m_fetch is a QObject child and is deleted later, in the base destructor, so it can still be
// closed here.
RepairDetailController::~RepairDetailController() { close(); }

const QStringList &RepairDetailController::listKeys()
{
    static const QStringList keys{QStringLiteral("status"),       QStringLiteral("status_label"),
                                  QStringLiteral("total"),        QStringLiteral("paid"),
                                  QStringLiteral("remaining"),    QStringLiteral("due_at"),
                                  QStringLiteral("is_overdue"),   QStringLiteral("device_title"),
                                  QStringLiteral("problem"),      QStringLiteral("client"),
                                  QStringLiteral("technician")};
    return keys;
}

void RepairDetailController::setTicketId(qint64 id)
{
    // Only the step from 0 to an id is accepted: after 7 has been set, a later 9 is ignored
    // without a signal. Setting the id loads nothing; start() or load() does that.
    if (m_id == id || m_id != 0)
        return;
    m_id = id;
    emit ticketIdChanged();
}

// ---------------------------------------------------------------------------------------------
// State and views

QVariant RepairDetailController::errorValue() const
{
    if (!m_error)
        return _null();
    return failureValue(*m_error);
}

void RepairDetailController::takeReply()
{
    // Also runs when the reply has been dropped. The answer is then empty, and decoding an empty
    // map replaces the old ticket, cost and messages, while both lists stay cleared.
    m_answer = m_fetch->hasReply() ? std::optional<QVariantMap>(m_fetch->reply()) : std::nullopt;
    const QVariantMap answer = m_answer.value_or(QVariantMap());
    m_ticket = RepairTicket::fromJson(JsonRead::mapv(answer, QStringLiteral("repair")));
    m_partsCost = JsonRead::dbl(answer, QStringLiteral("parts_cost"));
    m_parts.clear();
    for (const QVariantMap &p : JsonRead::listv(answer, QStringLiteral("parts")))
        m_parts.append(RepairPartLine::fromJson(p));
    m_log.clear();
    for (const QVariantMap &e : JsonRead::listv(answer, QStringLiteral("status_log")))
        m_log.append(RepairLogEntry::fromJson(e));
    m_messages = RepairMessages::fromJson(JsonRead::mapv(answer, QStringLiteral("whatsapp")));
    // Emitted once, after all members are replaced: repair, parts, log and status share this
    // signal, and a binding must not see new values next to old ones.
    emit answerChanged();
    // Without an answer there is nothing to announce; the fields of an empty ticket would
    // otherwise be written over the rows of other screens.
    if (m_answer)
        announce();
}

void RepairDetailController::setError(std::optional<ApiException> error)
{
    // Only the step from no error to no error is silent. A second failure after a first one emits
    // again, as the two are not compared.
    if (!m_error && !error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void RepairDetailController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QVariantList RepairDetailController::partList() const
{
    QVariantList out;
    for (const RepairPartLine &p : m_parts)
        out.append(QVariant::fromValue(p));
    return out;
}

QVariantList RepairDetailController::logList() const
{
    QVariantList out;
    for (const RepairLogEntry &e : m_log)
        out.append(QVariant::fromValue(e));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Hooks

void RepairDetailController::start()
{
    // An empty or disconnected Connection tests false. A second start() therefore does not
    // subscribe twice, and a start() after close() subscribes anew.
    if (!m_patched)
        m_patched = connect(&RepairEvents::I(), &RepairEvents::ticketPatched, this, &RepairDetailController::onPatched);
    if (!m_removed)
        m_removed = connect(&RepairEvents::I(), &RepairEvents::ticketRemoved, this, &RepairDetailController::onRemoved);
    // Comes after the subscriptions, so a change announced while the first load is running is
    // heard.
    m_fetch->start();
}

void RepairDetailController::close()
{
    // May run more than once, as onRemoved() and the destructor both call it; disconnecting an
    // already ended Connection does nothing.
    m_fetch->close();
    disconnect(m_patched);
    disconnect(m_removed);
}

// ---------------------------------------------------------------------------------------------
// Changes made elsewhere

void RepairDetailController::onPatched(qint64 id, const QVariantMap &fields)
{
    // Comparing (not only skipping its own announcements) also stops two details of one
    // ticket from reloading each other.
    if (id != m_id || m_announcing || (m_answer && m_ticket.holds(fields)))
        return;
    // Loads the whole answer instead of writing the fields into m_ticket, because parts, log and
    // messages come only with an answer. Example with two details of one ticket: A loads a total
    // of 50 and announces it, B still holds 40 and reloads, then B announces 50. A already holds
    // 50, so the exchange ends there.
    load();
}

void RepairDetailController::onRemoved(qint64 id)
{
    // Its own delete leaves the screen instead.
    if (id != m_id || m_announcing)
        return;
    close(); // a load in flight has nothing to show any more
    // With no reply to drop, takeReply() is called directly, so the decoded members are reset and
    // answerChanged is emitted in this case too.
    if (m_fetch->hasReply())
        m_fetch->drop();
    else
        takeReply();
    // Set last, since an errorChanged or loadingChanged from m_fetch during the steps above would
    // overwrite it through the constructor's handlers.
    setError(ApiException(QStringLiteral("not_found"), 404));
}

// ---------------------------------------------------------------------------------------------
// Loading

QCoro::Task<void> RepairDetailController::loadTask() { return m_fetch->loadTask(); }

void RepairDetailController::announce()
{
    // The signal calls directly connected slots before patched() returns, so the flag is still up
    // when this controller's own onPatched() runs. With a queued connection the slot would run
    // after the flag had been cleared.
    m_announcing = true;
    RepairEvents::I().patched(m_id, m_ticket.rowFields(listKeys()));
    m_announcing = false;
}

void RepairDetailController::load() { m_fetch->load(); }

// ---------------------------------------------------------------------------------------------
// Status, delete, parts

QCoro::Task<void> RepairDetailController::changeStatusTask()
{
    // The flow announces an accepted change; the detail reloads from that announcement.
    co_await changeRepairStatus(m_ticket);
}

void RepairDetailController::changeStatus() { runDetached(changeStatusTask(), kArea); }

QCoro::Task<bool> RepairDetailController::deleteTask()
{
    QPointer<RepairDetailController> self(this);
    // Copied before the request, because the announcement needs the id even if this object is
    // destroyed while waiting.
    const qint64 id = m_id;
    setBusy(true);
    const QString endpoint = QStringLiteral("repairs_delete");
    const QVariantMap body = _idQuery(id);
    // The outcome is kept in a flag so that announcing happens outside the try block; an exception
    // thrown there would otherwise be shown as a failed delete.
    bool deleted = false;
    try {
        co_await ApiClient::I().post(endpoint, body);
        deleted = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (deleted) {
        // Announced even when the screen has gone meanwhile.
        if (self)
            self->m_announcing = true;
        // The flag set above keeps this controller's onRemoved() from replacing the answer with a
        // not_found error just before the screen is left.
        RepairEvents::I().removed(id);
        // Tested a second time because a subscriber may destroy this controller while removed()
        // runs.
        if (self)
            self->m_announcing = false;
        Toast::I().success(_t(QStringLiteral("repair.deleted")));
    }
    if (self)
        self->setBusy(false);
    co_return deleted;
}

// Shows no toast and leaves busy alone, unlike addPart(): a failure passes straight to the caller.
// m_id is read before the request suspends and no member is touched afterwards, so the controller
// may go away in between.
QCoro::Task<QList<PartSearchItem>> RepairDetailController::searchParts(QString query)
{
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("search")},
                           {QStringLiteral("repair_id"), m_id},
                           {QStringLiteral("q"), query}};
    const QString endpoint = QStringLiteral("repairs_parts");
    const QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
    co_return RepairParts::itemsOf(JsonRead::listv(answer, QStringLiteral("items")));
}

QCoro::Task<bool> RepairDetailController::addPart(PartSearchItem item, int quantity)
{
    QPointer<RepairDetailController> self(this);
    setBusy(true);
    const QVariantMap body = RepairParts::addBody(m_id, item.partId, quantity);
    const QString endpoint = QStringLiteral("repairs_parts");
    // The flag carries the success out of the try block, so the reload below is not covered by the
    // catch and cannot turn an added part into a reported failure.
    bool added = false;
    try {
        co_await ApiClient::I().post(endpoint, body);
        added = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (added) {
        Toast::I().success(_t(QStringLiteral("repair.part_added")));
        // The part is shown from a fresh answer, not appended to m_parts, so that the list and its
        // cost come from one reply. Busy stays on until this reload ends, and self is tested again
        // below because the reload suspends as well.
        if (self)
            co_await self->loadTask();
    }
    if (self)
        self->setBusy(false);
    co_return added;
}

QCoro::Task<void> RepairDetailController::removePart(RepairPartLine line, PartDestination choice)
{
    QPointer<RepairDetailController> self(this);
    setBusy(true);
    // Removal identifies the ticket's line by rpId, where addPart() sends the partId of a stock
    // item.
    const QVariantMap body = RepairParts::removeBody(m_id, line.rpId, choice);
    const QString endpoint = QStringLiteral("repairs_parts");
    // Having a value marks success, so an answer that is an empty map still counts as removed.
    std::optional<QVariantMap> answer;
    try {
        answer = co_await ApiClient::I().post(endpoint, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (answer) {
        const QString message = JsonRead::str(*answer, QStringLiteral("message"));
        // The service's own message is preferred; the translated text steps in when that message
        // is empty.
        Toast::I().success(message.isEmpty() ? _t(QStringLiteral("repair.part_removed")) : message);
        if (self)
            co_await self->loadTask();
    }
    if (self)
        self->setBusy(false);
}

PartPickerTarget RepairDetailController::partPickerTarget()
{
    const QPointer<RepairDetailController> self(this);
    PartPickerTarget target;
    target.owner = this;
    // The lambdas capture the weak pointer and only forward to free coroutines. Were they
    // coroutines themselves, their captures would live in the closure and be lost with it; a
    // parameter is kept in the coroutine's frame.
    target.search = [self](QString query) { return _searchVia(self, std::move(query)); };
    target.add = [self](PartSearchItem item, int quantity) { return _addVia(self, item, quantity); };
    target.currency = m_ticket.currency;
    return target;
}

// ---------------------------------------------------------------------------------------------
// The screen's flows

QCoro::Task<void> RepairDetailController::moreTask()
{
    QPointer<RepairDetailController> self(this);
    const QString chosen = co_await showRepairDetailMenu(RepairDetailView::menuEntries());
    // An empty key means that no entry was chosen.
    if (!self || chosen.isEmpty())
        co_return;
    co_await self->menuAction(chosen);
}

QCoro::Task<void> RepairDetailController::menuAction(QString key)
{
    // A copy for the length of the task: a reload may replace m_ticket, or the controller may go,
    // while a share or launch is still waiting.
    const RepairTicket ticket = m_ticket;
    // The invoice and delete entries check their visibility condition again here, so a key whose
    // entry is hidden does nothing, and neither does an unknown key.
    if (key == QLatin1String("copy_track")) {
        copyText(ticket.track);
        Toast::I().success(_t(QStringLiteral("common.copied")));
    } else if (key == QLatin1String("share_link")) {
        co_await _share(RepairDetailView::shareText(ticket.trackingUrl));
    } else if (key == QLatin1String("open_tracking")) {
        co_await Launch::url(ticket.trackingUrl);
    } else if (key == QLatin1String("invoice") && RepairDetailView::showInvoice()) {
        // Run detached, not awaited, so the menu's task does not last as long as the opened page.
        runDetached(AppNav::to(Routes::InvoiceView, _invoiceArgs(m_id)), kArea);
    } else if (key == QLatin1String("delete") && RepairDetailView::showDelete()) {
        co_await confirmDeleteTask();
    }
}

QCoro::Task<bool> RepairDetailController::confirmDeleteTask()
{
    QPointer<RepairDetailController> self(this);
    const QString title = _t(QStringLiteral("repair.delete_title"));
    const QString text = _t(QStringLiteral("repair.delete_text"));
    const bool sure = co_await SheetHost::I().confirm(title, true, QString(), text);
    if (!sure || !self)
        co_return false;
    // By the time this returns, subscribers have been told of the removal and the toast has been
    // shown; only the step back remains.
    const bool deleted = co_await self->deleteTask();
    // Leave only the screen this controller belongs to, while it is still there.
    if (deleted && self)
        AppNav::back();
    co_return deleted;
}

QCoro::Task<void> RepairDetailController::editTask()
{
    QPointer<RepairDetailController> self(this);
    const QString path = QStringLiteral("/repairs/edit");
    const QVariantMap args = _editArgs(m_id, m_answer.value_or(QVariantMap()));
    const QVariant result = co_await AppNav::full(path, args);
    if (self && _exactlyTrue(result))
        self->load();
}

QCoro::Task<void> RepairDetailController::approvalTask()
{
    QPointer<RepairDetailController> self(this);
    // The copy stays in this frame while the sheet is open, whatever a reload does to m_ticket.
    const RepairTicket ticket = m_ticket;
    const bool recorded = co_await showApprovalSheet(ticket);
    // The request is not a list-level change: the detail reloads for it itself.
    if (self && recorded)
        self->load();
}

QCoro::Task<void> RepairDetailController::returnPartTask(RepairPartLine line)
{
    QPointer<RepairDetailController> self(this);
    // No value means that no destination was picked, and the part then stays on the ticket.
    const std::optional<PartDestination> choice = co_await askPartDestination(m_id, line.rpId);
    if (!self || !choice)
        co_return;
    // Busy is raised inside removePart(), so it is not set while the sheet is still asking.
    co_await self->removePart(line, *choice);
}

void RepairDetailController::more() { runDetached(moreTask(), kArea); }
void RepairDetailController::edit() { runDetached(editTask(), kArea); }

void RepairDetailController::print()
{
    runDetached(AppNav::full(Routes::RepairPrint, m_id), kArea);
}

void RepairDetailController::openTicket(qint64 ticketId)
{
    // Ids of 0 or below name no ticket, in line with m_id using 0 for "not set".
    if (ticketId > 0)
        runDetached(AppNav::to(Routes::RepairDetail, ticketId), kArea);
}

void RepairDetailController::copyTrack()
{
    copyText(m_ticket.track);
    Toast::I().success(_t(QStringLiteral("common.copied")));
}

void RepairDetailController::copyLink()
{
    copyText(m_ticket.trackingUrl);
    Toast::I().success(_t(QStringLiteral("common.copied")));
}

void RepairDetailController::shareLink()
{
    runDetached(_share(RepairDetailView::shareText(m_ticket.trackingUrl)), kArea);
}

void RepairDetailController::openTracking() { runDetached(Launch::url(m_ticket.trackingUrl), kArea); }

void RepairDetailController::callClient() { runDetached(Launch::call(m_ticket.client.phone), kArea); }

void RepairDetailController::openMessages(const QString &status) { runDetached(showWhatsAppSheet(whatsapp(), status), kArea); }

void RepairDetailController::askApproval() { runDetached(approvalTask(), kArea); }

void RepairDetailController::addPartFlow()
{
    // The target holds this controller weakly: a screen closed meanwhile adds nothing.
    runDetached(showPartPicker(partPickerTarget()), kArea);
}

// returnPartTask() takes the line by value, so its copy outlives the reference received here.
void RepairDetailController::returnPart(const RepairPartLine &line) { runDetached(returnPartTask(line), kArea); }

void RepairDetailController::copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
