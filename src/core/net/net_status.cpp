/*
 * Keeps one online flag that connectivity events, the service client's calls and a timed probe all
 * feed through set(). A change to offline starts the probe timer if a probe is set; a change to
 * online stops it and raises justRestored until m_clearTimer fires. A probe can only bring the
 * flag back up, never down.
 */
#include "core/net/net_status.h"

#include "core/platform/channels.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"

#include <QPointer>

namespace {
bool &registeredFlag()
{
    static bool on = false;
    return on;
}
} // namespace

NetStatus::NetStatus(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_clearTimer);
    connect(&m_clearTimer, &QTimer::timeout, this, [this] { setJustRestored(false); });
    m_probeTimer.setInterval(kProbeMs);
    connect(&m_probeTimer, &QTimer::timeout, this, &NetStatus::probeNow);
}

void NetStatus::setProbe(Probe probe)
{
    m_probe = std::move(probe);
    // set() starts the timer only if a probe exists, so one that arrives while already offline has
    // to start it here.
    if (!m_online && m_probe)
        m_probeTimer.start();
}

void NetStatus::probeNow()
{
    // m_probing keeps probes from overlapping: if one takes 6 s, the 2.5 s ticks that fall within
    // it do nothing.
    if (m_online || !m_probe || m_probing)
        return;
    m_probing = true;
    QPointer<NetStatus> self(this);
    // self and probe are parameters, not captures, because a coroutine frame copies its
    // parameters, while the temporary lambda and its captures are gone after the first suspension.
    runDetached([](QPointer<NetStatus> self, Probe probe) -> QCoro::Task<void> {
        bool reached = false;
        try {
            reached = co_await probe();
        } catch (...) {
            reached = false;
        }
        if (!self)
            co_return;
        self->m_probing = false;
        if (reached)
            self->set(true);
    }(self, m_probe), QStringLiteral("service probe"));
}

NetStatus &NetStatus::I()
{
    static NetStatus *instance = new NetStatus();
    return *instance;
}

NetStatus *NetStatus::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

NetStatus *NetStatus::registered()
{
    return registeredFlag() ? &I() : nullptr;
}

void NetStatus::setRegistered(bool on)
{
    registeredFlag() = on;
}

bool NetStatus::hasConnection(const QVariant &report)
{
    // The monitor reports {"online": bool}; a report without interfaces counts as offline.
    if (report.typeId() == QMetaType::Bool)
        return report.toBool();
    return report.toMap().value(QStringLiteral("online"), false).toBool();
}

QCoro::Task<void> NetStatus::init()
{
    close();
    QPointer<NetStatus> self(this);
    try {
        const QString channel = QString::fromLatin1(Channels::Reachability);
        const QString method = QStringLiteral("check");
        const QVariant now = co_await ChannelRegistry::I().invoke(channel, method);
        if (!self)
            co_return;
        set(hasConnection(now));
    } catch (...) {
        // No monitor: stay online until the service client reports otherwise.
    }
    // A failed check skips the test inside the try, and the object may have gone during that wait
    // too.
    if (!self)
        co_return;
    m_subscription = connect(ChannelRegistry::I().events(QString::fromLatin1(Channels::ReachabilityEvents)),
                             &EventChannel::event, this, [this](const QVariant &v) { set(hasConnection(v)); });
}

void NetStatus::close()
{
    if (m_subscription)
        disconnect(m_subscription);
    m_subscription = {};
    m_clearTimer.stop();
    m_probeTimer.stop();
}

void NetStatus::set(bool value)
{
    if (value == m_online)
        return;
    m_online = value;
    if (value)
        m_probeTimer.stop();
    else if (m_probe)
        m_probeTimer.start();
    emit onlineChanged();
    if (value) {
        setJustRestored(true);
        // Coming back twice restarts the timer: online at 0 ms and again at 1500 ms keeps the flag
        // up until about 3500 ms at the default 2000.
        m_clearTimer.start(m_restoredMs);
    }
}

void NetStatus::setJustRestored(bool value)
{
    if (value == m_justRestored)
        return;
    m_justRestored = value;
    emit justRestoredChanged();
}

void NetStatus::resetForTests()
{
    close();
    m_probe = nullptr;
    m_probeTimer.setInterval(kProbeMs);
    m_restoredMs = 2000;
    // Set directly, as set(true) would also raise justRestored and start the clear timer.
    if (!m_online) {
        m_online = true;
        emit onlineChanged();
    }
    setJustRestored(false);
}
