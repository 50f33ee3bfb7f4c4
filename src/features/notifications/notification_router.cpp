/*
 * Waits for a stored token and a mounted shell, then maps a notification's kind to a screen.
 * NotificationTarget::fromJson reduces the raw data to a kind, a whole-number id and an address;
 * open polls and then branches on the kind, switching the shell's section, pushing a page or
 * opening an address. openStore asks the server for the download address and falls back to the
 * inbox. The length of the wait sits in two file-level values shared by all calls.
 */
#include "features/notifications/notification_router.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/utils/min_wait.h"
#include "features/shell/shell_controller.h"

#include <QRegularExpression>
#include <QUrl>

#include <chrono>

namespace {
int g_stepMs = 250;
int g_tries = 40;

bool appReady()
{
    return !AppStorage::token().isEmpty() && AppNav::shellMounted();
}

// Drops the page's result, turning the task into one without a value for runDetached.
QCoro::Task<void> discard(QCoro::Task<QVariant> t)
{
    co_await std::move(t);
}

// Pushes on the shell's navigator without waiting for the page to close.
void push(const QString &path, const QVariant &args = {})
{
    runDetached(discard(AppNav::to(path, args)), QStringLiteral("notification"));
}

void goSection(const QString &path, const QVariant &args = {})
{
    if (ShellController *shell = ShellController::find())
        shell->go(path, args);
}

QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

// The link rule for addresses that come with a notification: http or https with a host.
bool webLink(const QString &address)
{
    const QUrl u(address, QUrl::TolerantMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !u.host().isEmpty();
}

// The desktop download page of a "ping" answer ("" when there is none).
QString downloadUrl(const QVariantMap &ping)
{
    const QVariantMap mac = JsonRead::mapv(JsonRead::mapv(ping, QStringLiteral("updates")), QStringLiteral("mac"));
    return JsonRead::str(mac, QStringLiteral("url"));
}
} // namespace

NotificationRouter &NotificationRouter::I()
{
    static auto *instance = new NotificationRouter();
    return *instance;
}

NotificationRouter *NotificationRouter::create(QQmlEngine *, QJSEngine *)
{
    // QML gets the same object that C++ reaches through I(), so it must stay under C++ ownership:
    // the engine must not delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void NotificationRouter::setWait(int stepMs, int tries)
{
    g_stepMs = stepMs;
    g_tries = tries;
}

NotificationTarget NotificationTarget::fromJson(const QVariantMap &data)
{
    NotificationTarget t;
    t.none = data.isEmpty();
    // The presence of "go" decides, not its content: with an empty "go" and a filled "route" the
    // kind is empty.
    t.kind = textOf(data.value(data.contains(QStringLiteral("go")) ? QStringLiteral("go") : QStringLiteral("route")));
    t.url = textOf(data.value(QStringLiteral("url")));
    const QVariant v = data.value(QStringLiteral("id"));
    if (!v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Bool)
        return t;
    // The id is checked as text, so 12, "12" and " 12 " all give 12, while "12.5" and "1e3" leave
    // it at 0.
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    const QString text = v.toString();
    if (!whole.match(text).hasMatch())
        return t;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // The pattern sets no limit on length: twenty nines match but overflow qint64, so ok is false
    // and the id becomes 0.
    t.id = ok ? n : 0;
    return t;
}

QCoro::Task<void> NotificationRouter::open(NotificationTarget target)
{
    // An app that is ready goes on without a pause; otherwise the defaults allow 40 pauses of 250
    // ms, about 10 seconds.
    for (int i = 0; i < g_tries && !appReady(); ++i)
        co_await MinWait::pause(g_stepMs);
    // The loop may also have ended because the tries ran out. Only the token is tested again, so
    // the shell lookups below must allow for null.
    if (AppStorage::token().isEmpty())
        co_return;

    const QString &kind = target.kind;
    const qint64 id = target.id;
    if (kind == QLatin1String("repair")) {
        // fromJson gives 0 for a missing or unreadable id, and without a record there is no page
        // to show.
        if (id <= 0)
            co_return;
        if (ShellController *shell = ShellController::find())
            shell->setSection(QStringLiteral("/repairs"));
        push(Routes::RepairDetail, id);
    } else if (kind == QLatin1String("trading")) {
        if (id <= 0)
            co_return;
        push(Routes::TradingDetail, id);
    } else if (kind == QLatin1String("part")) {
        goSection(QStringLiteral("/products"), QStringLiteral("parts"));
    } else if (kind == QLatin1String("expenses")) {
        goSection(QStringLiteral("/expenses"));
    } else if (kind == QLatin1String("reports")) {
        goSection(QStringLiteral("/reports"));
    } else if (kind == QLatin1String("profile")) {
        push(QStringLiteral("/settings/profile"));
    } else if (kind == QLatin1String("url")) {
        // Links from the service open without a click: http or https with a host only.
        const QString &url = target.url;
        if (webLink(url))
            co_await Launch::serviceUrl(url);
    } else if (kind == QLatin1String("update")) {
        co_await openStore();
    } else {
        push(Routes::Notifications);
    }
}

QCoro::Task<void> NotificationRouter::openStore()
{
    const QString endpoint = QStringLiteral("ping");
    QString url;
    try {
        url = downloadUrl(co_await ApiClient::I().get(endpoint));
    } catch (...) {
        // A failed request and an answer without an address both leave url empty, which webLink
        // refuses, so both end at the inbox.
        url.clear();
    }
    // Only the desktop download page; the phone stores never open here.
    if (webLink(url)) {
        co_await Launch::serviceUrl(url);
        co_return;
    }
    push(Routes::Notifications);
}
