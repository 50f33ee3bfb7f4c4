#pragma once

#include "core/api/api_exception.h"
#include "core/data/one_reply_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>
#include <QMap>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

// The home screen's one answer ("dashboard", no query) as tolerant views, the announcements
// closed on this computer, and a reload on every data-change tick (the loads are a
// OneReplyController's; `loading` is set only while there is no answer yet). Found or created
// through scoped(); lives until the scoped controllers are cleared.
// A notice of the service on the home screen ("id", "level", "title", "message",
// "link_url", "link_text").
class Announcement
{
    Q_GADGET
    QML_VALUE_TYPE(announcement)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString level MEMBER level FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString message MEMBER message FINAL)
    Q_PROPERTY(QString linkUrl MEMBER linkUrl FINAL)
    Q_PROPERTY(QString linkText MEMBER linkText FINAL)
public:
    static Announcement fromJson(const QVariantMap &m);
    qint64 id = 0;
    QString level;
    QString title;
    QString message;
    QString linkUrl;
    QString linkText;
};
Q_DECLARE_METATYPE(Announcement)

// The tickets counted per status ("counts"); a status not sent counts 0.
class DashCounts
{
    Q_GADGET
    QML_VALUE_TYPE(dashCounts)
public:
    static DashCounts fromJson(const QVariantMap &m);
    Q_INVOKABLE qint64 of(const QString &status) const { return byStatus.value(status); }
    bool operator==(const DashCounts &o) const { return byStatus == o.byStatus; }
    QMap<QString, qint64> byStatus;
};
Q_DECLARE_METATYPE(DashCounts)

// Today's figures ("today": "received", "due_today").
class DashDay
{
    Q_GADGET
    QML_VALUE_TYPE(dashDay)
    Q_PROPERTY(double received MEMBER received FINAL)
    Q_PROPERTY(double dueToday MEMBER dueToday FINAL)
public:
    static DashDay fromJson(const QVariantMap &m);
    double received = 0;
    double dueToday = 0;
};
Q_DECLARE_METATYPE(DashDay)

// The month's money ("finance": "currency", "month" {"revenue", "profit", "expenses"},
// "outstanding"); sent only to those who may see it.
class DashMoney
{
    Q_GADGET
    QML_VALUE_TYPE(dashMoney)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(double revenue MEMBER revenue FINAL)
    Q_PROPERTY(double profit MEMBER profit FINAL)
    Q_PROPERTY(double expenses MEMBER expenses FINAL)
    Q_PROPERTY(double outstanding MEMBER outstanding FINAL)
public:
    static DashMoney fromJson(const QVariantMap &m);
    QString currency;
    double revenue = 0;
    double profit = 0;
    double expenses = 0;
    double outstanding = 0;
};
Q_DECLARE_METATYPE(DashMoney)

// The getting-started steps done ("onboarding": step -> true); only the boolean true counts.
class DashSteps
{
    Q_GADGET
    QML_VALUE_TYPE(dashSteps)
public:
    static DashSteps fromJson(const QVariantMap &m);
    bool isDone(const QString &step) const { return done.contains(step); }
    QStringList done;
};
Q_DECLARE_METATYPE(DashSteps)

class DashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DashboardController is scoped: Dashboard.controller()")
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    // Grows with every reply taken in: the attendance card is made anew for each.
    Q_PROPERTY(int replyId READ replyId NOTIFY dataChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariantList hidden READ hiddenValue NOTIFY hiddenChanged)
    Q_PROPERTY(DashCounts counts READ counts NOTIFY dataChanged)
    Q_PROPERTY(DashDay today READ today NOTIFY dataChanged)
    Q_PROPERTY(qint64 lowStock READ lowStock NOTIFY dataChanged)
    Q_PROPERTY(bool hasFinance READ hasFinance NOTIFY dataChanged)
    Q_PROPERTY(DashMoney finance READ financeValue NOTIFY dataChanged)
    Q_PROPERTY(bool hasOnboarding READ hasOnboarding NOTIFY dataChanged)
    Q_PROPERTY(DashSteps onboarding READ onboardingValue NOTIFY dataChanged)
    Q_PROPERTY(QVariantList latest READ latestValue NOTIFY dataChanged)
    Q_PROPERTY(QVariantList announcements READ announcementsValue NOTIFY announcementsChanged)
public:
    explicit DashboardController(QObject *parent = nullptr);

    // The session's controller, created (subscribed and loading) when there is none.
    static DashboardController *scoped();

    bool hasData() const { return m_hasData; }
    int replyId() const { return m_replyId; }
    bool loading() const { return m_loading; }
    const std::optional<ApiException> &error() const { return m_fetch->error(); }
    QVariant errorValue() const;
    bool hasError() const { return m_fetch->hasError(); }
    QList<qint64> hidden() const { return m_hidden; }
    QVariantList hiddenValue() const;

    DashCounts counts() const { return m_counts; }
    DashDay today() const { return m_today; }
    qint64 lowStock() const { return m_lowStock; }
    // None when the reply holds no map there.
    const std::optional<DashMoney> &finance() const { return m_finance; }
    bool hasFinance() const { return m_finance.has_value(); }
    DashMoney financeValue() const { return m_finance.value_or(DashMoney()); }
    const std::optional<DashSteps> &onboarding() const { return m_onboarding; }
    bool hasOnboarding() const { return m_onboarding.has_value(); }
    DashSteps onboardingValue() const { return m_onboarding.value_or(DashSteps()); }
    // The newest tickets, rows as the repairs area shows them.
    QList<QVariantMap> latest() const { return m_latest; }
    QVariantList latestValue() const;
    // The announcements not closed on this computer.
    QList<Announcement> announcements() const;
    QVariantList announcementsValue() const;

    // Subscribes to the data-change bus, then loads.
    void start();
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void hideAnn(qint64 id);

signals:
    void dataChanged();
    void loadingChanged();
    void errorChanged();
    void hiddenChanged();
    void announcementsChanged();

private:
    void takeReply();
    void updateLoading();

    OneReplyController *m_fetch;
    bool m_hasData = false;
    DashCounts m_counts;
    DashDay m_today;
    qint64 m_lowStock = 0;
    std::optional<DashMoney> m_finance;
    std::optional<DashSteps> m_onboarding;
    QList<QVariantMap> m_latest;
    QList<Announcement> m_announcements;
    int m_replyId = 0;
    bool m_loading = true;
    QList<qint64> m_hidden;
};
