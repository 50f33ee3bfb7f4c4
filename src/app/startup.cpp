/*
 * Runs start-up as a detached coroutine: main keeps the engine and window, installs the error
 * hooks, then awaits the default steps one by one. The steps reach the engine and window through
 * guarded globals, which turn null if either is destroyed while a step waits. The first step that
 * throws ends the sequence and leaves its reason in AppErrors; main then shows the root screen if
 * that had not happened yet. preloadRoot may run before all this, and showRoot discards what it
 * prepared.
 */
#include "app/startup.h"

#include "app/app_errors.h"
#include "core/widgets/action_gate.h"
#include "core/utils/error_log.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/theme/theme_service.h"
#include "core/analytics/analytics.h"
#include "core/api/api_cache.h"
#include "core/net/net_status.h"
#include "core/platform/channels.h"
#include "core/push/push_service.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/load_errors.h"
#include "features/notifications/notification_router.h"
#include "features/settings/branches_page.h"
#include "features/shell/more_actions.h"
#include "features/update/maintenance_page.h"
#include "features/update/update_check.h"
#include "core/api/api_client.h"

#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTimer>

#include <exception>

namespace {
QPointer<QQmlEngine> g_engine;
QPointer<QQuickWindow> g_window;
// The root screen and the first page, compiling ahead (preloadRoot) until the root is shown.
QList<QPointer<QQmlComponent>> g_preloads;

// Shared by preloadRoot and showRoot: the compiled result is only reused when both load the same
// URL.
const QUrl &rootUrl()
{
    static const QUrl url(QStringLiteral("qrc:/qt/qml/Morvelta/app/qml/MorveltaApp.qml"));
    return url;
}

[[noreturn]] void onTerminate()
{
    // Logged first, because abort ends the process without unwinding or running static
    // destructors.
    ErrorLog::logError(QStringLiteral("std::terminate: ") + ErrorLog::describe(std::current_exception()));
    std::abort();
}
} // namespace

// The order carries dependencies: storage starts before "theme" reads the saved locale and before
// "cache" opens its box in the data directory, and the feature hooks are set before the root is
// shown.
QList<Startup::Step> Startup::defaultSteps()
{
    QList<Step> steps;
    steps.append({QStringLiteral("service base"), []() -> QCoro::Task<void> {
                      const QString why = AppConfig::checkBase(AppConfig::serviceBase());
                      // An empty text means the base is acceptable. Any other text becomes the
                      // exception that stops run at this first step, so storage is not even
                      // started.
                      if (!why.isEmpty())
                          throw std::runtime_error(why.toStdString());
                      co_return;
                  }});
    steps.append({QStringLiteral("storage"), []() -> QCoro::Task<void> {
                      // The credential store answers in its own time; the splash waits for it.
                      AppStorage::start();
                      co_return;
                  }});
    steps.append({QStringLiteral("theme"), []() -> QCoro::Task<void> {
                      // A saved locale outside kLanguages is ignored by setLanguage, which leaves
                      // the language as it was.
                      AppTranslations::I().setLanguage(AppStorage::locale());
                      co_await ThemeService::I().init();
                  }});
    steps.append({QStringLiteral("cache"), [] { return ApiCache::init(); }});
    steps.append({QStringLiteral("net"), []() -> QCoro::Task<void> {
                      co_await NetStatus::I().init();
                      NetStatus::setRegistered(true);
                      // While offline: whether the service answers again.
                      NetStatus::I().setProbe([]() -> QCoro::Task<bool> {
                          const RawResult r = co_await ApiClient::I().probe(QStringLiteral("ping"));
                          // Any status counts, an error status included: it shows that the service
                          // answered.
                          co_return r.status.has_value();
                      });
                  }});
    steps.append({QStringLiteral("session"), []() -> QCoro::Task<void> {
                      // A theme change restarts the interface at "/splash".
                      ThemeService::I().onRestart = [] { AppNav::replaceAll(QStringLiteral("/splash")); };
                      co_await SessionService::I().init();
                  }});
    steps.append({QStringLiteral("push"), []() -> QCoro::Task<void> {
                      // Awaited before the install below, which does nothing until messaging is
                      // ready.
                      co_await PushService::I().init();
                      Analytics::install();
                  }});
    steps.append({QStringLiteral("update check"), []() -> QCoro::Task<void> {
                      UpdateCheck::I().start();
                      co_return;
                  }});
    steps.append({QStringLiteral("feature hooks"), []() -> QCoro::Task<void> {
                      App::installFeatureHooks();
                      co_return;
                  }});
    steps.append({QStringLiteral("root"), []() -> QCoro::Task<void> {
                      ActionGate::I().install();
                      // showRoot logs a load failure instead of throwing, so this step still
                      // counts as completed and main does not show the root a second time.
                      App::showRoot(g_engine, g_window);
                      co_return;
                  }});
    return steps;
}

