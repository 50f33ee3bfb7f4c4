// The repair list controller against the loopback service: the query of every tab and
// filter, route arguments, stale answers, paging, whole-answer checks, counts, patches,
// search, the filter sheet's flow, the tabs; and the row texts, lookups and range picker
// it stands on.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/widgets/sheet_host.h"
#include "features/repairs/repair_events.h"
#include "domain/repairs/repair_lookups.h"
#include "features/repairs/repair_row.h"
#include "domain/repairs/repair_statuses.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/repairs_controller.h"
#include "features/repairs/repairs_page_state.h"
#include "core/widgets/date_range_picker.h"
#include "support/await.h"
#include "support/demo_repairs.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Builds the smallest row these tests need: ticket(7, "ready") gives r_id 7, track "T7" and status
// "ready". The track is derived from the id so that a check can tell the first row of an id from a
// later one with other contents.
QVariantMap ticket(int id, const QString &status = QStringLiteral("pending"))
{
    return {{"r_id", id}, {"track", QStringLiteral("T%1").arg(id)}, {"status", status}};
}

// Keeps the order of the ids and leaves each status at "pending"; several tests compare the order
// of the rows as well as their ids.
QVariantList tickets(std::initializer_list<int> ids)
{
    QVariantList out;
    for (int id : ids)
        out.append(ticket(id));
    return out;
}

// Builds a list answer. Without counts the "counts" key is left out rather than sent as null,
// because a missing key is a case of its own in countsRules. "total" is the number of rows in this
// one answer, not the sum over the pages. With the defaults, page 1 of 1, the controller has
// nothing further to fetch.
QVariantMap answer(const QVariantList &data, int page = 1, int pages = 1, const QVariant &counts = {})
{
    QVariantMap a{{"success", true},
                  {"data", data},
                  {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", int(data.size())}}}};
    if (counts.isValid())
        a.insert("counts", counts);
    return a;
}

// Reads the ids in row order. toInt() also turns a text id into its number, so the row {"r_id",
// "2"} would show up here as 2.
QList<int> repairsControllerIds(const RepairsController &c)
{
    QList<int> out;
    for (const QVariantMap &m : c.items())
        out.append(m.value("r_id").toInt());
    return out;
}

// The query as the service received it, without the paging keys.
QVariantMap filters(const RecordedRequest &r)
{
    // Works on a copy, so the recorded request keeps its paging keys. Comparing the whole
    // remaining map also catches a key that should not have been sent: an empty map means that no
    // filter, sort or search went out.
    QVariantMap q = r.query;
    q.remove("page");
    q.remove("limit");
    return q;
}

// Builds the session profile. The tests vary the role, which decides on the technician filter, and
// field_show, whose "st_" keys decide which status tabs the shop shows.
QVariantMap repairsControllerProfile(const QString &role, const QVariantMap &fieldShow = {})
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "U"}, {"role", role}}},
            {"permissions", QVariantMap{{"repairs_add", true}}},
            {"field_show", fieldShow}};
}
} // namespace

// One service instance is shared by the tests and emptied before each of them. Request counts
// therefore start at 0 in a test and are totals within it, not differences since the last check.
class TestRepairsController : public QObject
{
    Q_OBJECT

    TestService service;

    // Waits until the service has answered `n` requests to "repairs_list" and the controller
    // has taken the last one in.
    void settle(RepairsController &c, int n)
    {
        // The request count is checked first because loading() stays false during a reload over
        // existing rows; the flags alone could pass before the new request has even gone out. The
        // check is "at least n", so a test that must rule out an extra request compares the exact
        // count afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(service.count("repairs_list") >= n, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!c.loading() && !c.loadingMore(), 3000);
        QVERIFY(Quiet::pastTimers(0));
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. Storage is awaited before any session is saved, and
        // the service is started before its base address is read for the configuration.
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    // Qt Test calls this before each test and again before each data row. It drops the replies and
    // recorded requests of the previous run, signs in as admin and clears the scoped objects, so
    // that a scoped controller does not bring its rows or filters along. The debounce is put back
    // because some tests set it to 10 or 60000 ms.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        awaitTask(SessionService::I().save(repairsControllerProfile("admin")));
        Scoped::clear();
        SheetHost::I().setPresenter(nullptr);
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
    }

    // --- the request -----------------------------------------------------------------------

    void queryOfTabsAndFilters_data()
    {
        // "status", "sort" and "search" go to the controller's setters. "tech" is a QVariant so
        // that an invalid one can mean no technician, and "range" merely switches a fixed pair of
        // dates on. "expected" is the whole query without the paging keys, so a default such as
        // "newest" must be absent from it.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QVariant>("tech");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QVariantMap>("expected");

        const IntakeTechnician rami{11, "Rami"};
        QTest::newRow("all, defaults") << "" << "newest" << QVariant() << false << "" << QVariantMap{};
        // The overdue tab is not a status for the service: it goes out as overdue=1 and no
        // "status" key may accompany it. The other tabs send their own name.
        QTest::newRow("overdue") << "overdue" << "newest" << QVariant() << false << ""
                                 << QVariantMap{{"overdue", "1"}};
        QTest::newRow("one status") << "ready" << "newest" << QVariant() << false << ""
                                    << QVariantMap{{"status", "ready"}};
        QTest::newRow("oldest first") << "" << "oldest" << QVariant() << false << ""
                                      << QVariantMap{{"sort", "oldest"}};
        QTest::newRow("by delivery, technician") << "progress" << "due" << QVariant::fromValue(rami) << false << ""
                                                 << QVariantMap{{"status", "progress"}, {"sort", "due"},
                                                                {"technician", "11"}};
        QTest::newRow("dates") << "" << "newest" << QVariant() << true << ""
                               << QVariantMap{{"from", "2025-03-04"}, {"to", "2025-04-09"}};
        // With everything set at once, the keys must not push each other out. The technician's id
        // 11 arrives as the text "11", because query values are texts.
        QTest::newRow("everything") << "overdue" << "due" << QVariant::fromValue(rami) << true << "iphone"
                                    << QVariantMap{{"overdue", "1"}, {"sort", "due"}, {"technician", "11"},
                                                   {"from", "2025-03-04"}, {"to", "2025-04-09"},
                                                   {"search", "iphone"}};
    }

