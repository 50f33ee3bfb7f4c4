// Channel "morvelta/notifications": local desktop notifications over D-Bus
// (org.freedesktop.Notifications). Without a session bus or notification server every
// method below fails with "unavailable"; an unknown method fails with "not_implemented".
//
//   initialize        {}                                   -> {ready: true, actions: bool}
//   requestPermission {}                                   -> true (the desktop asks nothing)
//   show              {id, title, body, payload}           -> true; the same id replaces the
//                                                            notification shown under it
//   cancelAll         {}                                   -> true; closes every shown one
//   launchDetails     {}                                   -> {launched: false, payload: ""}
//                     (the notification server never starts the program)
//
// Events on "morvelta/notifications/taps": {payload} when the user clicks a notification.
#include "runner/notification_service.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"
#include "runner/service_support.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <QCoro/QCoroSignal>

using namespace ServiceSupport;

namespace {
const QString _channel = QString::fromLatin1(Channels::Notifications);
const QString _service = QStringLiteral("org.freedesktop.Notifications");
const QString _path = QStringLiteral("/org/freedesktop/Notifications");
const QString _interface = QStringLiteral("org.freedesktop.Notifications");

// Builds the arguments of a Notify call in the order the server expects. Qt derives the D-Bus
// signature from the C++ types, so `replaces` must stay a uint and the final -1, which leaves the
// expiry time to the server, an int.
QVariantList _notifyArguments(uint replaces, const QString &title, const QString &body)
{
    // Actions are pairs of key and label. Servers report "default" when the notification itself is
    // clicked, and onActionInvoked accepts no other key.
    const QStringList actions{QStringLiteral("default"), QString()};
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
                            {QStringLiteral("desktop-entry"), QStringLiteral("morvelta")}};
    return {QStringLiteral("Morvelta"), replaces, QString(), title, body, actions, hints, -1};
}
} // namespace

