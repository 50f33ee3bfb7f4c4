#include "features/update/splash_controller.h"

#include "core/nav/app_nav.h"
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/secrets_wait.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/widgets/toast.h"
#include "features/update/maintenance_page.h"
#include "features/update/time_limit.h"
#include "features/update/update_check.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>

namespace {
int g_minDisplayMs = 1100;
int g_pingLimitMs = 6000;

QElapsedTimer &monotonic()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

QString pingEndpoint() { return QStringLiteral("ping"); }
} // namespace

SplashController::SplashController(QObject *parent) : QObject(parent) {}

int SplashController::minDisplayMs() { return g_minDisplayMs; }
int SplashController::pingLimitMs() { return g_pingLimitMs; }

void SplashController::setTimings(int minDisplayMs, int pingLimitMs)
{
    g_minDisplayMs = minDisplayMs;
    g_pingLimitMs = pingLimitMs;
}

void SplashController::start()
{
    if (m_started)
        return;
    runDetached(run(), QStringLiteral("splash"));
}

void SplashController::finish(const QString &route)
{
    m_decision = route;
    emit decided(route);
}

QCoro::Task<void> SplashController::waitMinimum(qint64 startedNs)
{
    // Coarse timers may fire a little early, and whole milliseconds hide up to one more:
    // wait in nanoseconds until the time has really passed.
    const qint64 endNs = startedNs + qint64(g_minDisplayMs) * 1'000'000;
    for (qint64 leftNs = endNs - monotonic().nsecsElapsed(); leftNs > 0; leftNs = endNs - monotonic().nsecsElapsed())
        co_await MinWait::pause(int(leftNs / 1'000'000 + 1));
}

QCoro::Task<void> SplashController::run()
{
    if (m_started)
        co_return;
    m_started = true;
    QPointer<SplashController> self(this);
    const qint64 started = monotonic().nsecsElapsed();
    m_entry = AppNav::currentId();
    const int entry = m_entry;
    auto onScreen = [self, entry] { return self && AppNav::currentId() == entry; };

    // 1. Ping, within its own limit; any failure is passed over.
    std::optional<QVariantMap> ping;
    try {
        const QString ep = pingEndpoint();
        ping = co_await withTimeLimit(ApiClient::I().get(ep), g_pingLimitMs);
    } catch (...) {
        ping.reset();
    }
    if (!self)
        co_return;
    if (ping) {
        if (const auto block = MaintenancePage::fromPing(*ping)) {
            co_await waitMinimum(started);
            if (!onScreen())
                co_return;
            MaintenancePage::open(block);
            finish(QStringLiteral("/maintenance"));
            co_return;
        }
        const VersionPing versions = VersionPing::fromJson(*ping);
        if (const auto update = UpdateCheck::required(versions)) {
            co_await waitMinimum(started);
            if (!onScreen())
                co_return;
            AppNav::replaceAll(QStringLiteral("/update"), update->routeArgs());
            finish(QStringLiteral("/update"));
            co_return;
        }
        UpdateCheck::I().offer(versions);
    }

    // 2. The first screen, once the credential store has answered (a locked one waits for
    // its unlock prompt while the splash shows), for a bounded time: past it, signed out.
    const bool storeAnswered = co_await SecretsWait::inTime();
    if (!self)
        co_return;
    QString route;
    if (!storeAnswered) {
        route = QStringLiteral("/login");
    } else if (AppStorage::token().isEmpty()) {
        route = QStringLiteral("/login");
    } else {
        try {
            co_await SessionService::I().refreshMe();
            route = SessionService::I().homeRoute();
        } catch (const ApiException &e) {
            if (e.isMaintenance()) {
                // The client's maintenance hook has opened the maintenance screen.
                if (self)
                    finish(QStringLiteral("-"));
                co_return;
            }
            if (e.status == 401) {
                route = QStringLiteral("/login");
            } else {
                // Offline start: the last known profile opens the shell.
                const auto stored = AppStorage::profile();
                route = stored && !stored->isEmpty() ? SessionService::I().homeRoute() : QStringLiteral("/login");
            }
        }
    }
    if (!self)
        co_return;

    // 3. Not before the minimum display time, and only while the splash is shown.
    co_await waitMinimum(started);
    if (!onScreen())
        co_return;
    AppNav::replaceAll(route);
    if (!storeAnswered)
        Toast::I().info(AppTranslations::I().tr(QStringLiteral("auth.store_silent")));
    finish(route);
}
