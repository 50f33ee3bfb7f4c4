/*
 * Merges bursts of data changes into one counter tick and passes it to listeners. changed() starts
 * the timer, its timeout raises the counter and emits tickChanged, and a DataSyncState, subscribed
 * through listen(), turns that signal into a reload while it is active.
 */
#include "core/data/data_sync.h"

#include "core/utils/min_wait.h"

DataSync::DataSync(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_timer, kDebounceMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_tick;
        emit tickChanged();
    });
}

DataSync &DataSync::I()
{
    static DataSync *instance = new DataSync();
    return *instance;
}

DataSync *DataSync::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership a QML engine could delete the instance that C++ code still uses.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

const QStringList &DataSync::ignored()
{
    static const QStringList list{"auth_login",         "auth_logout",          "auth_register",
                                  "auth_forgot_password", "auth_change_password", "notifications_read",
                                  "notifications_test", "notifications_settings", "devices_register",
                                  "upload_image",       "parts_label_settings"};
    return list;
}

void DataSync::changed(const QString &endpoint)
{
    if (ignored().contains(endpoint))
        return;
    // With a 350 ms interval, writes at 0 and 200 ms give one tick at about 550 ms.
    m_timer.start(); // restarts a pending quiet period
}

DataSync::Subscription DataSync::listen(std::function<void()> callback, QObject *context)
{
    // The caller must keep the returned Subscription: its destructor disconnects the callback.
    return Subscription(connect(this, &DataSync::tickChanged, context ? context : this,
                                [cb = std::move(callback)] {
                                    if (cb)
                                        cb();
                                }));
}

DataSyncState::DataSyncState(QObject *parent) : DataSyncState(nullptr, parent) {}

DataSyncState::DataSyncState(std::function<void()> onReload, QObject *parent)
    : QObject(parent), m_onReload(std::move(onReload))
{
    m_subscription = DataSync::I().listen([this] { fire(); }, this);
}

void DataSyncState::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    emit activeChanged();
}

void DataSyncState::fire()
{
    // A tick that comes while inactive is not remembered, and setActive(true) does not reload by
    // itself.
    if (!m_active)
        return;
    if (m_onReload)
        m_onReload();
    emit reload();
}
