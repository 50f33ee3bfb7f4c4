#include "core/push/push_service.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/push/device_identity.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>

namespace {
QString channel(const char *name) { return QString::fromLatin1(name); }
QString text(const char *s) { return QString::fromLatin1(s); }

// A failure as one line for the debug console.
QString describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const PlatformException &p) {
        return p.code() + (p.message().isEmpty() ? QString() : QStringLiteral(": ") + p.message());
    } catch (const ApiException &a) {
        return a.code;
    } catch (const std::exception &s) {
        return QString::fromUtf8(s.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// A JSON object text as a map; nothing for anything else.
std::optional<QVariantMap> decodePayload(const QString &payload)
{
    if (payload.trimmed().isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QString encodePayload(const QVariantMap &data)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact));
}

// An entry id: a number as integer, a text parsed as integer, otherwise 0.
qint64 entryId(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Bounded::toInt64(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

QVariantMap showArgs(int id, const QString &title, const QString &body, const QVariantMap &data)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("payload"), encodePayload(data)}};
}

QVariantMap presentationArgs()
{
    return {{QStringLiteral("alert"), true}, {QStringLiteral("badge"), true}, {QStringLiteral("sound"), true}};
}

QVariantMap permissionArgs()
{
    return {{QStringLiteral("alert"), true},
            {QStringLiteral("sound"), true},
            {QStringLiteral("badge"), true},
            {QStringLiteral("provisional"), false},
            {QStringLiteral("critical"), false}};
}

QVariantMap localInitArgs()
{
    // Shown in front too, without asking for any permission here.
    return {{QStringLiteral("requestPermission"), false},
            {QStringLiteral("presentAlert"), true},
            {QStringLiteral("presentSound"), true},
            {QStringLiteral("presentBadge"), true},
            {QStringLiteral("presentBanner"), true},
            {QStringLiteral("presentList"), true}};
}

// The body of "devices_register".
QVariantMap registrationBody(const DeviceInfo &info, bool hasToken, bool enabled, const QString &token)
{
    QString lang = AppTranslations::I().language();
    if (lang.isEmpty())
        lang = QStringLiteral("en");
    return {{QStringLiteral("installation_id"), DeviceIdentity::installationId()},
            {QStringLiteral("platform"), AppConfig::platform()},
            {QStringLiteral("client"), QStringLiteral("macos_app")},
            {QStringLiteral("model"), info.model},
            {QStringLiteral("os_version"), info.osVersion},
            {QStringLiteral("app_version"), AppConfig::version()},
            {QStringLiteral("lang"), lang},
            {QStringLiteral("tz"), QDateTime::currentDateTime().timeZoneAbbreviation()},
            {QStringLiteral("push_token"), hasToken && enabled ? token : QString()},
            {QStringLiteral("push_provider"), hasToken ? QStringLiteral("fcm") : QStringLiteral("poll")},
            {QStringLiteral("push_enabled"), enabled ? 1 : 0}};
}

QCoro::Task<void> ignoreFailure(QString ch, QString method, QVariant args)
{
    try {
        co_await ChannelRegistry::I().invoke(ch, method, args);
    } catch (...) {
    }
}
} // namespace

PushService::PushService(QObject *parent) : QObject(parent)
{
    m_pollTimer.setSingleShot(false);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { runDetached(check(), QStringLiteral("push check")); });
}

PushService &PushService::I()
{
    static PushService *instance = new PushService();
    return *instance;
}

PushService *PushService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void PushService::setUnread(int value)
{
    ++m_unreadStamp;
    if (value == m_unread)
        return;
    m_unread = value;
    emit unreadChanged();
}

void PushService::setServiceUnread(int value, quint64 askedAt)
{
    if (askedAt != m_unreadStamp || value == m_unread)
        return;
    m_unread = value;
    emit unreadChanged();
}

void PushService::raiseBump()
{
    ++m_bump;
    emit bumpChanged();
}

void PushService::setPushServer(bool on)
{
    if (on == m_pushServer)
        return;
    m_pushServer = on;
    emit stateChanged();
}

void PushService::setHasPushToken(bool on)
{
    if (on == m_hasPushToken)
        return;
    m_hasPushToken = on;
    emit stateChanged();
}

void PushService::setEnabledFlag(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit stateChanged();
}

void PushService::setMessagingReady(bool on)
{
    if (on == m_messagingReady)
        return;
    m_messagingReady = on;
    emit stateChanged();
}

int PushService::localId(qint64 entryId) { return int(entryId & 0x7FFFFFFF); }