    void queryOfTabsAndFilters()
    {
        QFETCH(QString, status);
        QFETCH(QString, sort);
        QFETCH(QVariant, tech);
        QFETCH(bool, range);
        QFETCH(QString, search);
        QFETCH(QVariantMap, expected);

        // The setters start loads of their own, so several requests with half-set filters may
        // reach the service. The test then awaits one more load and compares the last request,
        // which carries the complete state.
        service.on("repairs_list", TestReply::json(answer(tickets({1}))));
        RepairsController c;
        c.setStatus(status);
        std::optional<IntakeTechnician> t;
        // An invalid variant leaves the optional empty, which is how setFilters is told to filter
        // by no technician.
        if (tech.isValid())
            t = tech.value<IntakeTechnician>();
        std::optional<std::pair<QDate, QDate>> dates;
        if (range) // given the wrong way round: the earlier day is the start
            dates = std::make_pair(QDate(2025, 4, 9), QDate(2025, 3, 4));
        c.setFilters(sort, t, dates);
        // The added spaces must not reach the service: "  iphone " has to go out as "iphone".
        if (!search.isEmpty())
            c.submitSearch(QStringLiteral("  ") + search + QStringLiteral(" "));
        awaitTask(c.loadTask());

        const RecordedRequest last = service.last("repairs_list");
        QCOMPARE(last.query.value("page").toString(), QString("1"));
        QCOMPARE(last.query.value("limit").toString(), QString("25"));
        QCOMPARE(filters(last), expected);
        // The number of active filters covers the sort, the technician and the range, the range
        // counting once although it sends two keys. The tab and the search are left out: the row
        // "everything" gives 1 + 1 + 1 = 3.
        QCOMPARE(c.activeFilters(), int(sort != "newest") + int(tech.isValid()) + int(range));
    }

    // Setting three filters in one call sends one request and emits filtersChanged once, and so
    // does resetting them; hence two signals and two requests by the end. The first load is
    // settled before the reset so that the second request can be told from it.
    void resetFiltersReloadsWithDefaults()
    {
        service.on("repairs_list", TestReply::json(answer(tickets({1}))));
        RepairsController c;
        QSignalSpy changed(&c, &RepairsController::filtersChanged);
        c.setFilters("oldest", IntakeTechnician{12, {}}, std::make_pair(QDate(2025, 1, 1), QDate(2025, 1, 31)));
        QCOMPARE(c.activeFilters(), 3);
        settle(c, 1);
        c.resetFilters();
        QCOMPARE(c.activeFilters(), 0);
        QVERIFY(!c.technician());
        QVERIFY(!c.hasRange());
        settle(c, 2);
        QCOMPARE(filters(service.last("repairs_list")), QVariantMap());
        QCOMPARE(changed.count(), 2);
    }

    // --- route arguments --------------------------------------------------------------------

    void applyArgs_data()
    {
        // "args" is what a route hands over, in whatever type it comes. "status" and "query" are
        // the tab and search expected afterwards, and "loads" says whether a request may follow.
        // Arguments that are unusable or empty must leave both values alone and send nothing.
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("loads");

        // The controller starts on the "ready" tab with the search "old".
        QTest::newRow("not a map") << QVariant("overdue") << "ready" << "old" << false;
        QTest::newRow("empty map") << QVariant(QVariantMap{}) << "ready" << "old" << false;
        // Only a real boolean true selects the overdue tab; the number 1 is not converted,
        // although QVariant could do so.
        QTest::newRow("overdue 1 is not true") << QVariant(QVariantMap{{"overdue", 1}}) << "ready" << "old" << false;
        QTest::newRow("overdue true") << QVariant(QVariantMap{{"overdue", true}}) << "overdue" << "old" << true;
        QTest::newRow("overdue wins over status")
            << QVariant(QVariantMap{{"overdue", true}, {"status", "pending"}}) << "overdue" << "old" << true;
        // An explicit false does not block the status beside it: the tab becomes "pending", just
        // as if "overdue" had not been given.
        QTest::newRow("overdue false, status") << QVariant(QVariantMap{{"overdue", false}, {"status", "pending"}})
                                               << "pending" << "old" << true;
        // An empty text is a valid status, the tab of all tickets, and differs from a missing one.
        // Testing the argument for emptiness would leave the controller on "ready".
        QTest::newRow("empty status selects all") << QVariant(QVariantMap{{"status", ""}}) << "" << "old" << true;
        QTest::newRow("status not a text") << QVariant(QVariantMap{{"status", 3}}) << "ready" << "old" << false;
        QTest::newRow("scan hand-off search keeps the tab")
            << QVariant(QVariantMap{{"search", " MV-24001 "}}) << "ready" << "MV-24001" << true;
        QTest::newRow("status and search") << QVariant(QVariantMap{{"status", "delivered"}, {"search", "x"}})
                                           << "delivered" << "x" << true;
    }

    void applyArgs()
    {
        QFETCH(QVariant, args);
        QFETCH(QString, status);
        QFETCH(QString, query);
        QFETCH(bool, loads);

        // setStatus and submitSearch each send a load, so the controller is settled at two
        // requests before the arguments are applied. Without that wait a late request of the
        // set-up would be counted as one of applyArgs.
        service.on("repairs_list", TestReply::json(answer(tickets({1}))));
        RepairsController c;
        c.setStatus("ready");
        c.submitSearch("old");
        settle(c, 2);
        const int before = service.count("repairs_list");

        c.applyArgs(args);
        // The tab and the search are checked straight after the call, before any answer can
        // arrive: applyArgs sets them at once and the load follows.
        QCOMPARE(c.status(), status);
        QCOMPARE(c.search(), query);
        if (loads) {
            settle(c, before + 1);
            const QVariantMap sent = service.last("repairs_list").query;
            QCOMPARE(sent.value("search").toString(), query);
        }
        // settle() accepts more requests than asked for, so the exact count is taken after a quiet
        // spell. The row "status and search" changes two things and still allows one load, not
        // two.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_list"), before + (loads ? 1 : 0));
    }

