#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// Asks the service regularly ("ping") whether this version may still work: a maintenance
// answer opens the maintenance screen, a minimum above the running version replaces
// everything with "/update", a newer version is offered once per run.
class UpdateCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The version this program is ("2.1.2").
    Q_PROPERTY(QString runningVersion READ runningVersion CONSTANT)
public:
    static UpdateCheck &I();
    static UpdateCheck *create(QQmlEngine *, QJSEngine *);

    // Starts the periodic timer and listens to the application's state; returns the service.
    UpdateCheck &start();
    // Close hook: stops the timer and the listening.
    void stop();

    // One check. Never throws.
    QCoro::Task<void> check();
    // The required-update arguments {"min", "url", "android", "ios"}, or nothing.
    static std::optional<QVariantMap> required(const QVariantMap &ping);
    // The optional update {"latest", "url"}, or nothing.
    static std::optional<QVariantMap> optional(const QVariantMap &ping);
    // Offers the optional update of `ping` once per run, after `delayMs`.
    void offer(QVariantMap ping, int delayMs = 2000);
    QCoro::Task<void> offerTask(QVariantMap ping, int delayMs = 2000);
    // True when the running version is lower than `version` (first three parts count).
    static bool versionLower(const QString &version);
    static bool versionLower(const QString &running, const QString &version);

    // A lifecycle event of the platform ({"state": "resumed"} or "paused").
    void onLifecycle(const QVariant &event);

    // What the offer dialog closed with: "later", "now" or nothing.
    static QCoro::Task<void> applyOfferAnswer(QString answer, QVariantMap update);

    static QString runningVersion();
    // The required-update screen's button: the download page, or support without one.
    Q_INVOKABLE static void openRequired(const QString &url);

    bool offered() const { return m_offered; }
    QDateTime lastCheck() const { return m_lastCheck; }
    bool timerActive() const { return m_timer.isActive(); }
    // Timings (tests shorten them).
    int periodMs() const { return m_periodMs; }
    void setPeriodMs(int ms);
    int pingLimitMs() const { return m_pingLimitMs; }
    void setPingLimitMs(int ms) { m_pingLimitMs = ms; }
    static constexpr qint64 kResumeAfterMs = 1'800'000;
    // Back to the state of a new run (tests).
    void resetForTests();

signals:
    void checked();

private:
    explicit UpdateCheck(QObject *parent = nullptr);

    QTimer m_timer;
    bool m_offered = false;
    QMetaObject::Connection m_lifecycle;
    QDateTime m_lastCheck;
    int m_periodMs = 10'800'000;
    int m_pingLimitMs = 8000;
};