void PushService::setDelays(int pendingMs, int tokenWaitMs)
{
    m_pendingDelayMs = pendingMs;
    m_tokenWaitMs = tokenWaitMs;
}

// --- start-up ---

QCoro::Task<void> PushService::init()
{
    setEnabledFlag(AppStorage::pushEnabled());
    close();
    auto &reg = ChannelRegistry::I();
    m_lifecycleSub = connect(reg.events(channel(Channels::LifecycleEvents)), &EventChannel::event, this,
                             [this](const QVariant &e) { onLifecycle(e); });
    m_tapSub = connect(reg.events(channel(Channels::NotificationTaps)), &EventChannel::event, this,
                       [this](const QVariant &e) { onTap(e); });
    m_pushSub = connect(reg.events(channel(Channels::PushEvents)), &EventChannel::event, this,
                        [this](const QVariant &e) { onPushEvent(e); });
    SessionService::I().onSignedOut = [] { return PushService::I().onSignedOut(); };
    QPointer<PushService> self(this);
    co_await initLocal();
    if (!self)
        co_return;
    co_await initMessaging();
    if (!self)
        co_return;
    m_registered = true;
}

void PushService::close()
{
    for (auto *c : {&m_lifecycleSub, &m_tapSub, &m_pushSub}) {
        if (*c)
            disconnect(*c);
        *c = {};
    }
    m_pollTimer.stop();
}

