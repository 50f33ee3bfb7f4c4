#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// A "maintenance" block: "on", the "message" and the expected end "until", as sent.
struct MaintenanceBlock
{
    static MaintenanceBlock fromJson(const QVariantMap &m);
    // The "/maintenance" route's argument.
    QVariantMap toJson() const;
    bool on = false;
    QString message;
    QVariant until;
};

// The roads to the maintenance screen "/maintenance".
class MaintenancePage
{
public:
    // The ping answer's "maintenance" when it is a map whose "on" is true.
    static std::optional<MaintenanceBlock> fromPing(const QVariantMap &ping);
    // Replaces the whole stack with "/maintenance" and the block (empty map when none),
    // unless that route is already shown. Installed as the client's maintenance hook.
    static void open(std::optional<MaintenanceBlock> block = std::nullopt);
};

// The state of the maintenance screen: the current block, a re-check every 30 s, and the
// visible re-check of the "Try again" button. When maintenance is over it restarts at
// "/splash".
class MaintenanceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route argument (any value; only a map is taken).
    Q_PROPERTY(QVariant block READ block WRITE setBlock NOTIFY blockChanged)
    // The trimmed "message", "" when none (the page then shows the standard text).
    Q_PROPERTY(QString message READ message NOTIFY blockChanged)
    // The expected end as local "HH:mm", "" when there is none or it does not parse.
    Q_PROPERTY(QString until READ until NOTIFY blockChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
public:
    explicit MaintenanceController(QObject *parent = nullptr);
    ~MaintenanceController() override;

    QVariant block() const { return m_block.toJson(); }
    void setBlock(const QVariant &block);
    QString message() const;
    QString until() const;
    bool checking() const { return m_checking; }
    // "until" read as an ISO date-time, shown in local time as HH:mm; "" otherwise.
    static QString untilText(const QVariant &until);

    // Starts the silent re-check timer (the page's set-up).
    Q_INVOKABLE void start();
    // The "Try again" button: a visible re-check.
    Q_INVOKABLE void retry();
    QCoro::Task<void> recheck(bool silent = false);

    bool timerActive() const { return m_timer.isActive(); }
    // Timings (tests shorten them).
    void setIntervalMs(int ms);
    void setPingLimitMs(int ms) { m_pingLimitMs = ms; }

signals:
    void blockChanged();
    void checkingChanged();
    // Maintenance is over; the stack was replaced with "/splash".
    void ended();

private:
    MaintenanceBlock m_block;
    QTimer m_timer;
    bool m_checking = false;
    bool m_inFlight = false; // one re-check at a time, shown or silent
    int m_pingLimitMs = 8000;
};
