#pragma once

#include "core/api/api_exception.h"
#include "core/data/one_reply_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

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

class DashboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DashboardController is scoped: Dashboard.controller()")
    Q_PROPERTY(QVariant data READ dataValue NOTIFY dataChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    // Grows with every reply taken in: the attendance card is made anew for each.
    Q_PROPERTY(int replyId READ replyId NOTIFY dataChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariantList hidden READ hiddenValue NOTIFY hiddenChanged)
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap today READ today NOTIFY dataChanged)
    Q_PROPERTY(qint64 lowStock READ lowStock NOTIFY dataChanged)
    Q_PROPERTY(QVariant finance READ finance NOTIFY dataChanged)
    Q_PROPERTY(QVariant onboarding READ onboarding NOTIFY dataChanged)
    Q_PROPERTY(QVariantList latest READ latestValue NOTIFY dataChanged)
    Q_PROPERTY(QVariantList announcements READ announcementsValue NOTIFY announcementsChanged)
public:
    explicit DashboardController(QObject *parent = nullptr);

    // The session's controller, created (subscribed and loading) when there is none.
    static DashboardController *scoped();

    const std::optional<QVariantMap> &data() const { return m_data; }
    QVariant dataValue() const { return m_data ? QVariant(*m_data) : QVariant(); }
    bool hasData() const { return m_data.has_value(); }
    int replyId() const { return m_replyId; }
    bool loading() const { return m_loading; }
    const std::optional<ApiException> &error() const { return m_fetch->error(); }
    QVariant errorValue() const;
    bool hasError() const { return m_fetch->hasError(); }
    QList<qint64> hidden() const { return m_hidden; }
    QVariantList hiddenValue() const;

    QVariantMap counts() const;
    QVariantMap today() const;
    qint64 lowStock() const;
    // The map, or an invalid QVariant when the reply holds no map there.
    QVariant finance() const;
    QVariant onboarding() const;
    QList<QVariantMap> latest() const;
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
    std::optional<QVariantMap> m_data;
    QList<Announcement> m_announcements;
    int m_replyId = 0;
    bool m_loading = true;
    QList<qint64> m_hidden;
};
