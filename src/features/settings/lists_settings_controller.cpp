/*
 * Shows two lists from one reply and adds or deletes entries in the one whose tab is chosen. The
 * tab selects both the list that is read and the list name in the request bodies. Nothing is
 * changed locally: postTask() sends the change, and the lists then come anew from the service
 * through loadTask() and onReply(). A failed request therefore leaves them as they were.
 */
#include "features/settings/lists_settings_controller.h"

#include "core/api/api_client.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/settings/fields_settings_controller.h"

#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("store_lists");
const QString kFault = QStringLiteral("fault");
const QString kAccessory = QStringLiteral("accessory");
} // namespace

ListsSettingsController::ListsSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
    // items() is computed from the stored lists, so a new reply has to raise its own notify signal
    // as well.
    connect(this, &OneReplyController::replyChanged, this, &ListsSettingsController::itemsChanged);
}

QString ListsSettingsController::listKey(const QString &tab)
{
    return tab == kAccessory ? QStringLiteral("accessories") : QStringLiteral("fault_types");
}

void ListsSettingsController::setTab(const QString &tab)
{
    // Any text other than "accessory" selects the fault types, so m_tab holds one of the two known
    // names.
    const QString next = tab == kAccessory ? kAccessory : kFault;
    if (next == m_tab)
        return;
    m_tab = next;
    emit tabChanged();
    // The items depend on the tab, so they change with it although no new reply has arrived.
    emit itemsChanged();
}

ListEntry ListEntry::fromJson(const QVariantMap &m)
{
    return {m.value(QStringLiteral("id")), JsonRead::str(m, QStringLiteral("name"))};
}

qint64 ListCounts::of(const QString &tab) const { return tab == kAccessory ? accessory : fault; }

void ListsSettingsController::onReply(const QVariantMap &reply)
{
    // Reads the list of one tab into a fresh QList, so entries from the previous reply do not
    // linger.
    const auto read = [&reply](const QString &tab) {
        QList<ListEntry> out;
        for (const QVariantMap &entry : JsonRead::listv(reply, listKey(tab)))
            out.append(ListEntry::fromJson(entry));
        return out;
    };
    m_faults = read(kFault);
    m_accessories = read(kAccessory);
    m_canEdit = JsonRead::boolv(reply, QStringLiteral("can_edit"));
}

QVariantList ListsSettingsController::items() const
{
    QVariantList out;
    for (const ListEntry &e : entries())
        out.append(QVariant::fromValue(e));
    return out;
}

std::optional<QVariantMap> ListsSettingsController::addBody(const QString &tab, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("action"), QStringLiteral("add")},
                       {QStringLiteral("list"), tab},
                       {QStringLiteral("name"), trimmed}};
}

QVariantMap ListsSettingsController::deleteBody(const QString &tab, const QVariant &id)
{
    return {{QStringLiteral("action"), QStringLiteral("delete")},
            {QStringLiteral("list"), tab},
            {QStringLiteral("id"), id}};
}

bool ListsSettingsController::add(const QString &text)
{
    const auto body = addBody(m_tab, text);
    if (!body)
        return false;
    // The task runs on its own, so true means that the request was started, not that the service
    // accepted it.
    runDetached(postTask(*body), kEndpoint);
    return true;
}

void ListsSettingsController::remove(int index)
{
    const QList<ListEntry> all = entries();
    // The index comes from the page and may be -1 or past the end of the current list. What is
    // sent is the entry's id, not its position.
    if (index < 0 || index >= all.size())
        return;
    runDetached(postTask(deleteBody(m_tab, all.at(index).id)), kEndpoint);
}

void ListsSettingsController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<void> ListsSettingsController::postTask(QVariantMap body)
{
    QPointer<ListsSettingsController> self(this);
    setBusy(true);
    // Carries the outcome out of the try block, so that the reload below runs just after an
    // accepted change.
    bool posted = false;
    try {
        co_await ApiClient::I().post(kEndpoint, body);
        posted = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (posted && self) {
        FormSettings::_formChanged();
        co_await self->loadTask();
    }
    // Checked again because the controller may have gone during the reload. Busy covers the
    // request and the reload together.
    if (self)
        self->setBusy(false);
}
