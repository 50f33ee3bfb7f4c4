/*
 * Keeps the inbox rows and the unread counter in step with the service while the user acts on
 * them. Rows stay raw records in the paged base; rowView turns a record into display values, and
 * data() works out the day header on demand from the row above. Actions edit rows and counter
 * first and then go through _post, whose answer replaces the guessed count. A count from the
 * service is handed on with a stamp taken before its request. Coroutines that touch the controller
 * after an await hold a QPointer and stop when it is gone.
 */
#include "features/notifications/notifications_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/notifications/notification_router.h"
#include "features/notifications/notification_rules.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace {
const QString kArea = QStringLiteral("notifications");
const QString kRead = QStringLiteral("notifications_read");

// The view roles, in order; `header` is worked out from the row before.
enum View { Nid, Icon, Tone, Title, Body, Picture, Time, Unread, HasTarget, Day, Header, ViewCount };

QString t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

// `all` wins over `ids`, and a missing "delete" means mark as read: every(true) gives {"all": 1,
// "delete": 1}, one(7, false) gives {"ids": [7]}.
QVariantMap NotificationsRead::toJson() const
{
    QVariantMap body;
    if (all) {
        body.insert(QStringLiteral("all"), 1);
    } else {
        QVariantList list;
        for (qint64 id : ids)
            list.append(id);
        body.insert(QStringLiteral("ids"), list);
    }
    if (remove)
        body.insert(QStringLiteral("delete"), 1);
    return body;
}

Notification Notification::fromJson(const QVariantMap &m)
{
    Notification n;
    n.id = JsonRead::intv(m, QStringLiteral("id"));
    // The raw id as text, which patchById and removeById take; the number in n.id is what the post
    // sends.
    n.rowKey = m.value(QStringLiteral("id")).toString();
    n.type = JsonRead::str(m, QStringLiteral("type"));
    n.level = JsonRead::str(m, QStringLiteral("level"));
    n.title = JsonRead::str(m, QStringLiteral("title"));
    n.body = JsonRead::str(m, QStringLiteral("body"));
    n.image = m.value(QStringLiteral("image"));
    n.created = m.value(QStringLiteral("created"));
    n.read = JsonRead::boolv(m, QStringLiteral("read"));
    n.target = NotificationTarget::fromJson(JsonRead::mapv(m, QStringLiteral("data")));
    return n;
}

NotificationsController::NotificationsController(QObject *parent)
    : PagedController(QStringLiteral("notifications_list"), 30, QStringLiteral("id"), parent)
{
    MinWait::setUp(m_bumpTimer, kBumpDelayMs);
    connect(&m_bumpTimer, &QTimer::timeout, this, [this] { load(); });
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &NotificationsController::refreshViews);
    // A row's header depends on the row before it.
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { touchHeaders(first, last + 1); });
    // After a removal only the row that moved up to `first` has a new neighbour above: with rows 3
    // to 5 gone, the old row 6 stands at 3 and may need a header.
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { touchHeaders(first, first); });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &roles) {
                // touchHeaders itself emits dataChanged with just the header role; without this
                // test the handler would call itself without end. The range runs one row further
                // because the row below compares its day with the changed one.
                if (roles != QList<int>{headerRole()})
                    touchHeaders(a.row(), b.row() + 1);
            });
    opener = [](NotificationTarget target) { runDetached(NotificationRouter::open(std::move(target)), kArea); };
}

NotificationsController::~NotificationsController()
{
    // Inside a destructor the call resolves to this class's close(), so the timer and the
    // connection end while both members still exist.
    close();
}

NotificationsController *NotificationsController::scoped()
{
    return Scoped::put<NotificationsController>([] {
        auto *c = new NotificationsController();
        c->start();
        return c;
    });
}

QStringList NotificationsController::filters()
{
    return {QStringLiteral("all"),   QStringLiteral("unread"),  QStringLiteral("repairs"), QStringLiteral("stock"),
            QStringLiteral("sales"), QStringLiteral("account"), QStringLiteral("system")};
}

void NotificationsController::start()
{
    PagedController::start();
    // The test keeps a second start() from connecting twice. Each bump restarts the running timer,
    // so a burst of bumps ends in one load after the last of them.
    if (!m_bumpConnection)
        m_bumpConnection = connect(&PushService::I(), &PushService::bumpChanged, this, [this] { m_bumpTimer.start(); });
}

void NotificationsController::close()
{
    if (m_bumpConnection)
        disconnect(m_bumpConnection);
    // An empty handle lets a later start() connect again.
    m_bumpConnection = {};
    m_bumpTimer.stop();
    PagedController::close();
}

void NotificationsController::setFilter(const QString &value)
{
    if (value == m_filter)
        return;
    m_filter = value;
    emit filterChanged();
    // Emptied before the load, so rows of the old filter do not stand under the new one while the
    // answer is awaited.
    replaceItems({});
    load();
}

QVariantMap NotificationsController::query() const
{
    return {{QStringLiteral("filter"), m_filter}};
}

int NotificationsController::unreadOf(const QVariantMap &answer)
{
    const QVariant v = answer.value(QStringLiteral("unread"));
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(n) && n > 0 ? int(n) : 0;
}

void NotificationsController::onPayload(const QVariantMap &answer, bool reset)
{
    if (reset)
        PushService::I().setServiceUnread(unreadOf(answer), payloadStamp());
}

quint64 NotificationsController::requestStamp() const
{
    return PushService::I().unreadStamp();
}

// --- rows ---

QList<QByteArray> NotificationsController::viewRoleNames() const
{
    // The order must match the View enum: headerRole and dayRole add its values to FirstViewRole,
    // and rowView fills its list by the same values.
    return {"nid", "icon", "tone", "title", "body", "picture", "time", "unread", "hasTarget", "day", "header"};
}