QCoro::Task<void> PushService::initLocal()
{
    QPointer<PushService> self(this);
    const QString ch = channel(Channels::Notifications);
    const QString init = text("initialize");
    const QVariantMap args = localInitArgs();
    std::exception_ptr failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        failure = nullptr;
        try {
            co_await ChannelRegistry::I().invoke(ch, init, args);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure)
            break;
    }
    if (failure) {
        qCDebug(lcPush).noquote() << "local notifications unavailable: " + describe(failure);
        co_return;
    }
    m_localReady = true;

    // Started by a tap on one of our notifications: that tap waits for the shell.
    const QString launch = text("launchDetails");
    QVariant details;
    try {
        details = co_await ChannelRegistry::I().invoke(ch, launch, QVariant());
    } catch (...) {
        if (self)
            qCDebug(lcPush).noquote() << "local notifications unavailable: " + describe(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    const QVariantMap d = JsonRead::asMap(details);
    if (JsonRead::boolv(d, QStringLiteral("launched"))) {
        if (auto payload = decodePayload(JsonRead::str(d, QStringLiteral("payload"))))
            m_pending = *payload;
    }
}

QCoro::Task<void> PushService::initMessaging()
{
    QPointer<PushService> self(this);
    const QString initCh = channel(Channels::MessagingInit);
    const QString init = text("initialize");
    try {
        co_await ChannelRegistry::I().invoke(initCh, init, QVariant());
    } catch (...) {
        if (self)
            qCDebug(lcPush).noquote() << "messaging service not configured on this build: "
                                      + describe(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    setMessagingReady(true);

    const QString push = channel(Channels::Push);
    const QString presentation = text("setForegroundPresentation");
    const QString initial = text("initialMessage");
    try {
        co_await ChannelRegistry::I().invoke(push, presentation, presentationArgs());
        if (!self)
            co_return;
        const QVariant first = co_await ChannelRegistry::I().invoke(push, initial, QVariant());
        if (!self)
            co_return;
        const QVariantMap data = JsonRead::asMap(first);
        if (!data.isEmpty())
            m_pending = data;
    } catch (...) {
        if (self)
            qCDebug(lcPush).noquote() << "messaging set-up failed: " + describe(std::current_exception());
    }
}

// --- events ---

void PushService::onTap(const QVariant &event)
{
    const QVariantMap e = JsonRead::asMap(event);
    if (auto data = decodePayload(JsonRead::str(e, QStringLiteral("payload"))))
        open(*data);
}

void PushService::onPushEvent(const QVariant &event)
{
    const QVariantMap e = JsonRead::asMap(event);
    const QString type = JsonRead::str(e, QStringLiteral("type"));
    if (type == QLatin1String("message")) {
        setUnread(m_unread + 1);
        raiseBump();
    } else if (type == QLatin1String("opened")) {
        open(JsonRead::mapv(e, QStringLiteral("data")));
    } else if (type == QLatin1String("token")) {
        m_token = JsonRead::str(e, QStringLiteral("token"));
        if (m_signedIn)
            runDetached(registerDevice(), QStringLiteral("push register"));
    }
}

void PushService::onLifecycle(const QVariant &event)
{
    const QVariantMap e = JsonRead::asMap(event);
    if (JsonRead::str(e, QStringLiteral("state")) == QLatin1String("resumed") && m_signedIn)
        runDetached(check(), QStringLiteral("push check"));
}

// --- the session ---

QCoro::Task<void> PushService::onShellReady()
{
    m_shellReady = true;
    const std::optional<QVariantMap> pending = m_pending;
    m_pending.reset();
    if (pending)
        openLater(*pending);
    co_await check();
}

void PushService::route(const QVariantMap &data)
{
    if (openNotification)
        runDetached(openNotification(data), QStringLiteral("notification"));
}

void PushService::openLater(const QVariantMap &data)
{
    MinWait::after(m_pendingDelayMs, this, [this, data] { route(data); });
}

QCoro::Task<void> PushService::onSignedIn()
{
    QPointer<PushService> self(this);
    m_signedIn = true;
    const quint64 session = ++m_session;
    auto ended = [&self, this, session] { return !self || m_session != session; };
    if (m_messagingReady && m_enabled) {
        co_await askToken();
        if (ended())
            co_return;
    } else if (m_enabled) {
        const QString ch = channel(Channels::Notifications);
        const QString method = text("requestPermission");
        co_await ignoreFailure(ch, method, permissionArgs());
        if (ended())
            co_return;
    }
    co_await registerDevice();
    if (ended())
        co_return;
    startPolling();
}

QCoro::Task<void> PushService::askToken()
{
    QPointer<PushService> self(this);
    const QString push = channel(Channels::Push);
    const QString permission = text("requestPermission");
    const QString apns = text("apnsToken");
    const QString tokenMethod = text("token");
    try {
        const QVariant answer = co_await ChannelRegistry::I().invoke(push, permission, permissionArgs());
        if (!self)
            co_return;
        const QString status = JsonRead::str(JsonRead::asMap(answer), QStringLiteral("status"));
        const bool granted = status == QLatin1String("authorized") || status == QLatin1String("provisional");
        QString token;
        if (granted) {
            for (int i = 0; i < 5; ++i) {
                const QVariant a = co_await ChannelRegistry::I().invoke(push, apns, QVariant());
                if (!self)
                    co_return;
                if (!textOf(a).isEmpty())
                    break;
                co_await MinWait::pause(m_tokenWaitMs);
                if (!self)
                    co_return;
            }
            token = textOf(co_await ChannelRegistry::I().invoke(push, tokenMethod, QVariant()));
            if (!self)
                co_return;
        }
        m_token = token;
        setHasPushToken(granted && !token.isEmpty());
    } catch (...) {
        if (!self)
            co_return;
        qCDebug(lcPush).noquote() << "token failed: " + describe(std::current_exception());
        setHasPushToken(false);
    }
}

QCoro::Task<void> PushService::registerDevice()
{
    if (!m_signedIn)
        co_return;
    QPointer<PushService> self(this);
    // An answer that arrives after the session ended belongs to nobody.
    const quint64 session = m_session;
    auto ended = [&self, this, session] { return !self || m_session != session; };
    try {
        const DeviceInfo info = co_await DeviceIdentity::info();
        if (ended())
            co_return;
        const QVariantMap body = registrationBody(info, m_hasPushToken, m_enabled, m_token);
        const QString endpoint = text("devices_register");
        const quint64 askedAt = m_unreadStamp;
        const QVariantMap answer = co_await ApiClient::I().post(endpoint, body);
        if (ended())
            co_return;
        setPushServer(JsonRead::boolv(answer, QStringLiteral("push_server")));
        setServiceUnread(JsonRead::intv(answer, QStringLiteral("unread")), askedAt);
    } catch (...) {
        if (self)
            qCDebug(lcPush).noquote() << "register failed: " + describe(std::current_exception());
    }
}

void PushService::startPolling()
{
    m_pollTimer.stop();
    m_pollTimer.setInterval(pollingNeeded() ? kPollMs : kPushPollMs);
    m_pollTimer.start();
    runDetached(check(), QStringLiteral("push check"));
}

QCoro::Task<void> PushService::check()
{
    if (!m_signedIn)
        co_return;
    QPointer<PushService> self(this);
    // An answer that arrives after sign-out (or a later sign-in) changes nothing: the next
    // account must not start from this one's count and last id.
    const quint64 session = m_session;
    auto ended = [&self, this, session] { return !self || m_session != session; };
    try {
        const QString endpoint = text("notifications_unread");
        const QVariantMap query{{QStringLiteral("since_id"), m_lastId}};
        const quint64 askedAt = m_unreadStamp;
        const QVariantMap answer = co_await ApiClient::I().get(endpoint, query);
        if (ended())
            co_return;
        if (JsonRead::boolv(answer, QStringLiteral("_offline")))
            co_return;
        const int oldUnread = m_unread;
        setServiceUnread(JsonRead::intv(answer, QStringLiteral("unread")), askedAt);
        const qint64 newLast = entryId(answer.value(QStringLiteral("last_id")));

        if (m_lastId > 0 && pollingNeeded()) {
            const QList<QVariantMap> latest = JsonRead::listv(answer, QStringLiteral("latest"));
            // Newest first in the answer; shown oldest first.
            for (qsizetype i = latest.size() - 1; i >= 0; --i) {
                const QVariantMap entry = latest.at(i);
                QVariantMap data = JsonRead::mapv(entry, QStringLiteral("data"));
                const qint64 id = entryId(entry.value(QStringLiteral("id")));
                data.insert(QStringLiteral("n_id"), QString::number(id));
                const QString title = textOf(entry.value(QStringLiteral("title")));
                const QString body = textOf(entry.value(QStringLiteral("body")));
                co_await showLocal(title, body, data, id);
                if (ended())
                    co_return;
            }
        }

        if (newLast <= m_lastId) {
            if (m_unread != oldUnread)
                raiseBump();
            co_return;
        }
        if (m_lastId > 0)
            raiseBump();
        m_lastId = newLast;
    } catch (...) {
        // A failed check changes nothing; the next one tries again.
    }
}

QCoro::Task<void> PushService::showLocal(QString title, QString body, QVariantMap data, qint64 id)
{
    if (!m_localReady || !m_enabled)
        co_return;
    const QString ch = channel(Channels::Notifications);
    const QString method = text("show");
    const QVariantMap args = showArgs(localId(id), title, body, data);
    try {
        co_await ChannelRegistry::I().invoke(ch, method, args);
    } catch (...) {
        qCDebug(lcPush).noquote() << "show failed: " + describe(std::current_exception());
    }
}

void PushService::open(QVariantMap data)
{
    if (m_signedIn && m_shellReady) {
        route(data);
        runDetached(check(), QStringLiteral("push check"));
        return;
    }
    m_pending = data; // a newer tap replaces an older one
}

QCoro::Task<void> PushService::setEnabled(bool value)
{
    QPointer<PushService> self(this);
    setEnabledFlag(value);
    co_await AppStorage::setPushEnabled(value);
    if (!self)
        co_return;
    if (value && m_signedIn) {
        co_await onSignedIn();
        co_return;
    }
    if (!value) {
        if (m_messagingReady) {
            const QString push = channel(Channels::Push);
            const QString method = text("deleteToken");
            co_await ignoreFailure(push, method, QVariant());
            if (!self)
                co_return;
        }
        m_token.clear();
        setHasPushToken(false);
    }
    co_await registerDevice();
}

QCoro::Task<void> PushService::onSignedOut()
{
    QPointer<PushService> self(this);
    m_signedIn = false;
    ++m_session;
    m_shellReady = false;
    m_pollTimer.stop();
    setUnread(0);
    m_lastId = 0;
    if (m_messagingReady) {
        const QString push = channel(Channels::Push);
        const QString method = text("deleteToken");
        co_await ignoreFailure(push, method, QVariant());
        if (!self)
            co_return;
    }
    m_token.clear();
    setHasPushToken(false);
    const QString ch = channel(Channels::Notifications);
    const QString cancel = text("cancelAll");
    co_await ignoreFailure(ch, cancel, QVariant());
}

void PushService::switchEnabled(bool value) { runDetached(setEnabled(value), QStringLiteral("push switch")); }

void PushService::registerAgain() { runDetached(registerDevice(), QStringLiteral("push register")); }

void PushService::resetForTests()
{
    close();
    m_unread = 0;
    ++m_unreadStamp;
    m_bump = 0;
    m_pushServer = false;
    m_hasPushToken = false;
    m_enabled = true;
    m_localReady = false;
    m_messagingReady = false;
    m_signedIn = false;
    m_shellReady = false;
    m_registered = false;
    m_token.clear();
    m_lastId = 0;
    m_pending.reset();
    m_pendingDelayMs = 500;
    m_tokenWaitMs = 1000;
    emit unreadChanged();
    emit bumpChanged();
    emit stateChanged();
}
