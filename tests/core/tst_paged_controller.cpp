// The paged list base and its four lists against the loopback service: paging, duplicate-free
// append, stale answers, debounced search, whole-answer checks, bus reloads, and the hooks of
// the trading, customers, notifications and expenses lists.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/data/paged_controller.h"
#include "core/i18n/app_translations.h"
#include "core/net/net_status.h"
#include "core/push/push_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "features/customers/customers_controller.h"
#include "features/expenses/expenses_controller.h"
#include "features/notifications/notifications_controller.h"
#include "features/trading/trading_controller.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {
// One record as the customers list would receive it. Without a name it is called after its id, so
// row(5) reads "Customer 5", and a test can tell a fresh record from one renamed by a patch.
QVariantMap row(int id, const QString &name = {})
{
    return {{"c_id", id}, {"c_name", name.isEmpty() ? QStringLiteral("Customer %1").arg(id) : name}};
}

// Keeps the order and any repeats of the ids given, since the tests compare whole sequences and
// some need a row sent twice.
QVariantList rows(std::initializer_list<int> ids)
{
    QVariantList out;
    for (int id : ids)
        out.append(row(id));
    return out;
}

// The three paging values are variants, so that a test can send them as numbers, as text such as
// "0", or as something that must be refused, such as a list.
QVariantMap pageAnswer(const QVariantList &data, QVariant page, QVariant pages, QVariant total)
{
    return {{"success", true},
            {"data", data},
            {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", total}}}};
}

// A list whose one display role counts how often it is made.
class CountingViews : public PagedController
{
public:
    // The 3000 equals the number of rows that displayRolesOfFarRowsAreMadeAgain serves in its
    // single page.
    CountingViews() : PagedController(QStringLiteral("customers_list"), 3000, QStringLiteral("c_id")) {}
    // Mutable because rowView() is const. Comparing it before and after some reads tells whether
    // those rows were made again or taken from what was kept.
    mutable int made = 0;

protected:
    // One name here goes with one value in rowView(); the two lists have to match position by
    // position.
    QList<QByteArray> viewRoleNames() const override { return {"title"}; }
    QVariantList rowView(const QVariantMap &record) const override
    {
        ++made;
        return {record.value(QStringLiteral("c_name"))};
    }
};

// Reads through the list's own idKey(), so the helper does not depend on the customers' key. The
// rows come back in list order, which lets one comparison check content, order and repeats
// together.
QList<int> ids(const PagedController &c)
{
    QList<int> out;
    for (const QVariantMap &m : c.items())
        out.append(m.value(c.idKey()).toInt());
    return out;
}
} // namespace

// The slots share one service and several process-wide singletons (status, bus, push, clock,
// language), so what a test changes there must be put back. A slot ending in _data supplies the
// rows for the slot it is named after. Loads are either awaited with awaitTask(), or started by a
// plain call and then waited for with the QTRY macros.
class TestPagedController : public QObject
{
    Q_OBJECT

    TestService service;

    // Two pages of customers; the second repeats row 3 of the first.
    void serveTwoPages()
    {
        // Query values are compared as text. Any request that does not ask for page 2 gets the
        // first page. The total of 5 counts distinct rows: three plus three, less the repeated
        // one.
        service.on("customers_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(pageAnswer(rows({3, 4, 5}), 2, 2, 5));
            return TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 2, 5));
        });
    }