QVariantList NotificationsController::rowView(const QVariantMap &record) const
{
    const Notification n = Notification::fromJson(record);
    QVariantList v(ViewCount);
    v[Nid] = n.id;
    v[Icon] = NotificationRules::notifIcon(n.type);
    v[Tone] = NotificationRules::tone(n.level);
    v[Title] = n.title;
    v[Body] = n.body.trimmed();
    v[Picture] = NotificationRules::picture(n.image);
    v[Time] = Fmt::relative(n.created);
    v[Unread] = !n.read;
    v[HasTarget] = !n.target.none;
    v[Day] = NotificationRules::dayLabel(n.created, Clock::now());
    // Left empty because a record does not know the row above it; data() answers this role
    // instead.
    v[Header] = QString();
    return v;
}

int NotificationsController::headerRole() const { return int(FirstViewRole) + int(Header); }
int NotificationsController::dayRole() const { return int(FirstViewRole) + int(Day); }

// The header is computed at each read, so it follows inserts and removals without stored state.
// Rows with days A, A, B answer A, "", B.
QVariant NotificationsController::data(const QModelIndex &index, int role) const
{
    if (role != headerRole())
        return PagedController::data(index, role);
    const int row = index.row();
    if (row < 0 || row >= count())
        return {};
    const QString day = PagedController::data(index, dayRole()).toString();
    if (row == 0)
        return day;
    return PagedController::data(this->index(row - 1), dayRole()).toString() == day ? QString() : day;
}

// Callers may pass a range that runs past the end. With 10 rows, an insert at 8 to 9 asks for 8 to
// 10 and is cut to 8 to 9; removing the last row leaves `first` beyond the end, and nothing is
// emitted.
void NotificationsController::touchHeaders(int first, int last)
{
    first = std::max(0, first);
    last = std::min(count() - 1, last);
    if (first <= last)
        emit dataChanged(index(first), index(last), {headerRole()});
}

// --- actions ---

void NotificationsController::lowerUnread()
{
    PushService &push = PushService::I();
    if (push.unread() > 0)
        push.setUnread(push.unread() - 1);
}

void NotificationsController::open(const Notification &entry)
{
    if (!entry.read) {
        patchById(entry.rowKey, {{QStringLiteral("read"), true}});
        // Done before _post takes its stamp, so the answer counts as newer than this change. An
        // entry already read skips the whole block, or it would lower the counter twice.
        lowerUnread();
        runDetached(_post(NotificationsRead::one(entry.id, false)), kArea);
    }
    if (!entry.target.none && opener)
        opener(entry.target);
}

// Nothing after the await uses the controller, so no QPointer is needed here.
QCoro::Task<void> NotificationsController::removeTask(Notification entry)
{
    removeById(entry.rowKey);
    // The total may already be 0, and it must not turn negative.
    setTotal(std::max(0, total() - 1));
    if (!entry.read)
        lowerUnread();
    co_await _post(NotificationsRead::one(entry.id, true));
}

QCoro::Task<void> NotificationsController::markAllTask()
{
    QPointer<NotificationsController> self(this);
    // Collected first and patched in a second loop, so the rows are not edited while items() is
    // being walked.
    QList<Notification> unread;
    for (const QVariantMap &r : items()) {
        const Notification n = Notification::fromJson(r);
        if (!n.read)
            unread.append(n);
    }
    for (const Notification &n : std::as_const(unread))
        patchById(n.rowKey, {{QStringLiteral("read"), true}});
    PushService::I().setUnread(0);
    co_await _post(NotificationsRead::every(false));
    if (!self)
        co_return;
    // Under this filter the rows just marked no longer belong in the list. The reload also follows
    // a failed post, since _post shows the failure and does not throw.
    if (m_filter == QLatin1String("unread"))
        co_await loadTask();
}

QCoro::Task<void> NotificationsController::clearAllTask()
{
    QPointer<NotificationsController> self(this);
    const QString title = t("notif.clear_all");
    const bool yes = co_await SheetHost::I().confirm(title, true, title, t("notif.clear_all_q"));
    // The controller can go away while the question is open, so it is checked before any member is
    // used.
    if (!self || !yes)
        co_return;
    replaceItems({});
    setTotal(0);
    PushService::I().setUnread(0);
    co_await _post(NotificationsRead::every(true));
    if (!self)
        co_return;
    // Runs after a failed post too, which brings back the entries the service still has.
    co_await loadTask();
}

QCoro::Task<void> NotificationsController::_post(NotificationsRead request)
{
    QPointer<NotificationsController> self(this);
    // Must be read before the request goes out; read after the answer, it would hide counter
    // changes made during the wait.
    const quint64 askedAt = PushService::I().unreadStamp();
    std::optional<int> unread;
    std::exception_ptr failure;
    try {
        unread = unreadOf(co_await ApiClient::I().post(kRead, request.toJson()));
    } catch (...) {
        // Kept until the check below, so a controller that is gone shows no toast.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        Toast::I().error(failure);
    else if (unread)
        PushService::I().setServiceUnread(*unread, askedAt);
}

void NotificationsController::openAt(int row)
{
    if (row >= 0 && row < count())
        open(Notification::fromJson(items().at(row)));
}

void NotificationsController::removeAt(int row)
{
    if (row >= 0 && row < count())
        runDetached(removeTask(Notification::fromJson(items().at(row))), kArea);
}

void NotificationsController::removeId(qint64 id)
{
    // Rows are keyed by text, so 42 is looked up as "42".
    const int row = indexOfId(QString::number(id));
    if (row >= 0)
        removeAt(row);
}

void NotificationsController::markAll() { runDetached(markAllTask(), kArea); }

void NotificationsController::clearAll() { runDetached(clearAllTask(), kArea); }
