#pragma once

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>

// Whether the system is online: fed by the connectivity monitor (the reachability channel)
// and by the service client's successes and network failures, in arrival order. While
// offline, the service is probed every few seconds (when a probe is set), so coming back is
// seen at once even when nothing else asks the service.
class NetStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(bool justRestored READ justRestored NOTIFY justRestoredChanged)
public:
    static NetStatus &I();
    static NetStatus *create(QQmlEngine *, QJSEngine *);

    // The service client reports to NetStatus only once start-up registered it.
    static NetStatus *registered();
    static void setRegistered(bool on);

    bool online() const { return m_online; }
    bool justRestored() const { return m_justRestored; }

    // Reads the current connectivity and follows its changes. Failures of the monitor are
    // swallowed: `online` then stays as it is until the service client says otherwise.
    QCoro::Task<void> init();
    // Close hook: ends the subscription and the clear timer.
    void close();

    void apiReached() { set(true); }
    void apiUnreachable() { set(false); }

    // How long `justRestored` stays true after coming back online (tests shorten it).
    void setRestoredMs(int ms) { m_restoredMs = ms; }

    // Whether the service answers (any HTTP answer counts); start-up sets it. Never throws.
    using Probe = std::function<QCoro::Task<bool>()>;
    void setProbe(Probe probe);
    // The pause between probes while offline.
    static constexpr int kProbeMs = 2500;
    void setProbeMs(int ms) { m_probeTimer.setInterval(ms); }

    // Back to the first state (tests).
    void resetForTests();

signals:
    void onlineChanged();
    void justRestoredChanged();

private:
    explicit NetStatus(QObject *parent = nullptr);
    void set(bool value);
    void setJustRestored(bool value);
    static bool hasConnection(const QVariant &report);
    void probeNow();

    bool m_online = true;
    bool m_justRestored = false;
    int m_restoredMs = 2000;
    QTimer m_clearTimer;
    QMetaObject::Connection m_subscription;
    Probe m_probe;
    QTimer m_probeTimer;
    bool m_probing = false;
};
