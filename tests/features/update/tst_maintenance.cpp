// The maintenance screen's logic: reading the ping's block, the end time, the re-checks
// and the way back to "/splash".
#include "core/nav/app_nav.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/update/maintenance_page.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

#include <ctime>

// Scripts the local service's "ping" replies and checks what MaintenanceController and
// MaintenancePage make of them: the block's text, the current route and the busy state. The first
// tests feed values straight to the readers. The later ones put the root stack on "/maintenance",
// script a reply and run a recheck, then compare route, message and signal counts. The service and
// the navigation state are shared by all tests, so init() clears both before each one.
class TestMaintenance : public QObject
{
    Q_OBJECT

private:
    TestService service;
    NavState &nav = NavState::I();

private slots:
    void initTestCase()
    {
        // A fixed zone without daylight saving: UTC+3.
        qputenv("TZ", "Europe/Istanbul");
        // qputenv only changes the environment; tzset makes the C library read the new zone, which
        // the local times expected in untilText depend on.
        tzset();
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        // The base address is taken after start() has succeeded; a failed QVERIFY leaves this
        // function before reaching here.
        AppConfig::setServiceBase(service.base());
    }

    void init()
    {
        service.clearScripts();
        // Recorded pings from the previous test would spoil the exact counts checked below.
        service.requests.clear();
        nav.resetForTests();
    }

    void fromPing_data()
    {
        QTest::addColumn<QVariantMap>("ping");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << QVariantMap{{"maintenance", QVariantMap{{"on", true}, {"message", "m"}}}} << true;
        QTest::newRow("off") << QVariantMap{{"maintenance", QVariantMap{{"on", false}}}} << false;
        QTest::newRow("missing") << QVariantMap{{"success", true}} << false;
        QTest::newRow("not a map") << QVariantMap{{"maintenance", true}} << false;
        // The flag has to be a real boolean: the text "true" does not switch maintenance on.
        QTest::newRow("on as text") << QVariantMap{{"maintenance", QVariantMap{{"on", "true"}}}} << false;
    }

    void fromPing()
    {
        QFETCH(QVariantMap, ping);
        QFETCH(bool, on);
        const auto block = MaintenancePage::fromPing(ping);
        QCOMPARE(block.has_value(), on);
        // Only the "on" row has a block; reading an empty optional would be undefined.
        if (on)
            QCOMPARE(block->message, ping.value("maintenance").toMap().value("message").toString());
    }

    void untilText_data()
    {
        QTest::addColumn<QVariant>("until");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc") << QVariant("2025-03-01T09:30:00Z") << "12:30";
        // 23:05 at +01:00 is 22:05 UTC, so 01:05 at UTC+3. That is the next day, but only the time
        // of day is shown.
        QTest::newRow("offset") << QVariant("2025-03-01T23:05:00+01:00") << "01:05";
        // A time without a zone is taken as local and stays 07:04.
        QTest::newRow("local") << QVariant("2025-03-01T07:04:00") << "07:04";
        QTest::newRow("with ms") << QVariant("2025-03-01T09:30:00.250Z") << "12:30";
        QTest::newRow("not a date") << QVariant("soon") << "";
        QTest::newRow("missing") << QVariant() << "";
    }

    void untilText()
    {
        QFETCH(QVariant, until);
        QFETCH(QString, shown);
        QCOMPARE(MaintenanceController::untilText(until), shown);
    }

    void blockReadsMessageAndEnd()
    {
        MaintenanceController ctl;
        ctl.setBlock(QVariantMap{{"on", true}, {"message", "  Database upgrade  "}, {"until", "2025-03-01T09:30:00Z"}});
        QCOMPARE(ctl.message(), QString("Database upgrade"));
        QCOMPARE(ctl.until(), QString("12:30"));
        // A value that is no map clears both texts instead of leaving those of the previous block.
        ctl.setBlock(QVariant("not a map"));
        QCOMPARE(ctl.message(), QString());
        QCOMPARE(ctl.until(), QString());
    }

