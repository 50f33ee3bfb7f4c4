#pragma once

#include "core/data/paged_controller.h"
#include "features/notifications/notification_router.h"

#include <QMetaObject>
#include <QTimer>
#include <QVariant>

#include <functional>

// An entry of the inbox ("id", "type", "level", "title", "body", "image", "created", "read",
// "data": what it opens, for the notification router).
struct Notification
{
    static Notification fromJson(const QVariantMap &m);
    qint64 id = 0;
    QString rowKey; // the id as the list keys its rows
    QString type;
    QString level;
    QString title;
    QString body;
    QVariant image;   // as sent
    QVariant created; // as sent
    bool read = false;
    NotificationTarget target; // "data"
};

// A "notifications_read" request: some entries or all of them, read or deleted.
struct NotificationsRead
{
    static NotificationsRead one(qint64 id, bool remove) { return {{id}, false, remove}; }
    static NotificationsRead every(bool remove) { return {{}, true, remove}; }
    // Numbers go as numbers.
    QVariantMap toJson() const;
    QList<qint64> ids;
    bool all = false;
    bool remove = false;
};

// The notifications inbox ("notifications_list", 30 a page, rows by "id"). A first page
// sets the push service's unread counter; the inbox reloads a moment after the push
// service's change counter last moved. Opening, deleting, marking all and clearing all edit
// the loaded rows at once, move the counter at once, and post "notifications_read"; the
// answer of that post sets the counter to the service's figure. An answer (page or post)
// asked for before a later change here leaves the counter alone, and a page keeps the rows'
// later changes. Posts that end after the controller is gone change nothing.
// Display roles: nid, icon, tone, title, body, picture, time, unread, hasTarget, day, and
// `header` (the day label when it differs from the row before, else "").
class NotificationsController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NotificationsController is scoped: NotificationsController.scoped()")
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList filters READ filters CONSTANT)
public:
    static constexpr int kBumpDelayMs = 400;

    explicit NotificationsController(QObject *parent = nullptr);
    ~NotificationsController() override;

    // The registered controller, created (and started) on first use.
    static NotificationsController *scoped();

    QString filter() const { return m_filter; }
    static QStringList filters();
    // Sets the filter, empties the list and reloads when it differs.
    Q_INVOKABLE void setFilter(const QString &value);

    // Start hook of the base plus the push service's change counter; close hook ends both.
    void start() override;
    void close() override;

    void setBumpDelayMs(int ms) { m_bumpTimer.setInterval(ms); }

    // A tap on an entry: marks it read (the post is not awaited) and opens its target.
    void open(const Notification &entry);
    // A swipe: the row goes at once, then "delete one" is awaited.
    QCoro::Task<void> removeTask(Notification entry);
    // Every loaded row read and the counter at 0, then "mark all read"; the unread filter
    // reloads after the answer.
    QCoro::Task<void> markAllTask();
    // After the question: the list empty and the counter at 0, "delete all", then page 1.
    QCoro::Task<void> clearAllTask();
    // POST "notifications_read"; the answer's `unread` becomes the counter. A failure shows
    // a toast. Never throws.
    QCoro::Task<void> _post(NotificationsRead request);

    // QML entry points by row; they never throw.
    Q_INVOKABLE void openAt(int row);
    Q_INVOKABLE void removeAt(int row);
    // Removes the entry with that id wherever it stands now (a swipe's row may have moved
    // while it shrank away); nothing when it is no longer listed.
    Q_INVOKABLE void removeId(qint64 id);
    Q_INVOKABLE void markAll();
    Q_INVOKABLE void clearAll();

    // What opens a target (the notification router; tests record instead).
    std::function<void(NotificationTarget)> opener;

    // The `unread` figure of an answer (a number or a numeric text; 0 otherwise).
    static int unreadOf(const QVariantMap &answer);

    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void filterChanged();

protected:
    QVariantMap query() const override;
    void onPayload(const QVariantMap &answer, bool reset) override;
    quint64 requestStamp() const override;
    QList<QByteArray> viewRoleNames() const override;
    QVariantList rowView(const QVariantMap &record) const override;

private:
    void lowerUnread();
    int headerRole() const;
    int dayRole() const;
    void touchHeaders(int first, int last);

    QString m_filter = QStringLiteral("all");
    QTimer m_bumpTimer;
    QMetaObject::Connection m_bumpConnection;
};