// The list is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the first await suspends.
QCoro::Task<QStringList> Startup::run(QList<Step> steps)
{
    QStringList done;
    for (const Step &step : steps) {
        try {
            // Both the call and the await sit inside the try, so a step may throw before or after
            // it first suspends.
            co_await step.run();
        } catch (...) {
            const QString what = QStringLiteral("start-up step \"%1\" failed").arg(step.name);
            ErrorLog::logCurrentException(what);
            AppErrors::I().setStartupFailure(what + QStringLiteral(": ") + ErrorLog::describe(std::current_exception()));
            // The names tell the caller how far it got: if "session" throws, the five names from
            // "service base" to "net" come back out of ten steps.
            co_return done;
        }
        done.append(step.name);
    }
    co_return done;
}

// Plain assignments: calling this again replaces the hooks and does not add to them.
void App::installFeatureHooks()
{
    ApiClient::I().onMaintenance = [](std::optional<QVariantMap> block) {
        // Without a block the page still opens, with nullopt in its place.
        MaintenancePage::open(block ? std::optional(MaintenanceBlock::fromJson(*block)) : std::nullopt);
    };
    PushService::I().openNotification = [](QVariantMap data) { return NotificationRouter::open(NotificationTarget::fromJson(data)); };
    MoreActions::I().branchSwitcher = [] { return showBranchSwitcher(); };
}

// Meant to be called once per engine: set_terminate replaces the handler, but a second connection
// would record and log each warning twice.
void App::installErrorHooks(QQmlEngine *engine)
{
    std::set_terminate(onTerminate);
    if (engine) {
        // The engine is also the context object, so the connection ends with it.
        QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &warnings) {
            LoadErrors::I().record(warnings);
            for (const QQmlError &w : warnings) {
                qWarning().noquote() << w.toString();
                ErrorLog::logError(w.toString());
            }
        });
    }
}

void App::preloadRoot(QQmlEngine *engine)
{
    // The list stays filled until showRoot empties it, so a repeated call before then starts
    // nothing.
    if (!engine || !g_preloads.isEmpty())
        return;
    // Set before anything compiles, since imports are resolved then. showRoot adds the path too,
    // because preloading is optional.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine keeps what a component compiled; the root's own load then waits at most
    // for the rest of it.
    const QString firstPage = AppPages::resolve(QStringLiteral("/splash")).page;
    // The engine is the parent of each component. If it is destroyed first, the guarded pointers
    // read null and the later delete in showRoot does nothing.
    for (const QUrl &url : {rootUrl(), QUrl(QStringLiteral("qrc:/qt/qml/Morvelta/") + firstPage)})
        g_preloads.append(new QQmlComponent(engine, url, QQmlComponent::Asynchronous, engine));
}

void App::showRoot(QQmlEngine *engine, QQuickWindow *window)
{
    if (!engine || !window)
        return;
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Gone once the root is made: the page's loader holds what it uses.
    const auto dropPreloads = qScopeGuard([] {
        for (const QPointer<QQmlComponent> &c : std::as_const(g_preloads))
            delete c.data();
        g_preloads.clear();
    });
    const QUrl &url = rootUrl();
    if (auto *view = qobject_cast<QQuickView *>(window)) {
        // The view keeps the root item at its own size from here on, also after a resize.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(url);
        // A qrc source loads synchronously, so the status is already final here.
        if (view->status() == QQuickView::Error) {
            for (const auto &e : view->errors())
                ErrorLog::logError(e.toString());
        }
        return;
    }
    QQmlComponent component(engine, url);
    auto *item = qobject_cast<QQuickItem *>(component.create());
    // Null when creation failed, and also when the root object is not an item.
    if (!item) {
        ErrorLog::logError(component.errorString());
        return;
    }
    // An item without a visual parent is not drawn. Its size is taken from the window once, here.
    item->setParentItem(window->contentItem());
    item->setSize(window->size());
}

void App::main(QQmlEngine *engine, QQuickWindow *window, ChannelRegistry *registry)
{
    Q_UNUSED(registry); // the registry is the process-wide ChannelRegistry::I()
    // Set before runDetached, as the steps read both globals.
    g_engine = engine;
    g_window = window;
    installErrorHooks(engine);
    // The lambda captures nothing on purpose: the closure is gone after this statement while its
    // coroutine goes on, so captures would dangle.
    runDetached(
        []() -> QCoro::Task<void> {
            const QList<Startup::Step> steps = Startup::defaultSteps();
            const QStringList done = co_await Startup::run(steps);
            // A step failed before the root was shown: show it now, with the reason in
            // place of the application, rather than an empty window.
            if (done.size() < steps.size() && !done.contains(QStringLiteral("root")))
                App::showRoot(g_engine, g_window);
        }(),
        QStringLiteral("start-up"));
}
