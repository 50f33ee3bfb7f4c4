// The start decision: pings and profile answers scripted on the loopback service lead to
// "/login", "/app", "/maintenance" or "/update"; never before the minimum display time,
// never once the splash is gone; and the real root screen showing the splash, then sign-in.
#include "app/startup.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/secrets_wait.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/auth/login_controller.h"
#include "features/update/splash_controller.h"
#include "features/update/update_check.h"
#include "support/await.h"
#include "support/late_secure_store.h"
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <memory>


namespace {
// Serves both as the profile kept in storage and as the scripted `auth_me` answer, so its role
// "admin" can be checked whichever of the two the session took it from.
QVariantMap profile()
{
    return {{"user", QVariantMap{{"id", 1}, {"role", "admin"}}}, {"store", QVariantMap{{"name", "Fix Shop"}}}};
}

// A ping that stops nothing: maintenance off and a minimum version of 2.0.0. Each key of `extra`
// replaces the whole top-level entry, with no merging below it: passing `{"updates",
// kNeedsUpdate}` drops "latest" 2.1.2 together with the old "min".
TestReply pingOk(const QVariantMap &extra = {})
{
    QVariantMap m{{"maintenance", QVariantMap{{"on", false}}},
                  {"updates", QVariantMap{{"mac", QVariantMap{{"min", "2.0.0"}, {"latest", "2.1.2"}}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return TestReply::ok(m);
}

const QVariantMap kMaintenance{{"on", true}, {"message", "Back soon"}};
// The minimum 9.0.0 is what makes the ping demand an update; `decision()` looks for the same
// string in the arguments of the "/update" route.
const QVariantMap kNeedsUpdate{{"mac", QVariantMap{{"min", "9.0.0"}, {"url", "https://example.test/dl"}}}};

// A port that refuses connections: listening on port 0 lets the system pick a free one, and
// closing the server leaves nobody there. The number is read before `close()`, since a server that
// is not listening reports port 0.
quint16 deadPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}
} // namespace

// The services used here are singletons that outlive each test. `init()` runs before every test
// and every data row and puts back the service address, scripts, route, session and splash
// timings. It does not put back the credential store or the `SecretsWait` limit, so the tests that
// change those restore them at their end.
class TestSplash : public QObject
{
    Q_OBJECT

    TestService service;
    NavState &nav = NavState::I();

    // With `withProfile` false only the token is stored and the session is not read again, so it
    // stays without a profile, as `init()` left it. Otherwise the profile is stored first and
    // `SessionService` initialised after it, so that it starts with both in place.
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
        // The splash route must be current before `run()`: a splash whose route has been replaced
        // does not navigate.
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
        // Both limits are well above the 400 ms that `init()` gives the ping, so with a stalled
        // ping it is the splash's own limit that ends the wait, not the client's.
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
    }

    void init()
    {
        // Set again for each test because `offlineStart()` points the app at a dead port.
        AppConfig::setServiceBase(service.base());
        service.clearScripts();
        // The tests count requests by name, so those of the previous row must not remain: "signed
        // in" expects exactly one `auth_me`.
        service.requests.clear();
        nav.resetForTests();
        SessionService::I().resetForTests();
        // Storage is emptied before the session is initialised from it, else the profile of the
        // previous test would come back.
        awaitTask(AppStorage::clearSession());
        awaitTask(SessionService::I().init());
        UpdateCheck::I().resetForTests();
        // The first number is the minimum display time, the second the longest wait for the ping,
        // both in milliseconds. They are short here; tests about timing set their own.
        SplashController::setTimings(30, 400);
    }

    // `meCalls` shows how far the decision got: 0 means it was settled by the ping or by the
    // missing token, 1 means the profile was asked for as well.
    void decision_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("storedProfile");
        QTest::addColumn<TestReply>("ping");
        QTest::addColumn<TestReply>("me");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("meCalls");

        const TestReply me = TestReply::ok(profile());
        // Neither a success nor a readable refusal: status 500 with an HTML body. It stands in for
        // a failing ping as well as for a failing profile request.
        const TestReply html = TestReply::raw("<html>oops</html>", "text/html", 500);
        QTest::newRow("no token") << false << false << pingOk() << me << "/login" << 0;
        QTest::newRow("signed in") << true << true << pingOk() << me << "/app" << 1;
        QTest::newRow("signed in, no stored profile") << true << false << pingOk() << me << "/app" << 1;
        // A 401 sends the user to sign-in even though a profile is stored; the next row has the
        // same stored profile and a mere server error, and goes on to "/app".
        QTest::newRow("refused token") << true << true << pingOk() << TestReply::refusal("unauthorized", 401)
                                       << "/login" << 1;
        QTest::newRow("server error, stored profile") << true << true << pingOk() << html << "/app" << 1;
        QTest::newRow("server error, no profile") << true << false << pingOk() << html << "/login" << 1;
        QTest::newRow("failed ping is passed over") << true << true << html << me << "/app" << 1;
        // One ping carries both demands; maintenance wins and the profile is not requested.
        QTest::newRow("maintenance beats update")
            << true << true << pingOk({{"maintenance", kMaintenance}, {"updates", kNeedsUpdate}}) << me
            << "/maintenance" << 0;
        // Shows that the ping is judged before the token: without the update this row would end on
        // "/login", like "no token".
        QTest::newRow("update even signed out") << false << false << pingOk({{"updates", kNeedsUpdate}}) << me
                                                << "/update" << 0;
        // The ping reports no maintenance, then the 503 answer to `auth_me` does, so the decision
        // has to look at that refusal too.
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
            // The minimum version has to reach the page. The arguments are accepted directly in
            // the entry's props or one level down under "args".
            const QVariantMap args = nav.entries("root").last().toMap().value("props").toMap();
            const QVariantMap routeArgs = args.contains("routeArgs") ? args.value("routeArgs").toMap()
                                                                     : args.value("args").toMap().value("routeArgs").toMap();
            QCOMPARE(routeArgs.value("min").toString(), QString("9.0.0"));
        }
        // In the row without a stored profile the role can only come from the `auth_me` answer; in
        // the server error row only from storage.
        if (route == "/app")
            QCOMPARE(SessionService::I().role(), QString("admin"));
    }

