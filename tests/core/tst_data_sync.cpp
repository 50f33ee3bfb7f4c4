// The data-change bus through real posts: one tick per burst of writes, none for the ignored
// endpoints or failed posts; listeners and the screen helper.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTimer>

// Sends posts through ApiClient to a local TestService and watches how DataSync turns them into
// ticks, by way of tickChanged, tick() and pending(). The bus is one shared object, so its tick
// count and debounce carry over from slot to slot; checks compare against an earlier reading or a
// fresh spy. Absence of a tick is proved by letting the debounce time run out through
// Quiet::pastTimers before counting. The later slots call changed() directly, with no post behind
// it.
class TestDataSync : public QObject
{
    Q_OBJECT

    TestService service;

    // The stopwatch starts after the last reply is in, when the bus may already be counting down,
    // so the caller allows 20 ms of slack.
    static QCoro::Task<void> postThreeQuickly(QElapsedTimer *sinceLast)
    {
        const QString ep = QStringLiteral("customers_add");
        co_await ApiClient::I().post(ep);
        // The gaps must stay shorter than the debounce, or the burst would split into several
        // ticks.
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        co_await ApiClient::I().post(ep);
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        co_await ApiClient::I().post(ep);
        sinceLast->start();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        service.on("customers_add", TestReply::ok());
        service.on("auth_login", TestReply::ok());
        service.on("notifications_read", TestReply::ok({{"unread", 0}}));
        service.on("expenses_add", TestReply::refusal("title_and_amount_required", 422));
    }

    // Runs before each slot, undoing the 60 ms or 10 ms an earlier one left on the shared bus.
    void init() { DataSync::I().setDebounceMs(DataSync::kDebounceMs); }

    void threeQuickPostsGiveOneTick()
    {
        auto &bus = DataSync::I();
        QSignalSpy ticks(&bus, &DataSync::tickChanged);
        const int before = bus.tick();
        QElapsedTimer sinceLast;
        awaitTask(postThreeQuickly(&sinceLast));
        QCOMPARE(ticks.count(), 0);
        QVERIFY(bus.pending());
        QVERIFY(ticks.wait(2000));
        QVERIFY2(sinceLast.elapsed() >= DataSync::kDebounceMs - 20, qPrintable(QString::number(sinceLast.elapsed())));
        QCOMPARE(bus.tick(), before + 1);
        QVERIFY(!bus.pending());
        // Waits out a second full window, so a stray extra tick would be counted.
        QVERIFY(Quiet::pastTimers(DataSync::kDebounceMs));
        QCOMPARE(ticks.count(), 1);
    }

    void ignoredAndFailedPostsRaiseNothing()
    {
        auto &bus = DataSync::I();
        bus.setDebounceMs(60);
        QSignalSpy ticks(&bus, &DataSync::tickChanged);
        awaitTask(ApiClient::I().post("auth_login"));
        awaitTask(ApiClient::I().post("notifications_read", {{"all", 1}}));
        // The 422 refusal surfaces as ApiException, and the bus must stay idle after it.
        awaitThrows<ApiException>(ApiClient::I().post("expenses_add"));
        QVERIFY(!bus.pending());
        QVERIFY(Quiet::pastTimers(bus.debounceMs()));
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(DataSync::ignored().size(), 11);
        // Names the endpoints to the bus directly, showing that changed() itself filters them.
        for (const QString &ep : DataSync::ignored())
            bus.changed(ep);
        QVERIFY(!bus.pending());
    }

    void listenersAndDispose()
    {
        auto &bus = DataSync::I();
        bus.setDebounceMs(10);
        int calls = 0;
        {
            DataSync::Subscription sub = bus.listen([&calls] { ++calls; });
            bus.changed("customers_add");
            QTRY_COMPARE(calls, 1);
            // Ends the subscription while its object is still in scope; the next block relies on
            // the destructor instead.
            sub.dispose();
            bus.changed("customers_add");
            QVERIFY(Quiet::pastTimers(bus.debounceMs()));
            QCOMPARE(calls, 1);
        }
        {
            auto sub = bus.listen([&calls] { ++calls; });
        } // out of scope: ended
        bus.changed("customers_add");
        QVERIFY(Quiet::pastTimers(bus.debounceMs()));
        QCOMPARE(calls, 1);
    }

    void screenHelperReloadsOnlyWhileShown()
    {
        auto &bus = DataSync::I();
        bus.setDebounceMs(10);
        int loads = 0;
        // On the heap, so it can be deleted between a change and its tick.
        auto *screen = new DataSyncState([&loads] { ++loads; });
        QSignalSpy reloads(screen, &DataSyncState::reload);
        bus.changed("repairs_add");
        QTRY_COMPARE(loads, 1);
        QCOMPARE(reloads.count(), 1);

        screen->setActive(false);
        bus.changed("repairs_add");
        QVERIFY(Quiet::pastTimers(bus.debounceMs()));
        QCOMPARE(loads, 1);

        screen->setActive(true);
        bus.changed("repairs_add");
        // The tick is still pending here; it must not reach the deleted helper or its callback.
        delete screen; // torn down before the tick
        QVERIFY(Quiet::pastTimers(bus.debounceMs()));
        QCOMPARE(loads, 1);
    }
};

QTEST_MAIN(TestDataSync)
#include "tst_data_sync.moc"
