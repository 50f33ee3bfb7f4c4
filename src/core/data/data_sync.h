#pragma once

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

// The data-change bus: every successful write (outside a fixed list of endpoints) restarts a
// quiet-period timer; when it fires, one global counter goes up and every listener reloads.
class DataSync : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int tick READ tick NOTIFY tickChanged)
public:
    static constexpr int kDebounceMs = 350;

    // Ends a listener's subscription on dispose() or when it goes out of scope.
    class Subscription
    {
    public:
        Subscription() = default;
        explicit Subscription(QMetaObject::Connection c) : m_connection(std::move(c)) {}
        Subscription(Subscription &&other) noexcept : m_connection(std::exchange(other.m_connection, {})) {}
        Subscription &operator=(Subscription &&other) noexcept
        {
            if (this != &other) {
                dispose();
                m_connection = std::exchange(other.m_connection, {});
            }
            return *this;
        }
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;
        ~Subscription() { dispose(); }

        void dispose()
        {
            if (m_connection)
                QObject::disconnect(m_connection);
            m_connection = {};
        }
        bool active() const { return bool(m_connection); }

    private:
        QMetaObject::Connection m_connection;
    };

    static DataSync &I();
    static DataSync *create(QQmlEngine *, QJSEngine *);

    // Writes to these endpoints change nothing a list shows.
    static const QStringList &ignored();

    int tick() const { return m_tick; }
    bool pending() const { return m_timer.isActive(); }

    // Called by the service client after a successful post or upload.
    void changed(const QString &endpoint);
    // Calls `callback` (no arguments) on every change of the counter. With a context object
    // the subscription also ends when the context goes away.
    Subscription listen(std::function<void()> callback, QObject *context = nullptr);

    // The quiet period (tests shorten it).
    void setDebounceMs(int ms) { m_timer.setInterval(ms); }
    int debounceMs() const { return m_timer.interval(); }

signals:
    void tickChanged();

private:
    explicit DataSync(QObject *parent = nullptr);

    int m_tick = 0;
    QTimer m_timer;
};

// The helper of a screen that loads its data itself: while the screen is shown (`active`),
// every bus tick emits `reload` (and calls the callback given in C++). Set-up subscribes,
// tear-down (destruction) disposes.
class DataSyncState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit DataSyncState(QObject *parent = nullptr);
    DataSyncState(std::function<void()> onReload, QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool on);
    // Ends the subscription early (the screen is torn down).
    Q_INVOKABLE void dispose() { m_subscription.dispose(); }

signals:
    void reload();
    void activeChanged();

private:
    void fire();

    bool m_active = true;
    std::function<void()> m_onReload;
    DataSync::Subscription m_subscription;
};