    void openReplacesTheStackOnlyOnce()
    {
        nav.replaceAll("/app");
        MaintenancePage::open(MaintenanceBlock::fromJson({{"on", true}, {"message", "first"}}));
        QCOMPARE(nav.current(), QString("/maintenance"));
        // A second open() that replaced the route would give a new id, even with the same path on
        // top.
        const int id = nav.currentId();
        QCOMPARE(nav.rootDepth(), 1);
        MaintenancePage::open(MaintenanceBlock::fromJson({{"on", true}, {"message", "second"}}));
        QCOMPARE(nav.currentId(), id);
        QCOMPARE(nav.stack(NavState::Stack::Root).last().args.toMap().value("message").toString(), QString("first"));
        // Without a block the route gets an empty map.
        nav.replaceAll("/login");
        // The stack was moved to "/login" first, because open() does nothing while "/maintenance"
        // is already on top.
        MaintenancePage::open();
        QCOMPARE(nav.stack(NavState::Stack::Root).last().args, QVariant(QVariantMap()));
    }

    void theEndOfMaintenanceRestartsAtTheSplash_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::newRow("off") << QVariantMap{{"maintenance", QVariantMap{{"on", false}}}};
        // A successful answer without a maintenance block counts as the end, just like "on":
        // false.
        QTest::newRow("no block") << QVariantMap{{"api_version", "3"}};
    }

    void theEndOfMaintenanceRestartsAtTheSplash()
    {
        QFETCH(QVariantMap, answer);
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        service.on("ping", TestReply::ok(answer));
        MaintenanceController ctl;
        // A short interval lets the timer send its own ping well within the time QTRY_COMPARE
        // waits.
        ctl.setIntervalMs(40);
        ctl.start();
        QSignalSpy ended(&ctl, &MaintenanceController::ended);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(nav.current(), QString("/splash"));
        // A timer still running would go on pinging after the page has been left.
        QVERIFY(!ctl.timerActive());
    }

    // Re-checks that overlap (a slow ping, a short interval, a retry) end maintenance once.
    void overlappingRechecksEndOnce()
    {
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        // The 150 ms delay keeps the first ping out while the next two rechecks are made.
        service.on("ping", TestReply::ok({{"api_version", "3"}}).after(150));
        MaintenanceController ctl;
        QSignalSpy ended(&ctl, &MaintenanceController::ended);
        // The task starts at the call and runs until it waits for the reply. It is kept, not
        // awaited, so that the others overlap it.
        QCoro::Task<void> first = ctl.recheck(true);
        awaitTask(ctl.recheck(true));
        // Both later calls return while the first ping is still out, as checking() on the next
        // line shows; they neither send a ping nor wait for one.
        awaitTask(ctl.recheck(false));
        QVERIFY(ctl.checking()); // the retry shows the check that is out
        awaitTask(std::move(first));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(service.requestsTo("ping").size(), 1);
        QVERIFY(!ctl.checking());
    }

    void aStillRunningMaintenanceUpdatesTheBlock()
    {
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", true}, {"message", "Nearly done"}}}}));
        MaintenanceController ctl;
        ctl.setBlock(QVariantMap{{"on", true}, {"message", "Started"}});
        awaitTask(ctl.recheck());
        QCOMPARE(ctl.message(), QString("Nearly done"));
        QCOMPARE(nav.current(), QString("/maintenance"));
    }

    void aFailedPingKeepsThePageAndItsMessage()
    {
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        // The refusal carries a block without a message. "Started" surviving shows that a failed
        // reply's block is not applied.
        service.on("ping", TestReply::refusal("maintenance", 503, {{"maintenance", QVariantMap{{"on", true}}}}));
        MaintenanceController ctl;
        ctl.setBlock(QVariantMap{{"on", true}, {"message", "Started"}});
        awaitTask(ctl.recheck());
        QCOMPARE(ctl.message(), QString("Started"));
        QCOMPARE(nav.current(), QString("/maintenance"));
        QVERIFY(!ctl.checking());

        service.on("ping", TestReply::ok().after(1000));
        // The limit of 80 ms runs out long before the reply at 1000 ms. That reply has no block
        // and would end maintenance if it were used, so staying on the page shows that the recheck
        // gave up.
        ctl.setPingLimitMs(80);
        awaitTask(ctl.recheck());
        QCOMPARE(nav.current(), QString("/maintenance"));
    }

    void retryTwiceSendsOnePing()
    {
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", true}}}}).after(150));
        MaintenanceController ctl;
        QSignalSpy busy(&ctl, &MaintenanceController::checkingChanged);
        ctl.retry();
        // No events have run since retry(), so the busy state is set within the call itself. This
        // is what lets the second retry() see it and send nothing.
        QVERIFY(ctl.checking());
        ctl.retry();
        QTRY_VERIFY(!ctl.checking());
        QCOMPARE(service.count("ping"), 1);
        // One change to busy and one back; the ignored retry adds no signal.
        QCOMPARE(busy.count(), 2);
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
