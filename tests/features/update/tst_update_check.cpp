// The update check: version comparison, what a ping requires or offers, the once-per-run
// offer with "Later" remembered, the 3-hour timer and the check on resume.
#include "core/nav/app_nav.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/widgets/sheet_host.h"
#include "features/update/update_check.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

// Turns scripted pings into a required update, an offer or nothing, and checks when UpdateCheck
// sends a ping at all. The pure functions are tested first with maps, then offerTask() with
// scripted dialog answers, then check() against the local service, and last the resume event and
// the timer. The expected results rest on a running version of 2.1.2. UpdateCheck, the navigation
// state, the stored skipped version and the clock outlive a test, so init() puts each of them back
// first.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private:
    TestService service;
    NavState &nav = NavState::I();
    UpdateCheck &check = UpdateCheck::I();

    // Builds the ping shape {"updates": {"mac": fields}}, which the desktop's minimum, latest
    // version and download page are read from.
    static QVariantMap mac(const QVariantMap &fields) { return {{"updates", QVariantMap{{"mac", fields}}}}; }
    // The argument of the top root route.
    static QVariantMap topArgs() { return NavState::I().stack(NavState::Stack::Root).last().args.toMap(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        nav.resetForTests();
        check.resetForTests();
        // An empty list of answers replaces whatever the previous test scripted for its dialogs.
        SheetHost::I().setScriptedAnswers({});
        // A version stored by an earlier "Later" would silence the same offer in the tests that
        // follow.
        awaitTask(AppStorage::setUpdateSkipped(std::nullopt));
        // Ends a fixed time left by the resume test, so that other tests run on the real clock.
        Clock::reset();
    }

    void versionLower_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("lower");
        // Parts are compared as numbers: 10 is above 2, while as text "10" would sort below "2".
        // True means that the running version is lower than the one given.
        QTest::newRow("2.1.10") << "2.1.10" << true;
        QTest::newRow("2.1.2") << "2.1.2" << false;
        // A part left out counts as 0, so 2.1 stands for 2.1.0, which is below 2.1.2.
        QTest::newRow("2.1") << "2.1" << false;
        QTest::newRow("2.2.0-beta") << "2.2.0-beta" << true;
        QTest::newRow("2.1.2.9") << "2.1.2.9" << false;
        QTest::newRow("3.0") << "3.0" << true;
        QTest::newRow("2.1.1") << "2.1.1" << false;
        QTest::newRow("1.9.99") << "1.9.99" << false;
        // Letters are dropped from a part, so "v2" reads as 2 and the third part decides: 3 is
        // above 2.
        QTest::newRow("v2.1.3") << "v2.1.3" << true;
        QTest::newRow("2.1.3rc1") << "2.1.3rc1" << true; // digits of a part are read together: 31
        // A text without digits never asks for an update.
        QTest::newRow("letters only") << "beta" << false;
        QTest::newRow("empty") << "" << false;
    }

    void versionLower()
    {
        QFETCH(QString, version);
        QFETCH(bool, lower);
        QCOMPARE(UpdateCheck::versionLower(version), lower);
    }

    void requiredUpdate_data()
    {
        QTest::addColumn<QVariantMap>("ping");
        QTest::addColumn<QVariant>("min"); // invalid: nothing required
        QTest::addColumn<QString>("url");

        QVariantMap macWins = mac({{"min", "2.1.2"}});
        macWins.insert("min_app_version", "9.0.0");
        // The mac minimum equals the running version, so nothing is required. The 9.0.0 beside it
        // would require an update, but it is not looked at once a mac minimum exists.
        QTest::newRow("mac minimum wins") << macWins << QVariant() << "";
        QTest::newRow("fallback minimum") << QVariantMap{{"min_app_version", "2.2"}} << QVariant("2.2") << "";
        QTest::newRow("mac minimum with url") << mac({{"min", "3.0.0"}, {"url", "https://morvelta.app/mac"}})
                                              << QVariant("3.0.0") << "https://morvelta.app/mac";
        // An "updates" value of the wrong type is passed over and the general minimum applies.
        QTest::newRow("updates not a map") << QVariantMap{{"updates", "x"}, {"min_app_version", "2.1.3"}} << QVariant("2.1.3") << "";
        QTest::newRow("below running") << mac({{"min", "2.0.0"}}) << QVariant() << "";
        QTest::newRow("nothing at all") << QVariantMap() << QVariant() << "";
    }

    void requiredUpdate()
    {
        QFETCH(QVariantMap, ping);
        QFETCH(QVariant, min);
        QFETCH(QString, url);
        // The store links go into every row, including those that require nothing: by themselves
        // they do not cause an update.
        ping.insert("store_urls", QVariantMap{{"android", "https://play/x"}, {"ios", "https://apps/x"}});
        const auto update = UpdateCheck::required(VersionPing::fromJson(ping));
        QCOMPARE(update.has_value(), min.isValid());
        if (update) {
            const QVariantMap args = update->routeArgs();
            // The minimum is handed on as the service wrote it: "2.2" stays "2.2" and is not
            // filled up to three parts.
            QCOMPARE(args.value("min"), min);
            QCOMPARE(args.value("url").toString(), url);
            QCOMPARE(args.value("android").toString(), QString("https://play/x"));
            QCOMPARE(args.value("ios").toString(), QString("https://apps/x"));
        }
    }

    void optionalUpdate()
    {
        // No download page on the desktop: nothing to offer.
        QVERIFY(!UpdateCheck::optional(VersionPing::fromJson(mac({{"latest", "2.2.0"}}))));
        // A download page alone is not enough either: the latest version has to be above the
        // running one.
        QVERIFY(!UpdateCheck::optional(VersionPing::fromJson(mac({{"latest", "2.1.2"}, {"url", "https://u"}}))));
        const auto offer = UpdateCheck::optional(VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}})));
        QVERIFY(offer);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(*offer, (UpdateOffer{"2.2.0", "https://u"}));
        awaitTask(AppStorage::setUpdateSkipped(QString("2.2.0")));
        QVERIFY(!UpdateCheck::optional(VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}}))));
        // Skipping 2.2.0 holds back that version only; 2.3.0 is still offered.
        QVERIFY(UpdateCheck::optional(VersionPing::fromJson(mac({{"latest", "2.3.0"}, {"url", "https://u"}}))));
    }

    void laterRemembersTheVersion()
    {
        nav.replaceAll("/app");
        // The script answers the first dialog with "later". The presenter records each request, so
        // its size tells how many dialogs were opened.
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant("later")});
        awaitTask(check.offerTask(VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}})), 0));
        QCOMPARE(presenter->requests.size(), 1);
        QCOMPARE(presenter->requests[0].kind, QString("dialog"));
        QCOMPARE(presenter->requests[0].args.value("latest").toString(), QString("2.2.0"));
        QCOMPARE(AppStorage::updateSkipped(), QString("2.2.0"));

        // The same version is not offered again; a newer one is, in a later run.
        check.resetForTests();
        // The reset has cleared the once-per-run mark, so it is the stored version alone that
        // stops this offer.
        awaitTask(check.offerTask(VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}})), 0));
        QCOMPARE(presenter->requests.size(), 1);
        awaitTask(check.offerTask(VersionPing::fromJson(mac({{"latest", "2.3.0"}, {"url", "https://u"}})), 0));
        // The request is recorded although the script has no answer left for it.
        QCOMPARE(presenter->requests.size(), 2);
    }

    void dismissingStoresNothingAndOffersOncePerRun()
    {
        nav.replaceAll("/app");
        // An invalid QVariant stands for a dismissed dialog. The second answer is there in case a
        // second dialog opens, which the count below would show.
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant(), QVariant()});
        const VersionPing ping = VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}}));
        awaitTask(check.offerTask(ping, 0));
        awaitTask(check.offerTask(ping, 0));
        QCOMPARE(presenter->requests.size(), 1);
        // Dismissing is not "Later": nothing is stored, so a later run may offer the same version
        // again.
        QCOMPARE(AppStorage::updateSkipped(), QString());
    }

    void noOfferOnTheSplashButALaterOneMay()
    {
        nav.replaceAll("/splash");
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant(), QVariant()});
        const VersionPing ping = VersionPing::fromJson(mac({{"latest", "2.2.0"}, {"url", "https://u"}}));
        awaitTask(check.offerTask(ping, 30));
        QCOMPARE(presenter->requests.size(), 0);
        // An offer held back on the splash does not use up the one offer of the run, which is why
        // the same ping opens a dialog on "/app" below.
        QVERIFY(!check.offered());
        nav.replaceAll("/app");
        awaitTask(check.offerTask(ping, 0));
        QCOMPARE(presenter->requests.size(), 1);
    }

    void checkOpensMaintenanceOrTheRequiredUpdate()
    {
        nav.replaceAll("/app");
        // The reply asks for both maintenance and a newer version, and maintenance goes first.
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", true}, {"message", "back soon"}}},
                                          {"min_app_version", "9.0.0"}}));
        awaitTask(check.check());
        QCOMPARE(nav.current(), QString("/maintenance"));
        QCOMPARE(topArgs().value("message").toString(),
                 QString("back soon"));

        nav.replaceAll("/app");
        // A block with "on": false does not stop the check from going on to the required update.
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}},
                                          {"updates", QVariantMap{{"mac", QVariantMap{{"min", "2.2.0"}, {"url", "https://dl"}}}}}}));
        awaitTask(check.check());
        QCOMPARE(nav.current(), QString("/update"));
        const QVariantMap args = topArgs();
        QCOMPARE(args.value("min").toString(), QString("2.2.0"));
        QCOMPARE(args.value("url").toString(), QString("https://dl"));

        // On "/update" (and on the splash and maintenance screens) no ping goes out.
        const int pings = service.count("ping");
        awaitTask(check.check());
        QCOMPARE(service.count("ping"), pings);
    }

    void aFailedOrSlowPingChangesNothing()
    {
        nav.replaceAll("/app");
        service.on("ping", TestReply::raw("<html>oops</html>", "text/html", 500));
        awaitTask(check.check());
        QCOMPARE(nav.current(), QString("/app"));

        service.on("ping", TestReply::ok({{"min_app_version", "9.0.0"}}).after(1500));
        check.setPingLimitMs(100);
        QElapsedTimer t;
        t.start();
        awaitTask(check.check());
        // The reply needs 1500 ms and the limit is 100 ms, so ending within a second shows that
        // the check did not wait for the reply.
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(nav.current(), QString("/app"));
    }

    void resumeChecksOnlyAfterThirtyMinutes()
    {
        nav.replaceAll("/app");
        service.on("ping", TestReply::ok());
        const QDateTime t0(QDate(2025, 3, 1), QTime(10, 0));
        Clock::setFixed(t0);
        // The clock has to be fixed before this call, since the reset takes the last check's time
        // from it.
        check.resetForTests(); // last check = t0
        check.start();
        QSignalSpy checked(&check, &UpdateCheck::checked);
        EventChannel *lifecycle = ChannelRegistry::I().events(Channels::LifecycleEvents);
        const QVariantMap resumed{{"state", "resumed"}};

        Clock::setFixed(t0.addSecs(29 * 60));
        lifecycle->send(resumed);
        Clock::setFixed(t0.addSecs(30 * 60));
        // At exactly 30 minutes no check is due yet; more than 30 have to pass.
        lifecycle->send(resumed);
        // A missing ping can only be asserted after waiting for the service to go quiet, or one
        // still on its way would be overlooked.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("ping"), 0);

        Clock::setFixed(t0.addSecs(31 * 60));
        // Enough time has passed by now, but only "resumed" starts a check.
        lifecycle->send(QVariantMap{{"state", "paused"}});
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("ping"), 0);
        lifecycle->send(resumed);
        // Waits for the check to finish, because lastCheck() is compared right after.
        QTRY_COMPARE(checked.count(), 1);
        QCOMPARE(service.count("ping"), 1);
        QCOMPARE(check.lastCheck(), t0.addSecs(31 * 60));

        // The clock restarts with that check.
        Clock::setFixed(t0.addSecs(50 * 60));
        // 50 minutes after t0 is only 19 after the check at 31, so no ping goes out. Counted from
        // t0, one would be due.
        lifecycle->send(resumed);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("ping"), 1);

        // Once stopped, a resume checks nothing.
        check.stop();
        Clock::setFixed(t0.addSecs(200 * 60));
        // By now 169 minutes have passed since the last check, so only stop() can be what holds
        // the ping back.
        lifecycle->send(resumed);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("ping"), 1);
    }

    void theTimerChecksEveryPeriodUntilStopped()
    {
        nav.replaceAll("/app");
        service.on("ping", TestReply::ok());
        // Three hours: 3 × 60 × 60 × 1000 ms.
        QCOMPARE(check.periodMs(), 10'800'000);
        check.setPeriodMs(60);
        check.start();
        QVERIFY(check.timerActive());
        // Two pings show that the timer repeats instead of firing once.
        QTRY_VERIFY(service.count("ping") >= 2);
        check.stop();
        QVERIFY(!check.timerActive());
        QVERIFY(Quiet::settled(service)); // what went out before the stop has arrived
        const int pings = service.count("ping");
        // Waits two more periods, 120 ms, in which a timer still running would have sent another
        // ping.
        QVERIFY(Quiet::settled(service, 2 * check.periodMs()));
        QCOMPARE(service.count("ping"), pings);
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