NotificationService::NotificationService(QDBusConnection bus, EventChannel *taps, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_taps(taps)
{}

QCoro::Task<QVariant> NotificationService::handle(QString method, QVariant args)
{
    const bool known = method == QLatin1String("initialize") || method == QLatin1String("requestPermission")
                       || method == QLatin1String("show") || method == QLatin1String("cancelAll")
                       || method == QLatin1String("launchDetails");
    // Tested before the bus, so an unknown name fails with "not_implemented" even when there is no
    // session bus.
    if (!known)
        notImplemented(_channel, method);
    if (!m_bus.isConnected())
        unavailable(_channel, method, QStringLiteral("no session bus"));
    // Subscribed before the first request goes out, so that a click on the first notification
    // already has a receiver.
    listen();

    if (method == QLatin1String("initialize") || method == QLatin1String("requestPermission")) {
        const QString getCaps = QStringLiteral("GetCapabilities");
        const QVariantList none;
        // Both methods need a server that answers: the call fails otherwise, so requestPermission
        // waits for the reply even though it drops the content.
        const QVariant caps = co_await call(getCaps, none);
        if (method == QLatin1String("requestPermission"))
            co_return true;
        const bool actions = caps.toStringList().contains(QStringLiteral("actions"));
        co_return QVariantMap{{QStringLiteral("ready"), true}, {QStringLiteral("actions"), actions}};
    }
    if (method == QLatin1String("show"))
        co_return co_await show(args.toMap());
    if (method == QLatin1String("cancelAll"))
        co_return co_await cancelAll();
    // launchDetails
    co_return QVariantMap{{QStringLiteral("launched"), false}, {QStringLiteral("payload"), QString()}};
}

QCoro::Task<QVariant> NotificationService::show(QVariantMap args)
{
    const QString method = QStringLiteral("show");
    bool idOk = false;
    // The flag tells a missing or non-numeric id from a real 0, which is accepted.
    const qint64 id = args.value(QStringLiteral("id")).toLongLong(&idOk);
    if (!idOk)
        badArguments(_channel, method, QStringLiteral("no id"));
    const QString title = args.value(QStringLiteral("title")).toString();
    const QString body = args.value(QStringLiteral("body")).toString();
    const QString payload = args.value(QStringLiteral("payload")).toString();

    QPointer<NotificationService> self(this);
    const QString notify = QStringLiteral("Notify");
    // An id not shown yet yields 0, which asks the server for a new notification. If id 7 is
    // already shown as server id 41, 41 is sent and that one is replaced.
    const QVariant answer = co_await call(notify, _notifyArguments(m_serverIds.value(id), title, body));
    // The service may be destroyed during the wait, and its members must not be touched after
    // that.
    if (!self)
        co_return false;
    const uint serverId = answer.toUInt();
    // The server may answer with another id than the one it was asked to replace. If id 7 moves
    // from 41 to 42, the payload of 41 is dropped here, since nothing would refer to it any more.
    if (const auto old = m_serverIds.constFind(id); old != m_serverIds.constEnd() && old.value() != serverId)
        m_payloads.remove(old.value());
    m_serverIds.insert(id, serverId);
    m_payloads.insert(serverId, payload);
    co_return true;
}

QCoro::Task<QVariant> NotificationService::cancelAll()
{
    QPointer<NotificationService> self(this);
    // The ids are copied and both maps emptied before the first wait, so a notification shown
    // while the closing is under way keeps its entries. Clicks on the old ones find no payload
    // from here on.
    const QList<uint> ids = m_serverIds.values();
    m_serverIds.clear();
    m_payloads.clear();
    const QString close = QStringLiteral("CloseNotification");
    for (uint serverId : ids) {
        QVariantList closeArgs{serverId};
        // Caught for each id, so one failed close does not keep the others open.
        try {
            co_await call(close, closeArgs);
        } catch (const PlatformException &e) {
            // Already gone on the server's side: nothing to close.
            qCDebug(lcNotif) << "close failed:" << e.message();
        }
        if (!self)
            co_return false;
    }
    co_return true;
}

// Sends one request to the notification server without blocking the event loop and gives back the
// first value of the reply, or an invalid QVariant when the reply carries none. An error reply,
// including the one for no answer within 5000 ms, becomes "unavailable".
QCoro::Task<QVariant> NotificationService::call(QString method, QVariantList arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(_service, _path, _interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
    if (!watcher->isFinished())
        co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher->reply();
    // Scheduled before the error check, because a failure leaves the coroutine there. The reply is
    // a copy and does not need the watcher.
    watcher->deleteLater();
    if (reply.type() == QDBusMessage::ErrorMessage)
        unavailable(_channel, method, reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    co_return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
}

void NotificationService::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    // SLOT finds the receivers by their text at run time: a renamed slot or changed parameter list
    // would still compile, but the signals would no longer arrive.
    m_bus.connect(_service, _path, _interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(_service, _path, _interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

void NotificationService::onActionInvoked(uint serverId, const QString &action)
{
    // The server sends every program's actions; only ours are known here.
    const auto it = m_payloads.constFind(serverId);
    if (it == m_payloads.constEnd() || action != QLatin1String("default"))
        return;
    m_taps->send(QVariantMap{{QStringLiteral("payload"), it.value()}});
}

// Forgets a notification the server has closed, whatever the reason. Ids of other programs, and
// those cancelAll has already cleared, have no payload and end at the first test.
void NotificationService::onClosed(uint serverId, uint)
{
    // Servers send ActionInvoked before NotificationClosed, so the payload is used by now.
    if (!m_payloads.remove(serverId))
        return;
    // The map is keyed by the caller's id, so the server id has to be searched for. Once the entry
    // is gone, the next show under that id asks for a new notification.
    for (auto it = m_serverIds.begin(); it != m_serverIds.end(); ++it) {
        if (it.value() == serverId) {
            m_serverIds.erase(it);
            break;
        }
    }
}