    void pageStateAppliesItsArgumentOnce()
    {
        // The page's argument reaches the scoped controller at set-up; the start load and the
        // argument's load both go out, and the later one's answer is shown.
        service.on("repairs_list", [](const RecordedRequest &r) {
            // The start load has no "overdue" key and is answered after 80 ms, the argument's load
            // without delay. The older answer thus lands last, and rows 1 and 2 would replace row
            // 9 if it were taken in.
            const bool late = r.query.value("overdue").toString() == "1";
            return TestReply::json(answer(late ? tickets({9}) : tickets({1, 2}))).after(late ? 0 : 80);
        });
        // Created before the page state, so that no answer is missed. Counting the answers that
        // came back, and not just the requests, is what proves that the slow one had its chance to
        // do harm.
        Quiet::Answers answers("repairs_list");
        RepairsPageState state;
        state.setArgs(QVariantMap{{"overdue", true}});
        state.componentComplete();
        RepairsController *c = state.controller();
        QVERIFY(c);
        QCOMPARE(RepairsController::scoped(), c);
        QVERIFY(c->started());
        QTRY_COMPARE(service.count("repairs_list"), 2);
        QTRY_COMPARE(answers.count(), 2); // the slower start load has arrived too
        QCOMPARE(repairsControllerIds(*c), QList<int>{9});
        QVERIFY(!c->loading());
    }

    // --- answers ----------------------------------------------------------------------------

    void staleAnswersAfterQuickTabSwitches()
    {
        // The delays turn the order round: the tabs are chosen as ready, progress, pending, while
        // the answers come as pending at 10 ms, the failure of progress at 100 ms and ready at 150
        // ms. The last choice must win whatever arrives after it.
        service.on("repairs_list", [](const RecordedRequest &r) {
            const QString s = r.query.value("status").toString();
            if (s == "ready")
                return TestReply::json(answer(tickets({30, 31}), 1, 1, QVariantMap{{"all", 9}})).after(150);
            if (s == "progress")
                return TestReply::refusal("server_error", 500).after(100);
            return TestReply::json(answer(tickets({20}), 1, 1, QVariantMap{{"all", 5}})).after(10);
        });
        Quiet::Answers answers("repairs_list");
        RepairsController c;
        c.setStatus("ready");
        c.setStatus("progress");
        c.setStatus("pending");
        QTRY_COMPARE_WITH_TIMEOUT(repairsControllerIds(c), QList<int>{20}, 2000);
        QTRY_COMPARE(answers.count(), 3); // the older answers and the failure arrive now and are dropped
        QCOMPARE(repairsControllerIds(c), QList<int>{20});
        // Counts, error and loading flag are guarded like the rows. The late "ready" answer
        // carries 9 for "all" and the late failure an error code; either would show here if only
        // the rows were protected.
        QCOMPARE(c.counts().value("all"), 5);
        QVERIFY(!c.hasError());
        QVERIFY(!c.loading());
        QCOMPARE(service.count("repairs_list"), 3);
    }

