#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QCoro/QCoroTask>

// What a "ping" answer says about versions: the mac entry of "updates" ("min", "latest",
// "url"), "min_app_version" and "store_urls".
struct VersionPing
{
    static VersionPing fromJson(const QVariantMap &ping);
    QString minimum; // the mac "min" when present and not null, else "min_app_version"
    QString latest;
    QString url;
    QVariant android; // the store pages, as sent
    QVariant ios;
};

// A newer version offered: its number and its download page.
class UpdateOffer
{
    Q_GADGET
    QML_VALUE_TYPE(updateOffer)
    Q_PROPERTY(QString latest MEMBER latest FINAL)
    Q_PROPERTY(QString url MEMBER url FINAL)
public:
    friend bool operator==(const UpdateOffer &, const UpdateOffer &) = default;
    QString latest;
    QString url;
};
Q_DECLARE_METATYPE(UpdateOffer)

// A required update: the minimum version and where to get it.
struct RequiredUpdate
{
    QString min;
    QString url;
    QVariant android;
    QVariant ios;
    // The "/update" route's arguments {"min", "url", "android", "ios"}.
    QVariantMap routeArgs() const;
};

// The offer dialog: "later", "now", or "" when dismissed.
QCoro::Task<QString> showUpdateOfferDialog(UpdateOffer offer);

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
    // The required update, or nothing.
    static std::optional<RequiredUpdate> required(const VersionPing &ping);
    // The optional update, or nothing.
    static std::optional<UpdateOffer> optional(const VersionPing &ping);
    // Offers the optional update of `ping` once per run, after `delayMs`.
    void offer(VersionPing ping, int delayMs = 2000);
    QCoro::Task<void> offerTask(VersionPing ping, int delayMs = 2000);
    // True when the running version is lower than `version` (first three parts count).
    static bool versionLower(const QString &version);
    static bool versionLower(const QString &running, const QString &version);

    // A lifecycle event of the platform ({"state": "resumed"} or "paused").
    void onLifecycle(const QVariant &event);

    // What the offer dialog closed with: "later", "now" or nothing.
    static QCoro::Task<void> applyOfferAnswer(QString answer, UpdateOffer update);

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
