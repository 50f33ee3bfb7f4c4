// The start decision: pings and profile answers scripted on the loopback service lead to
// "/login", "/app", "/maintenance" or "/update"; never before the minimum display time,
// never once the splash is gone; and the real root screen showing the splash, then sign-in.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/splash/splash_controller.h"
#include "features/update/update_check.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

Q_DECLARE_METATYPE(TestReply)

namespace {
QVariantMap profile()
{
    return {{"user", QVariantMap{{"id", 1}, {"role", "admin"}}}, {"store", QVariantMap{{"name", "Fix Shop"}}}};
}

TestReply pingOk(const QVariantMap &extra = {})
{
    QVariantMap m{{"maintenance", QVariantMap{{"on", false}}},
                  {"updates", QVariantMap{{"mac", QVariantMap{{"min", "2.0.0"}, {"latest", "2.1.2"}}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return TestReply::ok(m);
}

const QVariantMap kMaintenance{{"on", true}, {"message", "Back soon"}};
const QVariantMap kNeedsUpdate{{"mac", QVariantMap{{"min", "9.0.0"}, {"url", "https://example.test/dl"}}}};

quint16 deadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

    TestService service;
    NavState &nav = NavState::I();

    void signedIn(bool withProfile)
    {
        awaitTask(AppStorage::setToken("tok:1"));
        if (withProfile) {
            awaitTask(AppStorage::setProfile(profile()));
            awaitTask(SessionService::I().init());
        }
    }

    // Runs one decision on a fresh splash route; returns the route it ended on.
    QString decide()
    {
        nav.replaceAll("/splash");
        SplashController splash;
        awaitTask(splash.run(), 10000);
        return nav.current();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
    }

    void init()
    {
        AppConfig::setServiceBase(service.base());
        service.clearScripts();
        service.requests.clear();
        nav.resetForTests();
        SessionService::I().resetForTests();
        awaitTask(AppStorage::clearSession());
        awaitTask(SessionService::I().init());
        UpdateCheck::I().resetForTests();
        SplashController::setTimings(30, 400);
    }

    void decision_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("storedProfile");
        QTest::addColumn<TestReply>("ping");
        QTest::addColumn<TestReply>("me");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("meCalls");

        const TestReply me = TestReply::ok(profile());
        const TestReply html = TestReply::raw("<html>oops</html>", "text/html", 500);
        QTest::newRow("no token") << false << false << pingOk() << me << "/login" << 0;
        QTest::newRow("signed in") << true << true << pingOk() << me << "/app" << 1;
        QTest::newRow("signed in, no stored profile") << true << false << pingOk() << me << "/app" << 1;
        QTest::newRow("refused token") << true << true << pingOk() << TestReply::refusal("unauthorized", 401)
                                       << "/login" << 1;
        QTest::newRow("server error, stored profile") << true << true << pingOk() << html << "/app" << 1;
        QTest::newRow("server error, no profile") << true << false << pingOk() << html << "/login" << 1;
        QTest::newRow("failed ping is passed over") << true << true << html << me << "/app" << 1;
        QTest::newRow("maintenance beats update")
            << true << true << pingOk({{"maintenance", kMaintenance}, {"updates", kNeedsUpdate}}) << me
            << "/maintenance" << 0;
        QTest::newRow("update even signed out") << false << false << pingOk({{"updates", kNeedsUpdate}}) << me
                                                << "/update" << 0;
        QTest::newRow("maintenance from the profile refresh")
            << true << true << pingOk() << TestReply::refusal("maintenance", 503, {{"maintenance", kMaintenance}})
            << "/maintenance" << 1;
    }

    void decision()
    {
        QFETCH(bool, token);
        QFETCH(bool, storedProfile);
        QFETCH(TestReply, ping);
        QFETCH(TestReply, me);
        QFETCH(QString, route);
        QFETCH(int, meCalls);
        if (token)
            signedIn(storedProfile);
        service.on("ping", ping);
        service.on("auth_me", me);
        QCOMPARE(decide(), route);
        QCOMPARE(service.count("auth_me"), meCalls);
        if (route == "/update") {
            const QVariantMap args = nav.entries("root").last().toMap().value("props").toMap();
            const QVariantMap routeArgs = args.contains("routeArgs") ? args.value("routeArgs").toMap()
                                                                     : args.value("args").toMap().value("routeArgs").toMap();
            QCOMPARE(routeArgs.value("min").toString(), QString("9.0.0"));
        }
        if (route == "/app")
            QCOMPARE(SessionService::I().role(), QString("admin"));
    }

    void offlineStart()
    {
        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        signedIn(true);
        QCOMPARE(decide(), QString("/app"));
        awaitTask(AppStorage::clearSession());
        SessionService::I().resetForTests();
        signedIn(false);
        QCOMPARE(decide(), QString("/login"));
    }

    void slowPingDoesNotBlockTheStart()
    {
        signedIn(true);
        service.on("ping", TestReply::stalled());
        service.on("auth_me", TestReply::ok(profile()));
        QElapsedTimer t;
        t.start();
        QCOMPARE(decide(), QString("/app"));
        // The limit's timer is coarse: it may fire a little (at most 5 %) early.
        QVERIFY2(t.elapsed() >= 380, qPrintable(QString::number(t.elapsed())));
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(service.count("auth_me"), 1);
    }

    void neverBeforeTheMinimumDisplayTime()
    {
        SplashController::setTimings(1100, 6000);
        signedIn(true);
        service.on("ping", pingOk().after(200));
        service.on("auth_me", TestReply::ok(profile()).after(100));
        QElapsedTimer t;
        t.start();
        QCOMPARE(decide(), QString("/app"));
        QVERIFY2(t.elapsed() >= 1100, qPrintable(QString::number(t.elapsed())));
    }

    void aSplashThatIsGoneNeverNavigates()
    {
        SplashController::setTimings(150, 400);
        nav.replaceAll("/splash");
        SplashController splash;
        auto task = splash.run();
        nav.replaceAll("/maintenance");
        const int entry = nav.currentId();
        awaitTask(std::move(task));
        QCOMPARE(nav.currentId(), entry);
        QCOMPARE(splash.decision(), QString());
    }

    // The real root screen: the splash, then the sign-in route.
    void rootShowsSplashThenSignIn()
    {
        SplashController::setTimings(700, 2000);
        ThemeService::registerFonts();
        service.on("ping", pingOk());
        QmlHarness h({1000, 700});
        QVERIFY2(h.loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(h.errors()));
        QTRY_VERIFY(h.find("splashPage") && h.find("splashPage")->isVisible());
        QCOMPARE(nav.current(), QString("/splash"));
        QTest::qWait(300); // lets the entrance run for the screenshot (the splash moves on by itself)
        h.grab("splash");
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        QTRY_VERIFY(h.find("route:/login") && h.find("route:/login")->isVisible()
                    && !h.find("route:/login")->property("failed").toBool());
        QTRY_VERIFY(!h.find("splashPage"));
        h.grab("splash_then_login");
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