    // No request can succeed here, so the stored profile alone decides: with it the app opens,
    // with just a token it asks for sign-in.
    void offlineStart()
    {
        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        signedIn(true);
        QCOMPARE(decide(), QString("/app"));
        // Drops the profile of the first half. `signedIn(false)` writes only a token, so a profile
        // left behind would lead to "/app" again.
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
        // The upper bound shows that the stalled ping was given up and not waited out.
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(service.count("auth_me"), 1);
    }

    // The scripted answers need about 300 ms (200 and 100), far below 1100, and the ping limit of
    // 6000 is not reached, so only the minimum display time can hold the splash back this long.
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

    // A credential store that answers late (a locked keyring and its unlock prompt): the
    // splash is up meanwhile and decides once the store answers; a token that the store
    // kept through a sign-out never signs in.
    void aLateCredentialStore_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("route");
        QTest::newRow("signed in") << false << "/app";
        QTest::newRow("signed out while locked") << true << "/login";
    }
    void aLateCredentialStore()
    {
        QFETCH(bool, signedOut);
        QFETCH(QString, route);
        service.on("ping", pingOk());
        service.on("auth_me", TestReply::ok(profile()));
        auto store = std::make_unique<LateSecureStore>(LateSecureStore::Answer);
        // Refers to the object `store` owns, so it must not be used after `store.reset()`.
        LateSecureStore &secure = *store;
        // `AppStorage` was initialised before this store existed; it is started afresh so that the
        // token below goes into it.
        AppStorage::resetForTests();
        awaitTask(AppStorage::init());
        signedIn(true);
        if (signedOut) {
            // The store refuses the deletion, so the sign-out leaves "tok:1" behind in it. That
            // leftover is what the next start must not use.
            secure.setMode(LateSecureStore::Refuse);
            awaitTask(AppStorage::clearSession());
            QCOMPARE(secure.values.value("token"), QString("tok:1"));
        }

        // The next start, with the store locked.
        secure.setMode(LateSecureStore::Hold);
        AppStorage::resetForTests();
        // Started without awaiting: the store holds its answer until the mode changes further
        // down, so a wait here would not end.
        AppStorage::start();
        nav.replaceAll("/splash");
        SplashController splash;
        // The task is kept and not awaited yet, so the state can be examined while the splash is
        // still waiting.
        auto deciding = splash.run();
        // The ping goes out without waiting for the store. Once the store has a request waiting
        // too, the checks below show that nothing was decided and no profile was requested with a
        // token still unknown.
        QTRY_COMPARE(service.count("ping"), 1);
        QTRY_COMPARE(secure.waiting, 1);
        QCOMPARE(splash.decision(), QString());
        QCOMPARE(nav.current(), QString("/splash"));
        QCOMPARE(service.count("auth_me"), 0);

        // Releases the held request; only then can the task be awaited to its end.
        secure.setMode(LateSecureStore::Answer);
        awaitTask(std::move(deciding));
        QCOMPARE(nav.current(), route);
        // After the sign-out no profile request may be made at all, since it would carry the
        // leftover token.
        QCOMPARE(service.count("auth_me"), signedOut ? 0 : 1);
        if (!signedOut)
            QCOMPARE(service.requestsTo("auth_me").first().header("X-Auth-Token"), QByteArray("tok:1"));
        else
            QVERIFY(!secure.values.contains("token"));
        // The next test starts without a credential store.
        store.reset();
        AppStorage::resetForTests();
        awaitTask(AppStorage::init());
    }

    // A credential store that never answers (a locked keyring, its prompt unanswered): the
    // splash waits a bounded time and goes on signed out with a note; signing in works and
    // is sent; a sign-out meanwhile does not wait for the store, and when the store answers
    // at last the token it held from before is deleted, never used.
    void aSilentCredentialStore()
    {
        service.on("ping", pingOk());
        service.on("auth_me", TestReply::ok(profile()));
        QVariantMap signedInAnswer = profile();
        // Differs from the "old:1" in the store, so the header check below can tell which token
        // was sent.
        signedInAnswer.insert("token", "new:2");
        service.on("auth_login", TestReply::ok(signedInAnswer));
        auto store = std::make_unique<LateSecureStore>(LateSecureStore::Hold);
        LateSecureStore &secure = *store;
        secure.values.insert("token", "old:1");
        // Keeps the bounded wait short for the test; the limit is process-wide and is set to 4000
        // again at the end.
        SecretsWait::setLimitMs(300);
        AppStorage::resetForTests();
        AppStorage::start();
        QObject toastOverlay;
        Toast::I().attachOverlay(&toastOverlay);
        // Clears what an earlier test may have shown, so the message compared below comes from
        // this start.
        Toast::I().reset();

        nav.replaceAll("/splash");
        SplashController splash;
        awaitTask(splash.run(), 5000);
        QCOMPARE(nav.current(), QString("/login"));
        QCOMPARE(service.count("auth_me"), 0);
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("auth.store_silent"));
        QCOMPARE(AppStorage::token(), QString());

        LoginController login;
        login.setEmail("owner@example.test");
        login.setPassword("secret-pass");
        awaitTask(login.submitTask(), 5000);
        QCOMPARE(login.errorText(), QString());
        QCOMPARE(nav.current(), QString("/app"));
        // The store is still silent, so the new token is held by the running app only; the note
        // that follows tells the user it will not be remembered.
        QCOMPARE(AppStorage::token(), QString("new:2"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("auth.not_remembered"));
        awaitTask(SessionService::I().refreshMe(), 5000);
        QCOMPARE(service.requestsTo("auth_me").last().header("X-Auth-Token"), QByteArray("new:2"));

        // The store is still on hold here, so this finishes only if the sign-out does not depend
        // on its answer.
        awaitTask(SessionService::I().logout(false), 5000);
        QCOMPARE(nav.current(), QString("/login"));
        QCOMPARE(AppStorage::token(), QString());

        secure.setMode(LateSecureStore::Answer);
        // Two separate waits: the answer makes the secrets known, and the deletion of "old:1" may
        // reach the store only after that.
        QTRY_VERIFY(AppStorage::secretsKnown());
        QTRY_VERIFY(!secure.values.contains("token"));
        QCOMPARE(AppStorage::token(), QString());

        store.reset();
        SecretsWait::setLimitMs(4000);
        AppStorage::resetForTests();
        awaitTask(AppStorage::init());
    }

    void aSplashThatIsGoneNeverNavigates()
    {
        SplashController::setTimings(150, 400);
        nav.replaceAll("/splash");
        SplashController splash;
        auto task = splash.run();
        nav.replaceAll("/maintenance");
        // The entry's id is compared and not its route, so even a navigation to "/maintenance"
        // again would be noticed.
        const int entry = nav.currentId();
        awaitTask(std::move(task));
        QCOMPARE(nav.currentId(), entry);
        QCOMPARE(splash.decision(), QString());
    }

    // The real root screen: the splash, then the sign-in route. Also when the root and its
    // first page were still compiling ahead (as the runner starts) when the root is shown.
    void rootShowsSplashThenSignIn_data()
    {
        QTest::addColumn<bool>("preloaded");
        QTest::newRow("loaded") << false;
        QTest::newRow("compiled ahead") << true;
    }
    void rootShowsSplashThenSignIn()
    {
        QFETCH(bool, preloaded);
        // 700 ms leaves time for the 300 ms pause and the screenshot before the splash moves on.
        SplashController::setTimings(700, 2000);
        ThemeService::registerFonts();
        service.on("ping", pingOk());
        QmlHarness h({1000, 700});
        if (preloaded) {
            App::preloadRoot(h.view().engine());
            // Called right after the preload, with no wait between, so compiling may still be
            // under way. The status is compared at once and not polled: `showRoot()` has to return
            // with the view ready.
            App::showRoot(h.view().engine(), &h.view());
            QCOMPARE(h.view().status(), QQuickView::Ready);
            h.view().show();
            QVERIFY(QTest::qWaitForWindowExposed(&h.view()));
        } else {
            QVERIFY2(h.loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(h.errors()));
        }
        QTRY_VERIFY(h.find("splashPage") && h.find("splashPage")->isVisible());
        QCOMPARE(nav.current(), QString("/splash"));
        if (!preloaded) {
            QTest::qWait(300); // lets the entrance run for the screenshot (the splash moves on by itself)
            h.grab("splash");
        }
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        // Polled, because the route changes before its page has to be there; the page must be
        // visible and not marked as failed.
        QTRY_VERIFY(h.find("route:/login") && h.find("route:/login")->isVisible()
                    && !h.find("route:/login")->property("failed").toBool());
        // The splash item must be gone from the scene, not just hidden behind the sign-in page.
        QTRY_VERIFY(!h.find("splashPage"));
        if (!preloaded)
            h.grab("splash_then_login");
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
