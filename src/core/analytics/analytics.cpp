/*
 * Turns navigation signals into screen views: one observer, a child of NavState, takes the route
 * path and sends it over the analytics channel in a detached task. install creates the observer
 * only when messaging is ready, so an earlier call has no effect and has to be repeated. The
 * observer is held by a guarded pointer, which empties itself if NavState deletes it.
 */
#include "core/analytics/analytics.h"

#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/push/push_service.h"
#include "core/utils/detached.h"

namespace {
QPointer<AnalyticsObserver> &observer()
{
    static QPointer<AnalyticsObserver> o;
    return o;
}

QVariantMap screenArgs(const QString &name)
{
    return {{QStringLiteral("screen_name"), name}, {QStringLiteral("screen_class"), name}};
}
} // namespace

AnalyticsObserver::AnalyticsObserver(QObject *parent) : QObject(parent)
{
    auto &nav = NavState::I();
    connect(&nav, &NavState::rootPushed, this, [this](const QVariantMap &e) { report(e); });
    connect(&nav, &NavState::rootReplaced, this, [this](const QVariantMap &e) { report(e); });
    connect(&nav, &NavState::shellPushed, this, [this](const QVariantMap &e) { report(e); });
    connect(&nav, &NavState::shellReplaced, this, [this](const QVariantMap &e) { report(e); });
    // After a pop the visible page is the one beneath, so its path is read from NavState and not
    // from the signal's arguments.
    connect(&nav, &NavState::rootPopped, this, [this](int, const QVariantMap &) {
        report({{QStringLiteral("path"), NavState::I().current()}});
    });
    connect(&nav, &NavState::shellPopped, this, [this](int, const QVariantMap &) {
        report({{QStringLiteral("path"), NavState::I().shellCurrent()}});
    });
}

void AnalyticsObserver::report(const QVariantMap &entry)
{
    const QString name = entry.value(QStringLiteral("path")).toString();
    if (name.isEmpty())
        return;
    // Recorded before sending, so a path is listed even when the channel fails.
    m_reported.append(name);
    runDetached(Analytics::screenView(name), QStringLiteral("analytics"));
}

bool Analytics::ready() { return PushService::I().messagingReady(); }

QList<QObject *> Analytics::observers()
{
    if (!ready())
        return {};
    install();
    if (!observer())
        return {};
    return {observer().data()};
}

void Analytics::install()
{
    if (!ready() || observer())
        return;
    observer() = new AnalyticsObserver(&NavState::I());
}

// The name is taken by value because the detached task can outlive the caller's string.
QCoro::Task<void> Analytics::screenView(QString name)
{
    const QString ch = QString::fromLatin1(Channels::Analytics);
    const QString method = QStringLiteral("logScreenView");
    const QVariantMap args = screenArgs(name);
    try {
        co_await ChannelRegistry::I().invoke(ch, method, args);
    } catch (...) {
        // Analytics never disturbs anything.
    }
}

void Analytics::resetForTests()
{
    // Deleting the observer also disconnects it from NavState; the next install starts with an
    // empty list of reported paths.
    delete observer().data();
    observer().clear();
}
