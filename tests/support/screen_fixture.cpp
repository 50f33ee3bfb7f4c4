/*
 * Prepares the program's process-wide singletons around a local service, then opens QML windows
 * against them. Tests of single pages go through start(), reset() and open(); tests of the whole
 * program go through startDemo(), resetShell(), openShell() and closeShell(). Session, language,
 * navigation and sheet presenter outlive a window, so what one test leaves in them is seen by the
 * next unless it is reset.
 */
#include "support/screen_fixture.h"

#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/test_env.h"

#include <QDebug>
#include <QtTest/QTest>

#include <algorithm>

bool ScreenFixture::start()
{
    // The test environment comes first, before the store and the cache are opened. The service's
    // base address is read only after the service has started.
    TestEnv::init();
    awaitTask(AppStorage::init());
    awaitTask(ApiCache::init());
    ThemeService::registerFonts();
    if (!service.start())
        return false;
    AppConfig::setServiceBase(service.base());
    return true;
}

void ScreenFixture::reset()
{
    service.clearScripts();
    service.requests.clear();
    AppConfig::setServiceBase(service.base());
    // Assigns a fresh default object, so time limits shortened by an earlier test do not carry
    // over.
    ApiClient::I().timeouts = ApiClient::Timeouts();
    AppTranslations::I().setLanguage(QStringLiteral("en"));
    SheetHost::I().setPresenter(nullptr);
    NavState::I().resetForTests();
}

// An empty list is ready at once. Tasks still unfinished after the second are dropped as well,
// without a failure being reported.
void ScreenFixture::finish(std::vector<QCoro::Task<void>> &tasks)
{
    (void)QTest::qWaitFor(
        [&tasks] { return std::all_of(tasks.begin(), tasks.end(), [](const auto &t) { return t.isReady(); }); },
        1000);
    tasks.clear();
}

// Has the shape of a login answer: openShell() hands the real answer of "auth_login" to the same
// SessionService::save() that signIn() uses with this map.
QVariantMap ScreenFixture::profile(const QString &role, const QVariantMap &permissions)
{
    return {{"token", "tok"},
            {"user", QVariantMap{{"id", 1}, {"name", "Sam"}, {"role", role}}},
            {"store", QVariantMap{{"id", 1}, {"name", "Demo"}, {"currency", "USD"}}},
            {"permissions", permissions}};
}

void ScreenFixture::signIn(const QString &role, const QVariantMap &permissions)
{
    signIn(profile(role, permissions));
}

void ScreenFixture::signIn(const QVariantMap &profile) { awaitTask(SessionService::I().save(profile)); }

void ScreenFixture::signOut() { awaitTask(AppStorage::clearSession()); }

// Layers are bits to be combined, so Sheets | Scope is 5. Scope has an effect only with a type,
// since it wraps the page. Later siblings are drawn above earlier ones, which is why the page
// comes first, then the sheets, then the toasts.
QByteArray ScreenFixture::host(const QByteArray &type, const QByteArray &props, int layers)
{
    QByteArray page;
    if (!type.isEmpty()) {
        page = type + " { anchors.fill: parent; " + props + " }\n";
        if (layers & Scope)
            page = "SectionScope {\n anchors.fill: parent\n " + page + "}\n";
    }
    return "import QtQuick\nimport Morvelta\n"
           "Rectangle {\n"
           " id: root\n"
           " property var args\n"
           " color: AppColors.canvas\n"
           " LayoutMirroring.enabled: AppTranslations.rtl\n"
           " LayoutMirroring.childrenInherit: true\n "
        + page + (layers & Sheets ? " SheetLayer {}\n" : "") + (layers & Toasts ? " ToastOverlay {}\n" : "") + "}\n";
}

std::unique_ptr<QmlHarness> ScreenFixture::open(const QByteArray &qml, QSize size, const QString &language,
                                                const QVariantMap &initialProperties)
{
    // Set before the window exists, so the first evaluation of texts and mirroring already uses
    // this language.
    AppTranslations::I().setLanguage(language);
    auto h = std::make_unique<QmlHarness>(size);
    if (!h->loadInline(qml, initialProperties)) {
        qWarning().noquote() << h->errors();
        return nullptr;
    }
    return h;
}

std::unique_ptr<QmlHarness> ScreenFixture::openApp(QSize size, const QString &language)
{
    AppTranslations::I().setLanguage(language);
    auto h = std::make_unique<QmlHarness>(size);
    if (!h->loadModuleFile(QStringLiteral("app/qml/MorveltaApp.qml"))) {
        qWarning().noquote() << h->errors();
        return nullptr;
    }
    return h;
}

bool ScreenFixture::startDemo(int tickets)
{
    if (!start())
        return false;
    // The demo data is installed before the session starts, so requests made from then on find
    // their answers.
    DemoData::install(service, tickets);
    awaitTask(SessionService::I().init());
    Motion::I().setEnabled(false);
    NetStatus::setRegistered(true);
    SplashController::setTimings(60000, 1000);
    return true;
}

// Leaves the service's scripts and recorded requests alone, unlike reset(), so the demo data
// installed once by startDemo() stays in place for each test.
void ScreenFixture::resetShell()
{
    NavState::I().resetForTests();
    NavState::I().setShellWait(10, 50);
    Scoped::clear();
    SheetHost::I().setPresenter(nullptr);
}

// The session is saved before the window opens and stays saved when a later step fails and null is
// returned. closeShell() accepts that null pointer and still clears the session.
std::unique_ptr<QmlHarness> ScreenFixture::openShell(const QString &email, const QString &language, QSize size,
                                                     bool activate, const std::function<void(QVariantMap &)> &amend)
{
    QVariantMap answer = awaitTask(ApiClient::I().post(
        QStringLiteral("auth_login"),
        {{"email", email}, {"password", "demo1234"}, {"device_name", "test"}}));
    // Changes the answer before it is saved, so the program sees the amended role or permissions
    // from its first screen on.
    if (amend)
        amend(answer);
    awaitTask(SessionService::I().save(answer));
    auto h = openApp(size, language);
    if (!h)
        return nullptr;
    if (activate) {
        h->view().requestActivate();
        if (!QTest::qWaitForWindowActive(&h->view()))
            return nullptr;
    }
    // Goes straight to the shell's route; the shell mounts while events run, hence the wait of up
    // to five seconds.
    AppNav::replaceAll(QStringLiteral("/app"));
    if (!QTest::qWaitFor([] { return NavState::I().shellMounted(); }, 5000)) {
        qWarning("the shell did not mount");
        return nullptr;
    }
    return h;
}

void ScreenFixture::closeShell(std::unique_ptr<QmlHarness> &h)
{
    // The window goes first, so its items are gone before the scoped controllers they may use are
    // cleared.
    h.reset();
    Scoped::clear();
    awaitTask(AppStorage::clearSession());
    SessionService::I().resetForTests();
    AppTranslations::I().setLanguage(QStringLiteral("en"));
}