private slots:
    // The service has to be listening before its base goes into AppConfig. If start() fails,
    // QVERIFY leaves this slot and Qt Test runs none of the tests.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    // Runs before each test and each data row. With the recorded requests gone, service.count()
    // starts at zero, which the exact counts below rely on. The bus delay is set again because
    // reloadsOnTheBusWhileStarted shortens it.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
    }

    // After an outage, with the service probed as start-up sets it: a started list that failed
    // for want of a connection (nothing saved), or that shows its saved first page, loads again
    // by itself as soon as the service answers, and the status is online at once. A closed
    // list stays as it was.
    void backOnlineReloads_data()
    {
        // "saved" puts one good load before the outage; "started" chooses between start() and a
        // single awaited load, which leaves the list closed.
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("started");
        QTest::newRow("nothing saved") << "sales_list" << false << true;
        QTest::newRow("saved first page") << "customers_list" << true << true;
        QTest::newRow("closed list") << "sales_list" << false << false;
    }

    void backOnlineReloads()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, saved);
        QFETCH(bool, started);
        auto &net = NetStatus::I();
        // The status object outlives each test, so the outage must begin from a known state rather
        // than from what an earlier test left.
        net.resetForTests();
        NetStatus::setRegistered(true);
        // Any status at all counts as being online, even that of an error answer. Only a request
        // that ends without a status, like the dropped ones below, counts as offline.
        net.setProbe([]() -> QCoro::Task<bool> {
            const RawResult r = co_await ApiClient::I().probe(QStringLiteral("ping"));
            co_return r.status.has_value();
        });
        // Short enough for the two probes awaited during the outage to happen well within the
        // usual wait of a QTRY macro.
        net.setProbeMs(100);
        // A failed check returns from the slot at once, so the clean-up hangs on a scope guard.
        // Otherwise the probe would go on running during the tests that follow.
        const auto restore = qScopeGuard([&net] {
            NetStatus::setRegistered(false);
            net.resetForTests();
        });
        service.on("ping", TestReply::ok());
        PagedController c(endpoint, 20, QStringLiteral("c_id"));
        if (saved) {
            service.on(endpoint, TestReply::json(pageAnswer(rows({1, 2}), 1, 1, 2)));
            awaitTask(c.loadTask());
            QCOMPARE(ids(c), (QList<int>{1, 2}));
        }

        // The outage: nothing answers.
        service.on(endpoint, TestReply::dropped());
        // The ping has to fail as well as the list. If it still answered, the probe would report
        // the service as reachable and the outage would not last.
        service.on("ping", TestReply::dropped());
        if (started)
            c.start();
        else
            awaitTask(c.loadTask());
        QTRY_VERIFY(!net.online());
        QTRY_VERIFY(!c.loading());
        // A saved page takes the place of the error. The customers row shows 1 and 2 with no
        // error, while both sales rows end empty with an error marked as a network one.
        QCOMPARE(c.hasError(), !saved);
        QCOMPARE(c.errorIsNetwork(), !saved);
        QCOMPARE(ids(c), saved ? (QList<int>{1, 2}) : QList<int>{});
        // Probed meanwhile, in vain.
        QTRY_VERIFY(service.count("ping") >= 2);

        // The service is back.
        service.on(endpoint, TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 1, 3)));
        // The list's new answer is scripted before the ping's. The reload may follow the first
        // good probe immediately, and it must then find the three rows.
        service.on("ping", TestReply::ok());
        QTRY_VERIFY_WITH_TIMEOUT(net.online(), 5000);
        if (started) {
            QTRY_COMPARE_WITH_TIMEOUT(ids(c), (QList<int>{1, 2, 3}), 5000);
            QVERIFY(!c.hasError());
        } else {
            // Two round trips later, nothing more was asked for the list.
            const int loads = service.count(endpoint);
            // An unwanted reload would be sent around the moment the status turns. Waiting for
            // real requests gives it the time to be recorded before the counts are compared.
            awaitTask(ApiClient::I().get(QStringLiteral("ping")));
            awaitTask(ApiClient::I().get(QStringLiteral("ping")));
            QCOMPARE(service.count(endpoint), loads);
            QVERIFY(c.hasError());
        }
        c.close();
    }

    void firstPageThenDuplicateFreeAppend()
    {
        serveTwoPages();
        CustomersController c;
        QCOMPARE(c.loading(), true); // first state, before any answer
        // Both spies are attached before the first load, so that the rows of page one are counted
        // too.
        QSignalSpy inserted(&c, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&c, &QAbstractItemModel::modelReset);

        awaitTask(c.loadTask());
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QCOMPARE(c.rowCount(), 3);
        QVERIFY(!c.loading());
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.pages(), 2);
        QCOMPARE(c.total(), 5);
        QVERIFY(c.hasMore());
        const RecordedRequest first = service.last("customers_list");
        // The whole query is compared rather than single keys, so a parameter that should be
        // absent, such as an empty search, would fail here.
        QCOMPARE(first.query, (QVariantMap{{"page", "1"}, {"limit", "25"}, {"sort", "recent"}}));

        awaitTask(c.loadMoreTask());
        // Page two brings 3, 4 and 5. Row 3 is already held and is left out, so only 4 and 5 are
        // appended and the count reaches the total of 5.
        QCOMPARE(ids(c), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(c.page(), 2);
        QVERIFY(!c.hasMore());
        QVERIFY(!c.loadingMore());
        // One insertion for each page: rows 0 to 2, then rows 3 to 4. Arguments 1 and 2 of
        // rowsInserted are the first and last new row.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 3); // appended after the third row
        QCOMPARE(inserted.last().at(2).toInt(), 4);
        // A reset would make an attached view start over and lose its place, so pages have to
        // arrive as insertions alone.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(c.data(c.index(4), PagedController::RecordRole).toMap().value("c_name").toString(),
                 QString("Customer 5"));
        QCOMPARE(c.roleNames().value(PagedController::RecordRole), QByteArray("record"));

        // The last page is loaded: nothing more is asked for.
        awaitTask(c.loadMoreTask());
        QCOMPARE(service.count("customers_list"), 2);
    }

    void answerWithoutPaginationMeansOnePage()
    {
        // Four entries, two of them maps. With no paging block the page and the page count read as
        // 1 and the total as 0, so the loadMoreTask() below has no next page to ask for.
        service.on("customers_list", TestReply::ok({{"data", QVariantList{row(1), 5, "x", row(2)}}}));
        CustomersController c;
        awaitTask(c.loadTask());
        QCOMPARE(ids(c), (QList<int>{1, 2})); // entries that are not maps are skipped
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.pages(), 1);
        QCOMPARE(c.total(), 0);
        awaitTask(c.loadMoreTask());
        QCOMPARE(service.count("customers_list"), 1);

        // Paging values sent as text are read as numbers.
        service.on("customers_list", TestReply::json(pageAnswer(rows({7}), "1", "0", "1")));
        awaitTask(c.loadTask());
        QCOMPARE(c.pages(), 1); // 0 pages reads as 1
        QCOMPARE(c.total(), 1);
    }

    void reloadKeepsRowsOnScreen()
    {
        serveTwoPages();
        CustomersController c;
        awaitTask(c.loadTask());
        // The delay leaves a gap in which the old rows can be checked while the new answer is
        // still on its way.
        service.on("customers_list", TestReply::json(pageAnswer(rows({9, 1}), 1, 1, 2)).after(150));
        QSignalSpy loadingChanges(&c, &PagedController::loadingChanged);
        QSignalSpy reset(&c, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&c, &QAbstractItemModel::rowsRemoved);
        c.load();
        // loading() speaks of a list with nothing to show yet. A reload over existing rows leaves
        // it false throughout, which is why the spy below must count no change at all.
        QVERIFY(!c.loading());
        QCOMPARE(c.count(), 3);
        QTRY_COMPARE(ids(c), (QList<int>{9, 1}));
        QCOMPARE(loadingChanges.count(), 0);
        QCOMPARE(reset.count(), 0);
        // Going from {1, 2, 3} to {9, 1} is done in place: three rows become two with a single
        // removal and no reset.
        QCOMPARE(removed.count(), 1); // only the surplus row leaves
        QCOMPARE(c.pages(), 1);
    }

    // Display roles are made as a row is first shown, and made again after the row changed
    // (a reload, a patch) or the language did: never a value of the record before.
    void displayRolesFollowTheirRow()
    {
        // The repairs text is translated, so the language is fixed before any text is compared.
        AppTranslations::I().setLanguage("en");
        service.on("customers_list", TestReply::json(pageAnswer(rows({1, 2}), 1, 1, 2)));
        CustomersController c;
        awaitTask(c.loadTask());
        // QHash::key() gives 0 for a name it does not find, which is also Qt's display role. The
        // check for values above 0 catches a missing role name.
        const int name = c.roleNames().key("name");
        const int repairs = c.roleNames().key("repairs");
        QVERIFY(name > 0 && repairs > 0);
        // These first reads matter: they give the list a chance to keep the texts, which the later
        // steps must then replace.
        QCOMPARE(c.data(c.index(0), name).toString(), QString("Customer 1"));
        QCOMPARE(c.data(c.index(0), repairs).toString(), QString("0 repairs"));

        service.on("customers_list", TestReply::json(pageAnswer({row(1, "Renamed"), row(2)}, 1, 1, 2)));
        awaitTask(c.loadTask());
        QCOMPARE(c.data(c.index(0), name).toString(), QString("Renamed"));

        QVERIFY(c.patchById("2", {{"c_name", "Patched"}}));
        QCOMPARE(c.data(c.index(1), name).toString(), QString("Patched"));
        // Removing id 1 moves id 2 from index 1 to index 0. The text must move with its record and
        // not stay with the index.
        QVERIFY(c.removeById("1"));
        QCOMPARE(c.data(c.index(0), name).toString(), QString("Patched"));

        QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
        AppTranslations::I().setLanguage("de");
        // No request is made for a language change, so dataChanged is what tells a view to read
        // the translated roles again.
        QVERIFY(changed.count() > 0);
        QCOMPARE(c.data(c.index(0), repairs).toString(), QString("0 Reparaturen"));
        // The language is shared by the whole process, so it goes back to the one the other texts
        // expect.
        AppTranslations::I().setLanguage("en");
    }

    // A long list read from the top to the end (a view scrolled through) keeps the display
    // roles of the rows near the ones read last; rows far back make theirs again, the same.
    void displayRolesOfFarRowsAreMadeAgain()
    {
        // One large page, each record with its own name, so that a text kept for the wrong row
        // would show up in the comparisons.
        QVariantList data;
        for (int id = 1; id <= 3000; ++id)
            data.append(row(id));
        service.on("customers_list", TestReply::json(pageAnswer(data, 1, 1, 3000)));
        CountingViews c;
        awaitTask(c.loadTask());
        QCOMPARE(c.count(), 3000);
        const int title = c.roleNames().key("title");
        for (int i = 0; i < c.count(); ++i)
            QCOMPARE(c.data(c.index(i), title).toString(), QStringLiteral("Customer %1").arg(i + 1));
        // The first pass makes each row's role exactly once.
        QCOMPARE(c.made, 3000);
        for (int i = 2900; i < 3000; ++i)
            QCOMPARE(c.data(c.index(i), title).toString(), QStringLiteral("Customer %1").arg(i + 1));
        // Rows 2900 to 2999 were read last and are still kept, so the counter has not moved.
        QCOMPARE(c.made, 3000);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(c.data(c.index(i), title).toString(), QStringLiteral("Customer %1").arg(i + 1));
        // Rows 0 to 9 had been let go during the long pass. Reading them makes ten more, 3000 +
        // 10, with the same texts as before.
        QCOMPARE(c.made, 3010);
        // A patched row far back shows its new value.
        QVERIFY(c.patchById("5", {{"c_name", "Patched"}}));
        // Id 5 sits at index 4, which the loop above has just read. Its text was made moments ago
        // and must still give way to the patched name.
        QCOMPARE(c.data(c.index(4), title).toString(), QString("Patched"));
    }

    void staleFirstLoadIsDropped()
    {
        // The request without a search is held back for 300 ms, so the older of the two requests
        // is the last to be answered.
        service.on("customers_list", [](const RecordedRequest &r) {
            if (r.query.value("search").toString() == "abc")
                return TestReply::json(pageAnswer(rows({42}), 1, 1, 1));
            return TestReply::json(pageAnswer(rows({1, 2}), 1, 3, 60)).after(300);
        });
        // Created before the first request goes out, so that both answers are counted.
        Quiet::Answers answers("customers_list");
        CustomersController c;
        c.load();                // slow
        c.submitSearch(" abc "); // fast, newer
        // The blanks are trimmed before the word is used; the handler above compares with "abc"
        // exactly.
        QCOMPARE(c.search(), QString("abc"));
        QTRY_COMPARE(ids(c), (QList<int>{42}));
        QVERIFY(!c.loading());
        QTRY_COMPARE(service.count("customers_list"), 2);
        // Without this wait the checks below could pass simply because the slow answer had not
        // come in yet.
        QTRY_COMPARE(answers.count(), 2); // the slow answer arrives and is dropped
        QCOMPARE(ids(c), (QList<int>{42}));
        // The dropped answer carried 3 pages and a total of 60. Neither may leak in beside the
        // newer rows.
        QCOMPARE(c.pages(), 1);
        QCOMPARE(c.total(), 1);
    }

    void slowFailureOfOldLoadIsDropped()
    {
        // The same race as in staleFirstLoadIsDropped, but here the overtaken request fails. The
        // sort tells the two requests apart.
        service.on("customers_list", [](const RecordedRequest &r) {
            if (r.query.value("sort").toString() == "name")
                return TestReply::json(pageAnswer(rows({5}), 1, 1, 1));
            return TestReply::raw("<html>down</html>", "text/html", 500).after(200);
        });
        Quiet::Answers answers("customers_list");
        CustomersController c;
        c.load();
        c.setSort("name");
        QTRY_COMPARE(ids(c), (QList<int>{5}));
        QTRY_COMPARE(answers.count(), 2); // the old failure arrives
        // An error from the old request would cover rows that the newer one had loaded correctly.
        QVERIFY(!c.hasError());
        QVERIFY(!c.loading());
    }

    void loadMoreOvertakenByReloadIsDropped()
    {
        serveTwoPages();
        CustomersController c;
        awaitTask(c.loadTask());
        // Scripted anew after the first load, so that only page 2 is slow and a reload of page 1
        // can finish ahead of it.
        service.on("customers_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(pageAnswer(rows({4, 5}), 2, 2, 5)).after(250);
            return TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 2, 5));
        });
        // Not awaited: page 2 has to be still out when the reload below starts and ends.
        c.loadMore();
        QVERIFY(c.loadingMore());
        awaitTask(c.loadTask());
        // The overtaken page's rows are dropped, yet its flag must still fall.
        QTRY_VERIFY(!c.loadingMore());
        // Rows 4 and 5 belonged to the list as it was before the reload, so they are not appended
        // and the page stays at 1.
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QCOMPARE(c.page(), 1);
    }

    // A patch or removal made while a page is on its way survives that page's answer (it
    // may predate the change); a page asked for after the change is taken as it is.
    void changesWhileALoadIsOutSurviveItsAnswer_data()
    {
        QTest::addColumn<bool>("more"); // the page on its way: the first again, or the next
        QTest::newRow("reload") << false;
        QTest::newRow("next page") << true;
    }
    void changesWhileALoadIsOutSurviveItsAnswer()
    {
        QFETCH(bool, more);
        service.on("customers_list", TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 2, 6)));
        CustomersController c;
        awaitTask(c.loadTask());
        // Either page takes 200 ms, which leaves room for the patch and the removal while it is
        // out. Page two also repeats rows 2 and 3 as they were before those changes.
        service.on("customers_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(pageAnswer(QVariantList{row(4), row(2), row(5), row(3)}, 2, 2, 6)).after(200);
            return TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 2, 6)).after(200);
        });
        Quiet::Answers answers("customers_list");
        if (more)
            c.loadMore();
        else
            c.load();
        // Both changes act on the list at once, without waiting for the answer; the check on the
        // ids two lines down shows it.
        QVERIFY(c.patchById("2", {{"c_name", "Renamed"}}));
        QVERIFY(c.removeById("3"));
        QCOMPARE(ids(c), (QList<int>{1, 2}));
        // Both changes are already visible, so the checks below mean something only once the older
        // answer has been received.
        QTRY_COMPARE(answers.count(), 1);
        QTRY_VERIFY(!c.loadingMore());
        // The reload brings {1, 2, 3} and loses the removed 3. The next page brings {4, 2, 5, 3}:
        // 2 is already held and 3 was removed, so 4 and 5 are appended.
        QCOMPARE(ids(c), more ? (QList<int>{1, 2, 4, 5}) : (QList<int>{1, 2}));
        // Both answers carry row 2 as "Customer 2", and the newer patch has to win over them.
        QCOMPARE(c.get(1).value("c_name").toString(), QString("Renamed"));

        // This request leaves after the changes, so its answer is the newer truth: row 3 is back
        // and row 2 has the service's name again.
        service.on("customers_list", TestReply::json(pageAnswer(rows({1, 2, 3}), 1, 1, 3)));
        awaitTask(c.loadTask());
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QCOMPARE(c.get(1).value("c_name").toString(), QString("Customer 2"));
    }

    void failures()
    {
        // The body is not JSON, so the code checked below has to come from the failure itself and
        // not from a field of an answer.
        service.on("customers_list", TestReply::raw("<html>oops</html>", "text/html", 500));
        CustomersController c;
        QSignalSpy errors(&c, &PagedController::errorChanged);
        awaitTask(c.loadTask());
        QVERIFY(c.hasError());
        QCOMPARE(c.errorCode(), QString("server_error"));
        QVERIFY(!c.errorText().isEmpty());
        QVERIFY(!c.loading());
        QCOMPARE(c.count(), 0);

        serveTwoPages();
        // A good load after a failed one clears the error and fills the list, with no separate
        // step to reset it.
        awaitTask(c.loadTask());
        QVERIFY(!c.hasError());
        QCOMPARE(c.count(), 3);

        // A failing next page is ignored: no error, rows as they were.
        service.on("customers_list", TestReply::raw("<html>oops</html>", "text/html", 500));
        // The signal count is kept as well as the flag, so an error that was set and quickly
        // cleared again would not go unnoticed.
        const int errorSignals = int(errors.count());
        awaitTask(c.loadMoreTask());
        QVERIFY(!c.hasError());
        QCOMPARE(errors.count(), errorSignals);
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QVERIFY(!c.loadingMore());
        // The page number moves only when a page has been taken in, and page 2 was not.
        QCOMPARE(c.page(), 1);
    }

    void badAnswerChangesNothing_data()
    {
        // Each answer has good rows, 8 and 9, and one value that spoils it. Seeing either id in
        // the list would mean the answer was used in part.
        QTest::addColumn<QVariantMap>("answer");
        QTest::newRow("page not a number") << pageAnswer(rows({8, 9}), "abc", 4, 80);
        QTest::newRow("pages a list") << pageAnswer(rows({8, 9}), 1, QVariantList{2}, 80);
        QTest::newRow("negative total") << pageAnswer(rows({8, 9}), 1, 4, -3);
        // Such numbers are valid JSON but lie outside the range of int. Turning such a double into
        // an int is undefined in C++, so the range has to be checked first.
        QTest::newRow("page far below zero") << pageAnswer(rows({8, 9}), -1e30, 4, 80);
        QTest::newRow("total beyond int") << pageAnswer(rows({8, 9}), 1, 4, 1e30);
        // The paging values are fine here and one of the two counts is too. The single text value
        // "many" is enough to refuse the answer.
        QVariantMap counts = pageAnswer(rows({8, 9}), 1, 4, 80);
        counts.insert("counts", QVariantMap{{"all", 3}, {"open", "many"}});
        QTest::newRow("counts not numbers") << counts;
    }

    void badAnswerChangesNothing()
    {
        QFETCH(QVariantMap, answer);
        serveTwoPages();
        CustomersController c;
        awaitTask(c.loadTask());
        service.on("customers_list", TestReply::json(answer));
        // Reloading over good rows: the refused answer sets an error but leaves rows and paging
        // alone, so there are still 2 pages and not 4, and a total of 5 and not 80.
        awaitTask(c.loadTask());
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.pages(), 2);
        QCOMPARE(c.total(), 5);
        QCOMPARE(c.errorCode(), QString("invalid_response"));
        QVERIFY(!c.loading());

        // The same answer as a next page is ignored whole.
        serveTwoPages();
        // The good load clears the error from the first half and restores a list that has a next
        // page, so hasError() below speaks of the next page alone.
        awaitTask(c.loadTask());
        service.on("customers_list", TestReply::json(answer));
        awaitTask(c.loadMoreTask());
        QCOMPARE(ids(c), (QList<int>{1, 2, 3}));
        QCOMPARE(c.pages(), 2);
        QVERIFY(!c.hasError());
    }

    void goodCountsAreAccepted()
    {
        QVariantMap answer = pageAnswer(rows({1}), 1, 1, 1);
        // The counterpart of the refused counts: null and a whole number written as 2.0 are both
        // accepted beside a plain integer.
        answer.insert("counts", QVariantMap{{"all", 3}, {"open", QVariant::fromValue(nullptr)}, {"done", 2.0}});
        service.on("customers_list", TestReply::json(answer));
        CustomersController c;
        awaitTask(c.loadTask());
        QVERIFY(!c.hasError());
        QCOMPARE(c.count(), 1);
    }

    void oneRequestPerSettledSearch()
    {
        serveTwoPages();
        CustomersController c;
        awaitTask(c.loadTask());
        // Drops the first load from the record, so that the counts below are those of the searches
        // alone.
        service.requests.clear();

        c.onSearchChanged("ab");
        QElapsedTimer sinceLastKey;
        // Started just before the last key, so the time measured cannot come out shorter than the
        // wait that key begins.
        sinceLastKey.start();
        c.onSearchChanged("abc");
        // searchText() follows the field at once, while the request waits for the typing to pause.
        // "ab" is overtaken by "abc" and is not sent.
        QCOMPARE(c.searchText(), QString("abc"));
        QCOMPARE(service.count("customers_list"), 0);
        QTRY_COMPARE(service.count("customers_list"), 1);
        // Not before the quiet period after the last key.
        QVERIFY2(sinceLastKey.elapsed() >= Quiet::coarseMin(PagedController::kSearchDebounceMs),
                 qPrintable(QString::number(sinceLastKey.elapsed())));
        QCOMPARE(service.last("customers_list").query.value("search").toString(), QString("abc"));
        QCOMPARE(c.search(), QString("abc"));

        // Blanks around the same word send nothing.
        c.onSearchChanged("  abc ");
        // The wait has to cover the debounce time; a shorter one would end before an unwanted
        // request could be sent.
        QVERIFY(Quiet::settled(service, PagedController::kSearchDebounceMs));
        QCOMPARE(service.count("customers_list"), 1);

        // Clearing while a keystroke is pending: one reload without search, nothing later.
        c.onSearchChanged("abcd");
        // The reload is due because "abc" was still the search in force. The pending "abcd" must
        // be dropped with it, or it would show up as a third request.
        c.clearSearch();
        QCOMPARE(c.searchText(), QString());
        QCOMPARE(c.search(), QString());
        QTRY_COMPARE(service.count("customers_list"), 2);
        QVERIFY(!service.last("customers_list").query.contains("search"));
        QVERIFY(Quiet::settled(service, PagedController::kSearchDebounceMs));
        QCOMPARE(service.count("customers_list"), 2);

        // Clearing an empty search sends nothing.
        c.clearSearch();
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("customers_list"), 2);
    }

    void reloadsOnTheBusWhileStarted()
    {
        serveTwoPages();
        // Shortens the wait on the bus for this test; init() sets the usual value again before the
        // next one.
        DataSync::I().setDebounceMs(20);
        // On the heap, because the test destroys the list halfway through, while the bus lives on.
        auto *c = new CustomersController();
        c->start();
        QTRY_COMPARE(c->count(), 3);
        QCOMPARE(service.count("customers_list"), 1);
        // The bus is given the name of a write, not of the list's own endpoint, and the started
        // customers list reloads for it.
        DataSync::I().changed("customers_add");
        QTRY_COMPARE(service.count("customers_list"), 2);

        c->close();
        DataSync::I().changed("customers_add");
        // Waits beyond the bus's own delay, so that a reload merely late would still be caught.
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("customers_list"), 2);

        // A list that was closed can be started again, and it loads afresh even though it still
        // has rows.
        c->start();
        QTRY_COMPARE(service.count("customers_list"), 3);
        delete c; // the subscription goes with it
        DataSync::I().changed("customers_add");
        // A subscription left behind would call into a deleted object here.
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("customers_list"), 3);
    }

    void tradingSendsStatusOnlyWithoutSearch()
    {
        // An empty page is enough, since this test looks only at what is asked for and not at
        // rows.
        service.on("inventory_list", TestReply::json(pageAnswer({}, 1, 1, 0)));
        TradingController t;
        QCOMPARE(t.endpoint(), QString("inventory_list"));
        QCOMPARE(t.idKey(), QString("i_id"));
        awaitTask(t.loadTask());
        // "available" is in force without being set, and the exact comparison shows that no empty
        // search is sent beside it.
        QCOMPARE(service.last("inventory_list").query,
                 (QVariantMap{{"page", "1"}, {"limit", "25"}, {"status", "available"}}));

        t.setStatus("available");
        // Setting the status it already has must not load again, so the count stays at 1.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("inventory_list"), 1);
        t.setStatus("sold");
        QTRY_COMPARE(service.count("inventory_list"), 2);
        QCOMPARE(service.last("inventory_list").query.value("status").toString(), QString("sold"));

        t.submitSearch("iphone");
        QTRY_COMPARE(service.count("inventory_list"), 3);
        const QVariantMap q = service.last("inventory_list").query;
        QCOMPARE(q.value("search").toString(), QString("iphone"));
        // "sold" was chosen just before, yet it is left out while a search is in force, so the
        // search is not narrowed by status.
        QVERIFY(!q.contains("status"));
    }

    void customersSort()
    {
        service.on("customers_list", TestReply::json(pageAnswer({}, 1, 1, 0)));
        CustomersController c;
        QCOMPARE(c.limit(), 25);
        QCOMPARE(c.sort(), QString("recent"));
        c.setSort("recent");
        QVERIFY(Quiet::settled(service));
        // "recent" is the sort from the beginning, so setting it is no change. No load has been
        // asked for either, which makes the expected count zero.
        QCOMPARE(service.count("customers_list"), 0);
        c.setSort("debt");
        QTRY_COMPARE(service.count("customers_list"), 1);
        c.submitSearch("ali");
        QTRY_COMPARE(service.count("customers_list"), 2);
        const QVariantMap q = service.last("customers_list").query;
        // Sort and search travel together here, unlike the status in the trading list, which gives
        // way to a search.
        QCOMPARE(q.value("sort").toString(), QString("debt"));
        QCOMPARE(q.value("search").toString(), QString("ali"));
    }

    void notificationsInbox()
    {
        // Page 1 holds id 10 and page 2 id 20, so the rows never collide. The unread counter is
        // the text "7" on page 1 and 99 on page 2, which makes it plain which page set it.
        service.on("notifications_list", [](const RecordedRequest &r) {
            QVariantMap a = pageAnswer(QVariantList{QVariantMap{{"id", r.query.value("page").toInt() * 10}}},
                                       r.query.value("page"), 2, 2);
            a.insert("unread", r.query.value("page").toString() == "1" ? QVariant("7") : QVariant(99));
            return TestReply::json(a);
        });
        // The counter lives in a shared service. Starting from 0 proves that the 7 came from the
        // answer.
        PushService::I().setUnread(0);
        NotificationsController n;
        // The same 300 ms serve below as the least time measured and as the length of the quiet
        // waits.
        n.setBumpDelayMs(300);
        QCOMPARE(n.limit(), 30);
        awaitTask(n.loadTask());
        QCOMPARE(PushService::I().unread(), 7);
        QCOMPARE(service.last("notifications_list").query.value("filter").toString(), QString("all"));
        QCOMPARE(service.last("notifications_list").query.value("limit").toString(), QString("30"));

        awaitTask(n.loadMoreTask());
        QCOMPARE(n.count(), 2);
        QCOMPARE(PushService::I().unread(), 7); // only first pages carry the counter

        // A new filter empties the list at once and loads it.
        QSignalSpy loading(&n, &PagedController::loadingChanged);
        n.setFilter("unread");
        // Rows of the old filter do not belong under the new one. This differs from a plain
        // reload, which keeps its rows, and with nothing left to show loading() is true again.
        QCOMPARE(n.count(), 0);
        QVERIFY(n.loading());
        QTRY_COMPARE(n.count(), 1);
        QCOMPARE(service.last("notifications_list").query.value("filter").toString(), QString("unread"));
        // From here on the counts are relative to this number: start() adds one and the two bumps
        // together add one more.
        const int requests = service.count("notifications_list");
        n.setFilter("unread");
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("notifications_list"), requests);

        // Push changes reload once, a moment after the last one; not after the close hook.
        n.start();
        QTRY_COMPARE(service.count("notifications_list"), requests + 1);
        PushService::I().raiseBump();
        QElapsedTimer sinceLastBump;
        // Started between the two bumps. If the reload were timed from the first bump, it could
        // come before the 300 ms counted from the second.
        sinceLastBump.start();
        PushService::I().raiseBump();
        QTRY_COMPARE(service.count("notifications_list"), requests + 2);
        QVERIFY(sinceLastBump.elapsed() >= Quiet::coarseMin(300));
        // Waits out another full delay, in which a second reload for the other bump would appear.
        QVERIFY(Quiet::settled(service, 300));
        QCOMPARE(service.count("notifications_list"), requests + 2);
        n.close();
        PushService::I().raiseBump();
        QVERIFY(Quiet::settled(service, 300));
        QCOMPARE(service.count("notifications_list"), requests + 2);
    }

    void expensesMonthQueryAndFigures()
    {
        // A day in February of a leap year, so the month has to end on the 29th, and the dates do
        // not depend on when the test runs.
        Clock::setFixed(QDateTime(QDate(2024, 2, 15), QTime(10, 0)));
        QVariantMap answer = pageAnswer(QVariantList{QVariantMap{{"exp_id", 1}}}, 1, 2, 60);
        // Amounts may come as text or as numbers; "120.5" and 30 are expected below as 120.5 and
        // 30.0.
        answer.insert("total_amount", "120.5");
        answer.insert("total_not_cost", 30);
        // Four shapes of a category: a number, a number as text, an entry that is no object, and
        // text that is no number. The last two count as 0.0 and stay in the list.
        answer.insert("by_category", QVariantMap{{"rent", QVariantMap{{"v", 100}}},
                                                 {"bills", QVariantMap{{"v", "20.5"}}},
                                                 {"odd", 4},
                                                 {"bad", QVariantMap{{"v", "n/a"}}}});
        answer.insert("categories", QVariantList{"rent", "advance"});
        answer.insert("employees", QVariantList{QVariantMap{{"id", 3}, {"name", "Sam"}}, "skip"});
        // The lambda holds its own copy of the answer, so later changes to the variable do not
        // reach the service until it is scripted again.
        service.on("expenses_list", [answer](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(pageAnswer(QVariantList{QVariantMap{{"exp_id", 2}}}, 2, 2, 60));
            return TestReply::json(answer);
        });

        ExpensesController e;
        QCOMPARE(e.limit(), 50);
        // There are 8 categories before any answer has come. The answer's own two replace them
        // below.
        QCOMPARE(e.categories().size(), 8);
        QVERIFY(e.isCurrent());
        awaitTask(e.loadTask());
        const QVariantMap q = service.last("expenses_list").query;
        QCOMPARE(q.value("from").toString(), QString("2024-02-01"));
        QCOMPARE(q.value("to").toString(), QString("2024-02-29"));
        QCOMPARE(q.value("limit").toString(), QString("50"));
        QCOMPARE(e.monthTotal(), 120.5);
        QCOMPARE(e.notCostTotal(), 30.0);
        // By key, as the answer's object is read.
        QCOMPARE(e.categorySums(), (QList<QPair<QString, double>>{{"bad", 0.0}, {"bills", 20.5}, {"odd", 0.0}, {"rent", 100.0}}));
        QCOMPARE(e.categories(), (QStringList{"rent", "advance"}));
        // The entry "skip" is not a map and is left out, as with malformed rows in a page.
        QCOMPARE(e.employees().size(), 1);

        // A next page does not touch the month figures.
        QSignalSpy figures(&e, &ExpensesController::figuresChanged);
        awaitTask(e.loadMoreTask());
        QCOMPARE(e.count(), 2);
        // Page 2 is sent without any figures. Reading them from it would wipe the month's sums
        // while the user scrolls.
        QCOMPARE(figures.count(), 0);

        // "total_cost" wins over "total_amount"; an empty category list keeps the old one.
        answer.insert("total_cost", 80);
        answer.insert("categories", QVariantList());
        // Needed for the two inserts above to take effect, as the earlier handler still held the
        // old copy.
        service.on("expenses_list", TestReply::json(answer));
        // The fixed clock says February, which is also the month shown, so one step forward is
        // refused and one step back gives January.
        e.shift(1); // the future is refused
        QVERIFY(e.isCurrent());
        e.shift(-1);
        QVERIFY(!e.isCurrent());
        QTRY_COMPARE(service.last("expenses_list").query.value("to").toString(), QString("2024-01-31"));
        // The answer now carries both 80 as "total_cost" and "120.5" as "total_amount", so the sum
        // tells which one was read.
        QTRY_COMPARE(e.monthTotal(), 80.0);
        QCOMPARE(e.categories(), (QStringList{"rent", "advance"}));
        // Month and day are padded to two digits, the same form as the "from" and "to" dates
        // above.
        QCOMPARE(Fmt::serviceDay(QDate(2025, 3, 5)), QString("2025-03-05"));
        // Gives the shared clock back to real time for the tests that follow.
        Clock::reset();
    }

    void listsAndServicesReachQml()
    {
        serveTwoPages();
        QmlHarness h({400, 600});
        // Everything is used from QML here: singletons in bindings, two types created by name, and
        // the roles record and rowId in a delegate. A failed load prints the engine's errors as
        // the test's message.
        QVERIFY2(h.loadInline(
                     "import QtQuick\n"
                     "import Morvelta\n"
                     "Item {\n"
                     "  property bool online: NetStatus.online\n"
                     "  property int tick: DataSync.tick\n"
                     "  property int unread: PushService.unread\n"
                     "  CustomersController { id: customers; objectName: 'customers' }\n"
                     "  DataSyncState { objectName: 'sync'; active: false }\n"
                     "  ListView { objectName: 'list'; anchors.fill: parent; model: customers\n"
                     "    delegate: Text { height: 20; text: record.c_name + ' ' + rowId } }\n"
                     "  Component.onCompleted: customers.start()\n"
                     "}\n"),
                 qPrintable(h.errors()));
        // Found by objectName, because a QML id is not visible from C++.
        auto *c = h.root()->findChild<CustomersController *>("customers");
        QVERIFY(c);
        // start() runs from Component.onCompleted and its answer comes later, so the count has to
        // be waited for.
        QTRY_COMPARE(c->count(), 3);
        auto *list = h.find("list");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QCOMPARE(h.root()->property("online").toBool(), NetStatus::I().online());
        auto *sync = h.root()->findChild<DataSyncState *>("sync");
        QVERIFY(sync);
        QVERIFY(!sync->active());
        c->loadMore();
        // The view's count follows the appended rows by itself: three, then five, with the
        // repeated row left out.
        QTRY_COMPARE(list->property("count").toInt(), 5);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file;
// without it the class would lack its meta-object code.
QTEST_MAIN(TestPagedController)
#include "tst_paged_controller.moc"