    void reloadKeepsRowsAndFailureKeepsThem()
    {
        // The one-time reply serves the first load, after which the standing reply makes each
        // further load fail.
        service.once("repairs_list", TestReply::json(answer(tickets({1, 2}))));
        service.on("repairs_list", TestReply::refusal("server_error", 500));
        RepairsController c;
        // A new controller counts as loading before any request is made, so a page shows its
        // first-load state and not an empty list.
        QVERIFY(c.loading());
        awaitTask(c.loadTask());
        QVERIFY(!c.loading());
        // The spy is made after the first load has ended, so it sees the reload alone. A failed
        // load still completes its task; the failure is read from hasError() and errorCode(),
        // beside the rows that stay.
        QSignalSpy loading(&c, &RepairsController::loadingChanged);
        awaitTask(c.loadTask());
        QCOMPARE(loading.count(), 0); // a reload with rows shows no first-load state
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2}));
        QVERIFY(c.hasError());
        QCOMPARE(c.errorCode(), QString("server_error"));
    }

    void pagingStopsAtTheLastPage()
    {
        // Page p answers the ids 10p and 10p + 1, so the ids tell which page a row came from: 20
        // and 21 are page 2. A page fetched twice, skipped or put in the wrong place would show in
        // the list.
        service.on("repairs_list", [](const RecordedRequest &r) {
            const int page = r.query.value("page").toInt();
            return TestReply::json(answer(tickets({page * 10, page * 10 + 1}), page, 3));
        });
        RepairsController c;
        awaitTask(c.loadTask());
        awaitTask(c.loadMoreTask());
        awaitTask(c.loadMoreTask());
        QCOMPARE(repairsControllerIds(c), (QList<int>{10, 11, 20, 21, 30, 31}));
        QVERIFY(!c.hasMore());
        // On page 3 of 3 a further call completes without a request, so callers may ask for more
        // without checking hasMore() first.
        awaitTask(c.loadMoreTask());
        QCOMPARE(service.count("repairs_list"), 3);
        const QList<RecordedRequest> sent = service.requestsTo("repairs_list");
        QCOMPARE(sent.at(1).query.value("page").toString(), QString("2"));
        QCOMPARE(sent.at(2).query.value("page").toString(), QString("3"));
    }

    void noFurtherPageWithoutPagination()
    {
        // An answer without a "pagination" map is read as page 1 of 1. The list then ends after
        // these rows, and asking for more sends nothing.
        service.on("repairs_list", TestReply::json({{"success", true}, {"data", tickets({1, 2, 3})}}));
        RepairsController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.pages(), 1);
        QVERIFY(!c.hasMore());
        awaitTask(c.loadMoreTask());
        QCOMPARE(service.count("repairs_list"), 1);
    }

    void duplicateRowsAppendedOnce()
    {
        // The second page overlaps the first, as happens when tickets move between two requests.
        // Against the known ids 1, 2 and 3 it brings "2", 3, 4 and a bare number: the first two
        // are known, the number is no row, and 4 alone is appended.
        service.on("repairs_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2") {
                QVariantList rows = tickets({3, 4});
                rows.prepend(QVariantMap{{"r_id", "2"}, {"track", "again"}}); // same id as a text
                rows.append(5);                                                // not a map: skipped
                return TestReply::json(answer(rows, 2, 2));
            }
            return TestReply::json(answer(tickets({1, 2, 3}), 1, 2));
        });
        RepairsController c;
        QSignalSpy inserted(&c, &QAbstractItemModel::rowsInserted);
        awaitTask(c.loadTask());
        awaitTask(c.loadMoreTask());
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2, 3, 4}));
        // The row already shown wins over its duplicate: the track is still "T2" and not "again".
        QCOMPARE(c.items().at(1).value("track").toString(), QString("T2"));
        // One insertion per load. The second argument of rowsInserted is the first new row: after
        // three rows that is index 3, so views keep the rows above it.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 3);
    }

    void loadMoreOvertakenByLoadIsDropped()
    {
        // Page 2 takes 120 ms and page 1 is answered at once, so a reload started meanwhile
        // finishes first. Rows 8 and 9 belong to the list before the reload and must not be
        // appended to the new one.
        service.on("repairs_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(answer(tickets({8, 9}), 2, 2)).after(120);
            return TestReply::json(answer(tickets({1}), 1, 2));
        });
        RepairsController c;
        awaitTask(c.loadTask());
        c.loadMore();
        // Waits until the further page is really under way; otherwise the reload would have
        // nothing to overtake. The flag must fall again later even though the page's rows are
        // dropped.
        QTRY_VERIFY(c.loadingMore());
        awaitTask(c.loadTask());
        QTRY_VERIFY_WITH_TIMEOUT(!c.loadingMore(), 2000);
        QCOMPARE(repairsControllerIds(c), QList<int>{1});
    }

    void countsRules_data()
    {
        // "counts" is what the second answer carries, an invalid variant standing for no key at
        // all. "accepted" says whether that answer may be taken in, and "after" holds the counts
        // expected at the end. The map "before" has to match the counts of the first answer in the
        // test.
        QTest::addColumn<QVariant>("counts");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariantMap>("after");

        const QVariantMap before{{"all", 7}, {"ready", 2}};
        QTest::newRow("missing keeps") << QVariant() << true << before;
        QTest::newRow("empty map keeps") << QVariant(QVariantMap{}) << true << before;
        QTest::newRow("empty list keeps") << QVariant(QVariantList{}) << true << before;
        // New counts replace the old map as a whole and are not merged into it: after {"all":
        // null} the "ready" count is gone, and "all" is 0.
        QTest::newRow("null reads 0") << QVariant(QVariantMap{{"all", QVariant::fromValue(nullptr)}}) << true
                                      << QVariantMap{{"all", 0}};
        QTest::newRow("numbers replace") << QVariant(QVariantMap{{"all", 12.0}, {"overdue", 3}}) << true
                                         << QVariantMap{{"all", 12}, {"overdue", 3}};
        // A text is refused even when it spells a number; "12" is not converted.
        QTest::newRow("text fails") << QVariant(QVariantMap{{"all", "12"}}) << false << before;
        QTest::newRow("not a map fails") << QVariant("12") << false << before;
    }

    void countsRules()
    {
        QFETCH(QVariant, counts);
        QFETCH(bool, accepted);
        QFETCH(QVariantMap, after);

        // The two answers differ in rows (1 and 2 against 5) and in pages (2 against 4), so the
        // checks at the end can tell which of them the controller holds.
        service.once("repairs_list", TestReply::json(answer(tickets({1, 2}), 1, 2, QVariantMap{{"all", 7}, {"ready", 2}})));
        QVariantMap second = answer(tickets({5}), 1, 4);
        second.insert("counts", counts);
        // An invalid variant that was merely inserted would still be a key in the map, so it is
        // taken out again to make an answer with no "counts".
        if (!counts.isValid())
            second.remove("counts");
        service.on("repairs_list", TestReply::json(second));

        RepairsController c;
        awaitTask(c.loadTask());
        awaitTask(c.loadTask());
        // The expected map goes through the same parser as the answer, so both sides have the same
        // type and number conversion.
        QCOMPARE(c.counts(), RepairTabCounts::fromJson(after).value());
        if (accepted) {
            QCOMPARE(repairsControllerIds(c), QList<int>{5});
            QCOMPARE(c.pages(), 4);
            QVERIFY(!c.hasError());
        } else {
            // The whole answer is refused: rows and paging stay with the first one.
            QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2}));
            QCOMPARE(c.pages(), 2);
            QCOMPARE(c.errorCode(), QString("invalid_response"));
        }
    }

    void badCountsOnAFurtherPageAppendNothing()
    {
        // Bad counts spoil a further page as a whole: row 3 is not appended and page() stays at 1.
        // Unlike a failed load of the first page this sets no error, since the rows shown are
        // still good.
        service.on("repairs_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(answer(tickets({3}), 2, 3, QVariantMap{{"all", "x"}}));
            return TestReply::json(answer(tickets({1, 2}), 1, 3));
        });
        RepairsController c;
        awaitTask(c.loadTask());
        awaitTask(c.loadMoreTask());
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2}));
        QCOMPARE(c.page(), 1);
        QVERIFY(!c.hasError());
    }

    void patchAndRemoveLocal()
    {
        QVariantList rows = tickets({1, 2, 3});
        // Puts id 2 into the list twice, at index 1 and at index 3 with another status. A first
        // page is taken as it comes, and the double row shows how far patch and removal reach.
        rows.append(ticket(2, "ready"));
        service.on("repairs_list", TestReply::json(answer(rows)));
        RepairsController c;
        awaitTask(c.loadTask());
        QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);

        // A patch for an id that is not in the list does nothing and signals nothing.
        c.patch(99, {{"status", "ready"}});
        QCOMPARE(changed.count(), 0);

        c.patch(2, {{"status", "delivered"}, {"is_overdue", false}, {"remaining", 0}});
        // Three changed keys give one dataChanged, so views refresh the row once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.items().at(1).value("status").toString(), QString("delivered"));
        QCOMPARE(c.items().at(1).value("track").toString(), QString("T2")); // other keys kept
        QCOMPARE(c.items().at(3).value("status").toString(), QString("ready")); // only the first

        // Removal goes further than a patch: both rows with id 2 leave, so {1, 2, 3, 2} becomes
        // {1, 3}. An unknown id is ignored.
        c.removeLocal(2);
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 3}));
        c.removeLocal(42);
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 3}));
    }

    // Rows carry their display roles from the start and after every patch; the ids known to
    // the duplicate check follow removals; announced changes reach the rows.
    void rolesKnownIdsAndAnnouncedChanges()
    {
        // Page 2 begins with ticket 2, which is also on page 1. Whether it is appended therefore
        // depends on the controller still knowing that id.
        service.on("repairs_list", [](const RecordedRequest &r) {
            if (r.query.value("page").toString() == "2")
                return TestReply::json(answer(tickets({2, 3}), 2, 2));
            QVariantMap first = ticket(1);
            first.insert("client", QVariantMap{{"name", "Layla"}});
            first.insert("due_at", "2024-05-01 18:30");
            return TestReply::json(answer(QVariantList{first, ticket(2)}, 1, 2));
        });
        RepairsController c;
        awaitTask(c.loadTask());
        const QHash<int, QByteArray> names = c.roleNames();
        // roleNames() maps numbers to names, so the lookup runs backwards. -1 stands for a name
        // without a role, and the loop below requires a role for each key of RepairRow, since a
        // page reads the texts by these names.
        const auto role = [&](const QByteArray &name) { return names.key(name, -1); };
        const auto shown = [&](int row, const QByteArray &name) { return c.data(c.index(row), role(name)); };
        for (const QString &key : RepairRow::keys())
            QVERIFY2(role(key.toUtf8()) >= 0, qPrintable(key));
        QCOMPARE(shown(0, "name"), QVariant("Layla"));
        QCOMPARE(shown(0, "dueDate"), QVariant("May 1, 2024"));
        QCOMPARE(shown(0, "dueDateTime"), QVariant("May 1 · 18:30"));
        QCOMPARE(shown(1, "rid"), QVariant(2));

        c.removeLocal(2);
        awaitTask(c.loadMoreTask());
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2, 3})); // 2 is not known any more

        QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
        // The change is announced and not passed to the controller directly. The display texts
        // have to be made again from the patched ticket: "status" and "statusLabel" follow, while
        // "name" keeps coming from the untouched client.
        RepairEvents::I().patched(1, {{"status", "ready"}, {"status_label", "Fertig"}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shown(0, "status"), QVariant("ready"));
        QCOMPARE(shown(0, "statusLabel"), QVariant("Fertig"));
        QCOMPARE(shown(0, "name"), QVariant("Layla"));

        const int loads = service.count("repairs_list");
        // The ids are checked before the event loop can run. The reload that follows also answers
        // tickets 1 and 2, so a later check would pass even if the announcement itself had not
        // removed the row.
        RepairEvents::I().removed(3);
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2}));
        QTRY_COMPARE(service.count("repairs_list"), loads + 1);
    }

    // --- search and clearing ----------------------------------------------------------------

    void searchIsDebouncedAndTrimmed()
    {
        service.on("repairs_list", TestReply::json(answer(tickets({1}))));
        RepairsController c;
        c.setSearchDebounceMs(60);
        c.onSearchChanged("ab");
        // The clock starts before the last key, so the time measured covers the whole debounce.
        // Had the first key's wait run on, a request for "ab" would have gone out; instead the
        // second key starts the wait again, and one request for "abc" is sent.
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        c.onSearchChanged("abc ");
        QTRY_COMPARE(service.count("repairs_list"), 1);
        QVERIFY(sinceLastKey.elapsed() >= Quiet::coarseMin(60));
        QCOMPARE(service.last("repairs_list").query.value("search").toString(), QString("abc"));
        QCOMPARE(c.search(), QString("abc"));
        // Trimmed, this is the search already in force, so the debounce ends without a request.
        // The quiet spell has to outlast the 60 ms, or the count would be taken too early to mean
        // anything.
        c.onSearchChanged("  abc");
        QVERIFY(Quiet::settled(service, 60));
        QCOMPARE(service.count("repairs_list"), 1);

        // After clearing, the "search" key is absent from the query and not sent with an empty
        // value, and the text in the field is emptied too.
        c.clearSearch();
        QTRY_COMPARE(service.count("repairs_list"), 2);
        QVERIFY(!service.last("repairs_list").query.contains("search"));
        QCOMPARE(c.searchText(), QString());
    }

    void clearAllReloadsOnce()
    {
        // The answers are empty, the state in which a page offers to clear what narrows the list.
        // narrowed() tells that case from a shop without tickets.
        service.on("repairs_list", TestReply::json(answer({})));
        RepairsController c;
        c.setStatus("ready");
        c.submitSearch("nothing");
        c.setFilters("due", IntakeTechnician{3, {}}, std::nullopt);
        settle(c, 3);
        QVERIFY(c.narrowed());

        c.clearAll();
        // Tab, search and filters were set by three calls and cost three loads; clearing them
        // together may cost just one, the fourth. The exact count after the quiet spell rules out
        // one load for each part.
        settle(c, 4);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_list"), 4);
        QCOMPARE(filters(service.last("repairs_list")), QVariantMap());
        QVERIFY(!c.narrowed());
        QCOMPARE(c.searchText(), QString());
    }

    void dataChangeReloadsFirstPage()
    {
        service.on("repairs_list", [](const RecordedRequest &r) {
            const int page = r.query.value("page").toInt();
            return TestReply::json(answer(tickets({page}), page, 2));
        });
        service.on("repairs_update_status", TestReply::ok());
        // Set before the controller starts, so that the reload after a data change comes within
        // milliseconds.
        DataSync::I().setDebounceMs(10);
        RepairsController c;
        c.start();
        settle(c, 1);
        awaitTask(c.loadMoreTask());
        QCOMPARE(repairsControllerIds(c), (QList<int>{1, 2}));
        const QString ep = QStringLiteral("repairs_update_status");
        // The post goes through the API client and not through the controller, as a change made on
        // another page would. It makes the third request, after the first load and page 2, and the
        // list shrinks from two pages to the first one.
        awaitTask(ApiClient::I().post(ep, {{"repair_id", 1}}));
        QTRY_COMPARE(service.count("repairs_list"), 3);
        QTRY_COMPARE(repairsControllerIds(c), QList<int>{1});
        // A closed controller must no longer follow data changes. The same post is sent again, and
        // the wait covers the debounce, so a reload still pending would have gone out by the time
        // of the count.
        c.close();
        awaitTask(ApiClient::I().post(ep, {{"repair_id", 1}}));
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_list"), 3);
    }

    // --- tabs -------------------------------------------------------------------------------

    void tabsFollowCountsSelectionAndShop()
    {
        // The overdue count is given as 0, which takes the overdue tab out of the list while the
        // other tabs stay, with or without a count.
        service.on("repairs_list", TestReply::json(answer(tickets({1}), 1, 1, QVariantMap{{"all", 4}, {"overdue", 0}})));
        RepairsController c;
        awaitTask(c.loadTask());
        QStringList all{"", "pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered", "cancelled"};
        QCOMPARE(c.tabs(), all);
        // The tab of all tickets has the empty key and reads the count "all". A count that was not
        // sent gives an invalid variant, not 0, so a page can tell "unknown" from "none".
        QCOMPARE(c.tabCount("", c.counts()), QVariant(4));
        QVERIFY(!c.tabCount("ready", c.counts()).isValid());
        QCOMPARE(c.tabCount("overdue", c.counts()), QVariant(0));

        // Selected, the overdue tab stays even at 0.
        c.setStatus("overdue");
        settle(c, 2);
        QCOMPARE(c.tabs().at(1), QString("overdue"));

        // The shop hides "rejected" (false) but not "awaiting" (0 is not false).
        QSignalSpy tabs(&c, &RepairsController::tabsChanged);
        awaitTask(SessionService::I().save(repairsControllerProfile("admin", {{"st_rejected", false}, {"st_awaiting", 0}})));
        // Saving a profile may signal more than once, so at least one is required. The strict
        // check is the last one of this test, where no signal may come.
        QVERIFY(tabs.count() >= 1);
        QVERIFY(!c.tabs().contains("rejected"));
        QVERIFY(c.tabs().contains("awaiting"));
        // Asked with "rejected", repairStatuses() returns the full eight although the shop hides
        // that status, so a ticket already in it can still be shown with its own status.
        QCOMPARE(repairStatuses("rejected").size(), 8);

        // A profile refresh that shows and hides the same statuses leaves the tabs alone: the
        // page would make every tab again.
        tabs.clear();
        // awaiting goes from 0 to 1, so the saved profile does differ. The set of visible statuses
        // does not, and that set decides whether tabsChanged is emitted.
        awaitTask(SessionService::I().save(repairsControllerProfile("admin", {{"st_rejected", false}, {"st_awaiting", 1}})));
        QVERIFY(tabs.isEmpty());
    }

    // --- the filter sheet -------------------------------------------------------------------

    void filterSheetAppliesResetsOrDiscards()
    {
        service.on("repairs_list", TestReply::json(answer(tickets({1}))));
        service.on("lookup_repair_form", TestReply::ok({{"technicians", DemoRepairs::technicians()}}));
        // The calendar limits handed to the sheet are checked against fixed days, so today is
        // pinned to a day in 2025.
        Clock::setFixed(QDateTime(QDate(2025, 6, 2), QTime(9, 0)));
        RepairsController c;
        c.setFilters("oldest", std::nullopt, std::nullopt);
        settle(c, 1);

        // Each opening of the sheet takes the next answer: apply, dismiss, reset. An invalid
        // variant means closed without a choice, which must not be confused with the explicit
        // "reset" map.
        auto scripted = SheetHost::I().setScriptedAnswers(
            {QVariantMap{{"sort", "due"}, {"tech", QVariant::fromValue(IntakeTechnician{12, "Deniz"})},
                         {"from", "2025-05-01"}, {"to", "2025-05-20"}},
             QVariant(), // dismissed
             QVariantMap{{"reset", true}}});
        awaitTask(c.showFiltersTask());
        settle(c, 2);
        QCOMPARE(filters(service.last("repairs_list")),
                 (QVariantMap{{"sort", "due"}, {"technician", "12"}, {"from", "2025-05-01"}, {"to", "2025-05-20"}}));
        QCOMPARE(c.activeFilters(), 3);

        // The first request records how the sheet was opened, before its answer was applied: the
        // sort is still "oldest" although "due" is in force by now. The second opening, further
        // down, has to carry the applied dates and technician.
        const QVariantMap opened = scripted->requests.at(0).args;
        QCOMPARE(scripted->requests.at(0).name, QString("RepairsFilterSheet"));
        QCOMPARE(opened.value("sort").toString(), QString("oldest"));
        QCOMPARE(opened.value("showTechnician").toBool(), true);
        QCOMPARE(opened.value("firstDay").toString(), QString("2020-01-01"));
        QCOMPARE(opened.value("lastDay").toString(), QString("2026-01-01"));
        // The technicians are fetched when the sheet opens, and the request may still be on its
        // way, hence the waiting form. Two more openings must not send it again.
        QTRY_COMPARE(service.count("lookup_repair_form"), 1);

        awaitTask(c.showFiltersTask()); // dismissed: nothing changes, nothing is sent
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_list"), 2);
        QCOMPARE(c.activeFilters(), 3);
        QCOMPARE(scripted->requests.at(1).args.value("from").toString(), QString("2025-05-01"));
        QCOMPARE(scripted->requests.at(1).args.value("tech").value<IntakeTechnician>().id, qint64(12));

        awaitTask(c.showFiltersTask()); // reset
        settle(c, 3);
        QCOMPARE(c.activeFilters(), 0);
        QCOMPARE(filters(service.last("repairs_list")), QVariantMap());
        QCOMPARE(service.count("lookup_repair_form"), 1); // loaded once, kept
        // init() does not put the clock back, so this test has to do it itself before the next one
        // runs.
        Clock::reset();
    }

    void technicianSeesNoTechnicianFilter()
    {
        awaitTask(SessionService::I().save(repairsControllerProfile("technician")));
        // A reply is given although no request is expected. The role "technician" hides the
        // filter, so its list is neither handed to the sheet nor loaded; the quiet spell comes
        // before the count because the load would start in the background.
        service.on("lookup_repair_form", TestReply::ok({{"technicians", DemoRepairs::technicians()}}));
        RepairsController c;
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c.showFiltersTask());
        QCOMPARE(scripted->requests.at(0).args.value("showTechnician").toBool(), false);
        QVERIFY(!scripted->requests.at(0).args.contains("lookups"));
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("lookup_repair_form"), 0);
    }

    void statusChangeEntryPoint()
    {
        // No list is loaded here. requestStatusChange works on the ticket it is given and needs no
        // row, while requestStatusChangeAt looks the ticket up by row and finds none at 99.
        RepairsController c;
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant()}); // the status sheet, dismissed
        c.requestStatusChange(RepairTicket::fromJson(ticket(7, "ready")));
        c.requestStatusChangeAt(99); // no such row: nothing starts
        QTRY_COMPARE(scripted->requests.size(), 1); // the status workflow started for that ticket
        QCOMPARE(scripted->requests.at(0).name, QString("StatusSheet"));
        QCOMPARE(scripted->requests.at(0).args.value("current").toString(), QString("ready"));
        QVERIFY(Quiet::settled(service));
        QCOMPARE(scripted->requests.size(), 1);
        // Closing the sheet without a choice ends the workflow: nothing may be posted.
        QCOMPARE(service.count("repairs_update_status"), 0);
    }

    // One request of a status change asks once and posts once (the controller is the only
    // one that starts the flow), and the accepted change comes back to the row as an event.
    void oneStatusRequestAsksOnceAndPostsOnce()
    {
        service.on("repairs_list", TestReply::json(answer(tickets({5, 7}))));
        service.on("repairs_update_status", TestReply::ok({{"status_label", "Ready"}}));
        DataSync::I().setDebounceMs(60000); // no reload over the patched row meanwhile
        // The scoped controller loads its first page without a call from the test. It shows ticket
        // 5 in row 0 and ticket 7 in row 1.
        RepairsController *c = RepairsController::scoped();
        settle(*c, 1);
        // A second start would ask at once and get the second answer (and post again).
        auto scripted = SheetHost::I().setScriptedAnswers({QString("ready"), QString("ready")});
        // The argument is a row index and not a ticket id: row 1 must post repair_id 7. For the
        // same reason index 5, used at the end, finds nothing although a ticket with id 5 is in
        // the list.
        c->requestStatusChangeAt(1);
        QTRY_COMPARE(service.count("repairs_update_status"), 1);
        QCOMPARE(service.last("repairs_update_status").json().value("repair_id").toInt(), 7);
        QTRY_COMPARE(c->items().at(1).value("status").toString(), QString("ready"));
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(service.count("repairs_update_status"), 1);
        c->requestStatusChangeAt(5); // no such row: nothing starts
        QCOMPARE(scripted->requests.size(), 1);
    }

    void entranceOncePerTicketInTheFirstRows()
    {
        // rowBuilt() records that a ticket has been shown and answers whether it enters; enters()
        // just asks. That is why builtRows() is 2 after the two built rows and still 0 after the
        // question at the end.
        RepairsPageState state;
        RepairsController &c = *state.controller();
        QVERIFY(c.rowBuilt(5, 0));
        QVERIFY(!c.enters(5, 3));    // shown already
        // The id may come as a text as well as a number. Row 11 still enters, while row 25, the
        // first one after a page of 25, does not.
        QVERIFY(c.rowBuilt("6", 11));
        QVERIFY(!c.enters(100, 25)); // a second page's rows enter without animation
        QVERIFY(!c.enters(100, 0));
        QCOMPARE(c.builtRows(), 2);
        // Another page starts afresh.
        RepairsPageState next;
        // Both page states share the scoped controller, so the record of shown tickets has to be
        // emptied when a new page takes it over; otherwise ticket 5 would not enter there.
        QCOMPARE(next.controller(), &c);
        QVERIFY(c.enters(5, 0));
        QCOMPARE(c.builtRows(), 0);
    }

    // --- what the rows show -----------------------------------------------------------------

    void rowTexts_data()
    {
        // "t" is the ticket as the service sends it, "key" names one display text, and "expected"
        // is a QVariant because not every text is one: "overdue" gives a boolean.
        QTest::addColumn<QVariantMap>("t");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        const QVariantMap client{{"name", "Layla"}, {"phone", "+1 555"}};
        // The amount does not depend on the client: a ticket without one shows an empty name and
        // still its total.
        QTest::newRow("no client: no name") << QVariantMap{{"total", 40}} << "name" << QVariant("");
        QTest::newRow("no client: total still shown") << QVariantMap{{"total", 40}, {"currency", "USD"}} << "total"
                                                      << QVariant("$40");
        QTest::newRow("client null") << QVariantMap{{"client", QVariant::fromValue(nullptr)}} << "phone" << QVariant("");
        QTest::newRow("client not a map") << QVariantMap{{"client", "Layla"}} << "name" << QVariant("");
        QTest::newRow("client name") << QVariantMap{{"client", client}} << "name" << QVariant("Layla");
        // Gaps are shown in two ways: a missing device or due time gives a dash, a missing name,
        // phone or label an empty text.
        QTest::newRow("empty device") << QVariantMap{{"device_title", ""}} << "device" << QVariant("—");
        QTest::newRow("missing device") << QVariantMap{} << "device" << QVariant("—");
        QTest::newRow("remaining 0") << QVariantMap{{"remaining", 0}} << "remaining" << QVariant("");
        // A remaining amount is shown only above 0, so a paid or overpaid ticket leaves the place
        // empty. Above that, whole amounts drop the decimals and others get two: 12 gives "$12",
        // 12.5 gives "$12.50" and 0.01 gives "$0.01".
        QTest::newRow("remaining below 0") << QVariantMap{{"remaining", -5}} << "remaining" << QVariant("");
        QTest::newRow("remaining 0.01") << QVariantMap{{"remaining", 0.01}, {"currency", "USD"}} << "remaining"
                                        << QVariant("$0.01");
        QTest::newRow("remaining 12.5") << QVariantMap{{"remaining", 12.5}, {"currency", "USD"}} << "remaining"
                                        << QVariant("$12.50");
        QTest::newRow("remaining 12") << QVariantMap{{"remaining", 12}, {"currency", "USD"}} << "remaining"
                                      << QVariant("$12");
        QTest::newRow("no status: pending") << QVariantMap{} << "status" << QVariant("pending");
        QTest::newRow("label as sent") << QVariantMap{{"status_label", "Fertig"}} << "statusLabel" << QVariant("Fertig");
        QTest::newRow("no label") << QVariantMap{} << "statusLabel" << QVariant("");
        QTest::newRow("overdue true") << QVariantMap{{"is_overdue", true}} << "overdue" << QVariant(true);
        QTest::newRow("overdue missing") << QVariantMap{} << "overdue" << QVariant(false);
        QTest::newRow("no due time") << QVariantMap{{"due_at", ""}} << "dueDate" << QVariant("—");
        QTest::newRow("due date") << QVariantMap{{"due_at", "2024-05-01 18:30"}} << "dueDate" << QVariant("May 1, 2024");
        QTest::newRow("due date and time") << QVariantMap{{"due_at", "2024-05-01 18:30"}} << "dueDateTime"
                                           << QVariant("May 1 · 18:30");
    }

    void rowTexts()
    {
        QFETCH(QVariantMap, t);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // The text of that name (the list's role of the same name).
        const QVariantList shown = RepairRow::values(RepairTicket::fromJson(t));
        // keys() and values() run in parallel, so the position of a key is the position of its
        // text. An unknown key gives index -1, for which value() returns an invalid variant: the
        // comparison fails instead of reading out of bounds.
        QCOMPARE(shown.value(RepairRow::keys().indexOf(key)), expected);
    }

    // --- lookups and the range picker -------------------------------------------------------

    void lookupsShareOneRequest()
    {
        // The 40 ms hold the request open so that the second caller arrives while it runs. The
        // first request fails once, and the standing reply serves those after it.
        service.once("lookup_repair_form", TestReply::refusal("server_error", 500).after(40));
        service.on("lookup_repair_form", TestReply::ok({{"technicians", DemoRepairs::technicians()}}).after(40));
        RepairLookups lookups;
        QVERIFY(lookups.technicians().isEmpty());

        // Two callers during one failing request: both fail, nothing is kept.
        auto a = lookups.ensure();
        // Even a forced call joins a request that is already running, so two callers cost one
        // request and both receive its failure.
        auto b = lookups.ensure(true);
        QCOMPARE(awaitThrows<ApiException>(std::move(a)).code, QString("server_error"));
        QCOMPARE(awaitThrows<ApiException>(std::move(b)).code, QString("server_error"));
        QCOMPARE(service.count("lookup_repair_form"), 1);
        QVERIFY(!lookups.loaded());

        // A failure is not remembered: the next call asks again, and this second request is shared
        // by two callers as well.
        auto c = lookups.ensure();
        auto d = lookups.ensure();
        QCOMPARE(awaitTask(std::move(c)).technicians.size(), 4);
        QCOMPARE(awaitTask(std::move(d)).technicians.size(), 4);
        QCOMPARE(service.count("lookup_repair_form"), 2);
        QVERIFY(lookups.loaded());
        QCOMPARE(lookups.technicians().at(1).name, QString("Deniz Yılmaz"));

        // Reused answers stay whole: the third reuse is as full as the first.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(awaitTask(lookups.ensure()).technicians.size(), 4);
        QCOMPARE(lookups.technicians().size(), 4);
        QCOMPARE(service.count("lookup_repair_form"), 2);
        // With the lookups loaded and nothing under way, a forced call does go to the service,
        // which makes the third request.
        awaitTask(lookups.ensure(true));
        QCOMPARE(service.count("lookup_repair_form"), 3);
    }

    void rangePickerTapsAndBounds()
    {
        DateRangePicker p;
        p.setFirst("2020-01-01");
        p.setLast("2026-01-01");
        p.setStart("2025-05-10");
        p.setEnd("2025-05-20");
        // The calendar opens on the month of the chosen range, named by its first day.
        QCOMPARE(p.month(), QString("2025-05-01"));
        QVERIFY(p.complete());

        p.tap("2025-05-03"); // with a whole range picked, a tap starts over
        QCOMPARE(p.start(), QString("2025-05-03"));
        QCOMPARE(p.end(), QString());
        // With just a start picked, the result is a range of one day, so a single tap is already
        // usable.
        QCOMPARE(p.result(), (QVariantMap{{"from", "2025-05-03"}, {"to", "2025-05-03"}}));
        p.tap("2025-05-01"); // earlier than the start: the new start
        QCOMPARE(p.start(), QString("2025-05-01"));
        p.tap("2025-05-12");
        QCOMPARE(p.result(), (QVariantMap{{"from", "2025-05-01"}, {"to", "2025-05-12"}}));

        p.tap("2026-01-02"); // past the last selectable day: ignored
        QCOMPARE(p.end(), QString("2025-05-12"));
        const QVariantList cells = p.cells();
        // The grid has a fixed size of six weeks of seven days, whatever the length of the month.
        QCOMPARE(cells.size(), 42);
        int inRange = 0;
        for (const QVariant &v : cells)
            inRange += v.toMap().value("inRange").toBool() ? 1 : 0;
        // Both ends belong to the range: May 1 to May 12 marks 12 cells, not 11.
        QCOMPARE(inRange, 12);

        // Setting the start brings its month, January 2020, into view. That is also the month of
        // the first selectable day, so shifting back must leave it there.
        p.setStart("2020-01-15");
        p.shift(-1);
        QCOMPARE(p.month(), QString("2020-01-01"));
        QVERIFY(!p.canPrev());
        p.setEnd("2026-01-01");
        QVERIFY(!p.canNext());
    }
};

// Generates main(), which runs the private slots as tests and pairs each with the slot of the same
// name plus "_data". The class with Q_OBJECT lives in a source file, so its moc output has to be
// included after it.
QTEST_MAIN(TestRepairsController)
#include "tst_repairs_controller.moc"
