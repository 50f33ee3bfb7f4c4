#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

// Brings the shop's notifications to this computer: local desktop notifications, the hosted
// push-messaging service (when the build has one), the device registration
// ("devices_register") and, because pushes may never arrive, a poll of
// "notifications_unread" that shows new entries as local notifications itself. Keeps the
// unread count (the bell) and a change counter that tells the inbox to reload.
class PushService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int unread READ unread WRITE setUnread NOTIFY unreadChanged)
    Q_PROPERTY(int bump READ bump NOTIFY bumpChanged)
    Q_PROPERTY(bool pushServer READ pushServer NOTIFY stateChanged)
    Q_PROPERTY(bool hasPushToken READ hasPushToken NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    Q_PROPERTY(bool messagingReady READ messagingReady NOTIFY stateChanged)
public:
    static PushService &I();
    static PushService *create(QQmlEngine *, QJSEngine *);

    // Opens the screen a notification points at; installed at start-up.
    std::function<QCoro::Task<void>(QVariantMap)> openNotification;

    static constexpr int kPollMs = 60'000;   // polling carries the notifications
    static constexpr int kPushPollMs = 180'000; // pushes arrive; the poll only keeps counts

    int unread() const { return m_unread; }
    // A change made here (read, deleted, received): it numbers the count.
    void setUnread(int value);
    // The number of the latest change made here.
    quint64 unreadStamp() const { return m_unreadStamp; }
    // The service's figure from an answer asked for at `askedAt` (unreadStamp() then); an
    // answer asked for before a later change made here is stale and changes nothing.
    void setServiceUnread(int value, quint64 askedAt);

    int bump() const { return m_bump; }
    // New notifications are known to have arrived.
    void raiseBump();

    bool pushServer() const { return m_pushServer; }
    // The service delivers push (device registration and notification settings answers).
    void setPushServer(bool on);
    bool hasPushToken() const { return m_hasPushToken; }
    bool enabled() const { return m_enabled; }

    // Start-up: reads the stored switch, follows the lifecycle, taps and pushes, sets up
    // local notifications, then the messaging service. Never throws.
    QCoro::Task<void> init();
    // Close hook: the lifecycle, tap and push subscriptions and the poll timer end.
    void close();
    // init() has run.
    bool registered() const { return m_registered; }

    // The shell is on screen: a waiting tap opens 500 ms later, and the count is checked.
    QCoro::Task<void> onShellReady();
    // A user is signed in: permission and token, registration, polling.
    QCoro::Task<void> onSignedIn();
    // POST "devices_register" (nothing while signed out). Failures are only logged.
    QCoro::Task<void> registerDevice();
    // Switches notifications for this device and stores the choice.
    QCoro::Task<void> setEnabled(bool value);
    // Sign-out and refused token: polling stops and the device's push state is forgotten.
    QCoro::Task<void> onSignedOut();

    // QML entry points; they never throw.
    Q_INVOKABLE void switchEnabled(bool value);
    Q_INVOKABLE void registerAgain();

    // --- visible for tests ---
    // One poll of "notifications_unread".
    QCoro::Task<void> check();
    // A notification's data to open now or once the shell is ready.
    void open(QVariantMap data);
    bool signedIn() const { return m_signedIn; }
    bool shellReady() const { return m_shellReady; }
    bool localReady() const { return m_localReady; }
    bool messagingReady() const { return m_messagingReady; }
    // Polling shows notifications itself (no messaging service or no token).
    bool pollingNeeded() const { return !m_messagingReady || !m_hasPushToken; }
    qint64 lastId() const { return m_lastId; }
    std::optional<QVariantMap> pendingPayload() const { return m_pending; }
    bool polling() const { return m_pollTimer.isActive(); }
    int pollInterval() const { return m_pollTimer.interval(); }
    // The local notification id of an entry id: its lowest 31 bits.
    static int localId(qint64 entryId);
    // Shortens the waits (tests): the pending tap's delay and the pause between token asks.
    void setDelays(int pendingMs, int tokenWaitMs);
    // Back to the first state, subscriptions ended (tests).
    void resetForTests();

signals:
    void unreadChanged();
    void bumpChanged();
    void stateChanged();

private:
    explicit PushService(QObject *parent = nullptr);
    QCoro::Task<void> initLocal();
    QCoro::Task<void> initMessaging();
    QCoro::Task<void> askToken();
    void startPolling();
    QCoro::Task<void> showLocal(QString title, QString body, QVariantMap data, qint64 id);
    void onTap(const QVariant &event);
    void onPushEvent(const QVariant &event);
    void onLifecycle(const QVariant &event);
    void setHasPushToken(bool on);
    void setEnabledFlag(bool on);
    void setMessagingReady(bool on);
    void route(const QVariantMap &data);
    void openLater(const QVariantMap &data);

    int m_unread = 0;
    quint64 m_unreadStamp = 0;
    int m_bump = 0;
    bool m_pushServer = false;
    bool m_hasPushToken = false;
    bool m_enabled = true;
    bool m_localReady = false;
    bool m_messagingReady = false;
    bool m_signedIn = false;
    bool m_shellReady = false;
    bool m_registered = false;
    QString m_token;
    qint64 m_lastId = 0;
    quint64 m_session = 0; // moves on every sign-in and sign-out
    std::optional<QVariantMap> m_pending;
    QTimer m_pollTimer;
    int m_pendingDelayMs = 500;
    int m_tokenWaitMs = 1000;
    QMetaObject::Connection m_tapSub;
    QMetaObject::Connection m_pushSub;
    QMetaObject::Connection m_lifecycleSub;
};
