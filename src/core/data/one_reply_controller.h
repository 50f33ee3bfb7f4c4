#pragma once

#include "core/api/api_exception.h"
#include "core/data/data_sync.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

// The state of a page that shows one reply (a detail, an account, a file, a document):
// - the last reply stays on screen through reloads; a load clears only the stored error;
// - the error view shows only while there is no reply (before the first one, or after the
//   page dropped its reply, as a change of range does); a failed reload shows nothing;
// - the newest load wins: an answer or failure of an older load is dropped;
// - while started it reloads on every data-change tick, unless told not to follow the bus.
// Subclasses name the endpoint and the query, and read the reply in `onReply`.
class OneReplyController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OneReplyController is the base of the one-reply page controllers")
    Q_PROPERTY(QVariantMap reply READ reply NOTIFY replyChanged)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY replyChanged)
    // The failure of the last load as a plain value (ErrorView.error); null when none.
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    // What the page shows instead of its body: the error view, or the placeholder.
    Q_PROPERTY(bool showError READ showError NOTIFY stateChanged)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit OneReplyController(QString endpoint, QObject *parent = nullptr);
    ~OneReplyController() override;

    QString endpoint() const { return m_endpoint; }

    QVariantMap reply() const { return m_reply.value_or(QVariantMap()); }
    bool hasReply() const { return m_reply.has_value(); }
    const std::optional<ApiException> &error() const { return m_error; }
    QVariant errorValue() const;
    bool hasError() const { return m_error.has_value(); }
    bool showError() const { return !m_reply && m_error; }
    bool showPlaceholder() const { return !m_reply && !m_error; }
    bool loading() const { return m_loading; }

    // The query of each load when no subclass names one (a controller that holds this one as
    // its fetch, keeping its own properties).
    void setQuery(std::function<QVariantMap()> query) { m_query = std::move(query); }

    // Whether a started page reloads on the data-change bus (true unless set).
    bool followsBus() const { return m_followsBus; }
    void setFollowsBus(bool on) { m_followsBus = on; }

    // Start hook: follow the bus (when it does), then load. Close hook: end the subscription.
    Q_INVOKABLE virtual void start();
    Q_INVOKABLE virtual void close();
    bool started() const { return m_started; }

    // One load; completes when it has ended (or was overtaken). Never throws.
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();
    // Forgets the reply (its query no longer holds): the placeholder or the error view shows
    // until the next reply.
    Q_INVOKABLE void drop();

signals:
    void replyChanged();
    void errorChanged();
    void stateChanged();
    void loadingChanged();

protected:
    // The query of a load.
    virtual QVariantMap query() const { return m_query ? m_query() : QVariantMap(); }
    // What one load asks for: a GET of the endpoint with the query unless a page needs more
    // (several calls joined into one reply). It must not touch the controller after an await.
    virtual QCoro::Task<QVariantMap> fetch(QVariantMap query);
    // Reads a reply that became the page's (derived values); runs before replyChanged.
    virtual void onReply(const QVariantMap &reply) { Q_UNUSED(reply); }
    // The area logged for detached loads.
    virtual QString area() const { return m_endpoint; }

private:
    void setReply(std::optional<QVariantMap> reply);
    void setError(std::optional<ApiException> error);
    void setLoading(bool on);

    QString m_endpoint;
    std::function<QVariantMap()> m_query;
    std::optional<QVariantMap> m_reply;
    std::optional<ApiException> m_error;
    bool m_loading = false;
    bool m_followsBus = true;
    bool m_started = false;
    qint64 m_generation = 0;
    DataSync::Subscription m_subscription;
    QMetaObject::Connection m_backOnline;
};
