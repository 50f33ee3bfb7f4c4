// Parts used on a repair: what each "repairs_parts" action sends, the data-change bus after
// the reading posts too, the search sheet's quiet period and stale answers, the quantity
// limits, the picker and destination flows (headless), the destination dialog's rules, and
// the sheets on screen.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/data/data_sync.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/bidi.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/parts/part_destination_controller.h"
#include "features/repairs/parts/part_quantity.h"
#include "features/repairs/parts/part_search_controller.h"
#include "features/repairs/parts/repair_parts.h"
#include "features/repairs/repair_detail_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Makes one entry of the reply's "items" list. The quantity is a QVariant so that a row can leave
// the stock unknown by passing an invalid one, as "no category, no stock" does.
QVariantMap item(int id, const QString &name, const QVariant &quantity, double cost = 12.5,
                 const QString &category = QStringLiteral("Screens"))
{
    return {{"part_id", id}, {"part_name", name}, {"part_category", category}, {"quantity", quantity},
            {"unit_cost", cost}};
}

// Tests rely on the order and the count here: searchPostsAndRaisesTheBus picks entries 0 and 1 by
// index, and the controller tests expect two items.
QVariantList stock()
{
    return {item(501, "iPhone 13 screen", 4, 85.5), item(502, "iPhone 13 battery", 12, 22, "Batteries")};
}

// A stand-in for the repair detail: the picker target it hands over, through the real
// service client.
class FakeDetail : public QObject
{
public:
    explicit FakeDetail(int id) : m_id(id) {}
    // The closures hold the id and a QPointer instead of a plain pointer to this object, so the
    // target can still be called after the detail is destroyed. pickerStopsWhenTheDetailIsGone
    // does exactly that.
    PartPickerTarget target()
    {
        PartPickerTarget t;
        t.owner = this;
        const int id = m_id;
        const QPointer<FakeDetail> self(this);
        t.search = [id](QString q) { return RepairParts::search(id, std::move(q)); };
        t.add = [id, self](PartSearchItem item, int qty) { return addTask(id, std::move(item), qty, self); };
        t.currency = "USD";
        return t;
    }
    // Goes up once the service has accepted the add, so a refused or skipped add leaves it as it
    // was.
    int added = 0;

private:
    // Static, with its arguments taken by value: the coroutine keeps its own copies across the
    // wait and needs neither the closure nor the object that started it.
    static QCoro::Task<bool> addTask(int id, PartSearchItem item, int qty, QPointer<FakeDetail> self)
    {
        // With the detail already gone the add ends here, before any request is sent.
        if (!self)
            co_return false;
        co_await RepairParts::add(id, std::move(item), qty);
        // Looked at again because the detail may have been destroyed during the wait. The result
        // is still true then, since the service did take the part.
        if (self)
            ++self->added;
        co_return true;
    }
    int m_id;
};

// Where a running coroutine leaves its result for the test. "done" is apart from "value" because a
// dismissed sheet also finishes, with an invalid value. It is held by shared_ptr, so the coroutine
// can write to it even if the test function has returned early.
struct Outcome
{
    bool done = false;
    QVariant value;
};

// Runs the destination flow beside the test, which meanwhile clicks in the dialog. No choice
// leaves the value invalid; a choice is stored in the form it has in the request.
QCoro::Task<void> captureChoice(QCoro::Task<std::optional<PartDestination>> task, std::shared_ptr<Outcome> out)
{
    const std::optional<PartDestination> choice = co_await std::move(task);
    if (choice)
        out->value = choice->toJson();
    // Set last, so a test that waits for "done" can read the value straight away.
    out->done = true;
}

// A full reply to "remove_options", which tests copy and then change key by key. One supplier id
// is a number and the other is text, so matching a supplier has to cope with both kinds.
QVariantMap removeOptions()
{
    return {{"part", QVariantMap{{"name", "Screen"}, {"qty", 2}, {"cost", 85.5}}},
            {"currency", "USD"},
            {"can_supplier", true},
            {"suppliers", QVariantList{QVariantMap{{"id", 7}, {"name", "Parts Hub"}},
                                       QVariantMap{{"id", "9"}, {"name", "Mobile Spares"}}}},
            {"suggested", 7}};
}

} // namespace

// Headless tests script the sheets' answers through SheetHost and look at the requests recorded by
// the service; the on-screen ones call loadLayer() first and click real items. DataSync, Toast and
// SheetHost are shared by the whole process, so init() and cleanup() have to put them back between
// tests.
class TestRepairParts : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Refers into fx, so it has to stay declared after it: members are built in the order of
    // declaration.
    TestService &service = fx.service;
    QObject toastSink; // stands in for the toast overlay of the root screen
    // Null until loadLayer() runs, so findItem() and clickItem() may be used only after it.
    std::unique_ptr<QmlHarness> m_h;
    // Tasks a test starts without waiting for them are kept here, and cleanup() hands them to the
    // fixture to be finished.
    std::vector<QCoro::Task<void>> m_running;

    // Without finance the permission is left out of the map instead of being sent as false. rows()
    // depends on this to see the cost disappear.
    void signIn(bool finance)
    {
        QVariantMap permissions{{"repairs_edit", true}};
        if (finance)
            permissions.insert("finance", true);
        ScreenFixture::signIn(
            {{"token", "acct7:tok"},
             {"user", QVariantMap{{"id", 3}, {"name", "Sami"}, {"role", "technician"}}},
             {"store", QVariantMap{{"id", 1}, {"name", "Demo"}, {"currency", "USD"}}},
             {"permissions", permissions}});
    }

    // Gives the newest request alone, so tests that also care how many were sent check the count
    // as well.
    QVariantMap lastBody() const { return service.last("repairs_parts").json(); }

    // The language is read at the moment of the call, so a test that wants another one has to set
    // it before loading.
    void loadLayer(QSize size = {900, 760})
    {
        m_h = ScreenFixture::open(ScreenFixture::host({}, {}, ScreenFixture::Sheets | ScreenFixture::Toasts), size,
                                  AppTranslations::I().language());
        QVERIFY(m_h);
    }
    // Looks among the visible items, so the result can be null while a sheet is still opening.
    // Tests wait for the item with QTRY_VERIFY before they use it.
    QQuickItem *findItem(const QString &name) const { return m_h->findVisible(name); }
    bool clickItem(const QString &name) { return m_h->clickVisible(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // At 60 s a toast does not time out before a test has read its kind and message.
        Toast::I().setShowMs(60000);
    }
    void init()
    {
        fx.reset();
        // A short delay keeps the waits for the data-change bus short. searchPostsAndRaisesTheBus
        // reads the value back instead of repeating the number.
        DataSync::I().setDebounceMs(40);
        Toast::I().attachOverlay(&toastSink);
        Toast::I().reset();
        // Finance is on by default; rows() and searchSheetEmpty() sign in again when they need it
        // off.
        signIn(true);
    }
    void cleanup()
    {
        // The presenter is detached while the window still exists, then the window goes, and the
        // tasks left running are finished last.
        SheetHost::I().setPresenter(nullptr);
        m_h.reset();
        ScreenFixture::finish(m_running);
    }

    // ---- what is sent --------------------------------------------------------------------

    void bodies()
    {
        // The spaces around the text are gone in the body itself: "  scr  " is sent as "scr".
        QCOMPARE(RepairParts::searchBody(42, "  scr  "),
                 (QVariantMap{{"action", "search"}, {"repair_id", 42}, {"q", "scr"}}));
        QCOMPARE(RepairParts::addBody(42, 501, 3),
                 (QVariantMap{{"action", "add"}, {"repair_id", 42}, {"part_id", 501}, {"qty", 3}}));
        QCOMPARE(RepairParts::optionsBody(42, 88),
                 (QVariantMap{{"action", "remove_options"}, {"repair_id", 42}, {"rp_id", 88}}));
        // The destination choice goes on top of the removal's own keys.
        QCOMPARE(RepairParts::removeBody(42, 88, PartDestination{"supplier", 7, ""}),
                 (QVariantMap{{"action", "remove"}, {"repair_id", 42}, {"rp_id", 88}, {"dest", "supplier"},
                              {"supplier", 7}, {"note", ""}}));
    }

    // The search is a post: it goes out trimmed, gives only the map entries of "items", and
    // its success raises the data-change bus like any write; a refused search does not.
    void searchPostsAndRaisesTheBus()
    {
        // Four entries, of which "junk" and 5 are not maps, so two parts are expected and their
        // order is kept.
        service.on("repairs_parts", TestReply::ok({{"items", QVariantList{stock().at(0), "junk", 5, stock().at(1)}}}));
        QSignalSpy ticks(&DataSync::I(), &DataSync::tickChanged);
        const QList<PartSearchItem> items = awaitTask(RepairParts::search(42, QStringLiteral("  iphone ")));
        QCOMPARE(items, RepairParts::itemsOf(JsonRead::listOf(stock())));
        const RecordedRequest req = service.last("repairs_parts");
        QCOMPARE(req.method, QString("POST"));
        QCOMPARE(req.json(), (QVariantMap{{"action", "search"}, {"repair_id", 42}, {"q", "iphone"}}));
        // The tick comes after the bus's own delay, so it is waited for instead of being read at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 1, 2000);

        // Holds for one request; after it the standing reply would apply again.
        service.once("repairs_parts", TestReply::refusal("forbidden", 403));
        const auto e = awaitThrows<ApiException>(RepairParts::search(42, QString()));
        QCOMPARE(e.code, QString("forbidden"));
        // Waits until a tick from the refused search would have come. Checked at once, the count
        // would still be 1 even if one was on its way.
        QVERIFY(Quiet::pastTimers(DataSync::I().debounceMs()));
        QCOMPARE(ticks.size(), 1);

        // The removal options are a read too, and they also raise the bus.
        service.on("repairs_parts", TestReply::ok(removeOptions()));
        // An invalid answer means the dialog was dismissed: the options are still asked for, but
        // no choice comes back.
        SheetHost::I().setScriptedAnswers({QVariant()});
        const auto none = awaitTask(askPartDestination(42, 88));
        QVERIFY(!none);
        QCOMPARE(lastBody(), (QVariantMap{{"action", "remove_options"}, {"repair_id", 42}, {"rp_id", 88}}));
        // The second tick comes from "remove_options" alone, as the dismissed dialog sent no
        // removal.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 2, 2000);
    }

    // ---- the search sheet's state -----------------------------------------------------------

    // Typing quickly sends one search after the quiet period, with the trimmed text.
    void typingSendsOneSearch()
    {
        service.on("repairs_parts", TestReply::ok({{"items", stock()}}));
        PartSearchController c([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        // Long enough for three edits in a row to fall inside one quiet period, and to tell an
        // early search from one on time.
        c.setDebounceMs(200);
        // The controller counts as loading before its first search has even started, so the sheet
        // does not open on the "nothing found" text.
        QVERIFY(c.loading());
        // The first search goes out with empty text and does not wait for an edit.
        c.start();
        QTRY_VERIFY(!c.loading());
        QCOMPARE(service.count("repairs_parts"), 1);
        QCOMPARE(lastBody().value("q").toString(), QString());
        QCOMPARE(c.count(), 2);

        QElapsedTimer sinceLastEdit;
        c.edit("s");
        c.edit("sc");
        // Started just before the last edit, so the measured time cannot come out shorter than the
        // real wait after that edit.
        sinceLastEdit.start();
        c.edit(" scr ");
        QVERIFY(c.pending());
        // Three edits so far and still the one request from start().
        QCOMPARE(service.count("repairs_parts"), 1);
        QTRY_COMPARE(service.count("repairs_parts"), 2);
        // Not before the quiet period after the last edit.
        QVERIFY2(sinceLastEdit.elapsed() >= Quiet::coarseMin(200), qPrintable(QString::number(sinceLastEdit.elapsed())));
        QCOMPARE(lastBody().value("q").toString(), QString("scr"));
        QVERIFY(!c.pending());
        // One more quiet period and a round trip give a second, unwanted search the time to show
        // up in the count.
        QVERIFY(Quiet::pastTimers(200));
        fx.roundTrip();
        QCOMPARE(service.count("repairs_parts"), 2);

        // Closing the sheet cancels the pending search.
        c.edit("bat");
        // The edit has armed a search, and close() has to disarm it: the count stays at 2 below.
        c.close();
        QVERIFY(!c.pending());
        QVERIFY(Quiet::pastTimers(200));
        fx.roundTrip();
        QCOMPARE(service.count("repairs_parts"), 2);
    }

    // Only the newest search counts: a slow answer that a later search overtook changes
    // nothing, and neither does an answer that comes after the sheet closed.
    void staleAnswersAreDropped()
    {
        // The answer depends on the text sent: "slow" is held back for 250 ms, so it arrives after
        // an answer that was asked for later.
        service.on("repairs_parts", [](const RecordedRequest &r) {
            const QString q = r.json().value("q").toString();
            if (q == "slow")
                return TestReply::ok({{"items", QVariantList{item(1, "Slow part", 1)}}}).after(250);
            return TestReply::ok({{"items", QVariantList{item(2, "Fast part", 1)}}});
        });
        PartSearchController c([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        // Neither search is awaited here, so both are under way together. Asked for in the order
        // slow, fast, they are answered in the order fast, slow.
        m_running.push_back(c.search("slow"));
        m_running.push_back(c.search("fast"));
        QTRY_COMPARE(c.count(), 1);
        QCOMPARE(c.itemAt(0).value<PartSearchItem>().name, QString("Fast part"));
        QVERIFY(!c.loading());
        // Waiting for the first task to end makes sure the late answer has really been handled;
        // without it the checks below could pass before it came.
        QTRY_VERIFY(m_running.front().isReady()); // the slow answer arrives
        QCOMPARE(service.count("repairs_parts"), 2);
        QCOMPARE(c.itemAt(0).value<PartSearchItem>().name, QString("Fast part"));
        QVERIFY(!c.loading());

        // Starts a third search and closes the controller while its answer is still on the way.
        m_running.push_back(c.search("slow"));
        QVERIFY(c.loading());
        c.close();
        QTRY_VERIFY(m_running.back().isReady()); // the slow answer arrives
        QCOMPARE(c.itemAt(0).value<PartSearchItem>().name, QString("Fast part"));
        // search() had turned loading on, and after close() the late answer no longer turns it
        // off.
        QVERIFY(c.loading()); // nothing changes once closed
    }

    // A failed search keeps the items shown; with none shown the body reads "err.generic".
    void failureKeepsItems()
    {
        service.on("repairs_parts", TestReply::ok({{"items", stock()}}));
        PartSearchController c([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        awaitTask(c.search(QString()));
        QCOMPARE(c.count(), 2);
        // The refusal hits the next search alone, after two parts are already shown.
        service.once("repairs_parts", TestReply::refusal("server_error", 500));
        awaitTask(c.search("x"));
        // The failure is recorded, yet the two old parts remain and the list stays on view.
        QVERIFY(c.failed());
        QCOMPARE(c.count(), 2);
        QVERIFY(c.showList());

        // A second controller that has never had any items, so the failure has nothing to fall
        // back on.
        PartSearchController empty([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        service.once("repairs_parts", TestReply::refusal("server_error", 500));
        awaitTask(empty.search(QString()));
        QVERIFY(!empty.showList());
        QCOMPARE(empty.emptyKey(), QString("err.generic"));
        service.once("repairs_parts", TestReply::ok({{"items", QVariantList{}}}));
        awaitTask(empty.search("zzz"));
        // An empty answer that succeeded gives a different text from a failure, and it also
        // replaces the error left by the search before.
        QCOMPARE(empty.emptyKey(), QString("repair.no_parts_found"));
    }

    void rows_data()
    {
        QTest::addColumn<bool>("finance");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("cost");
        // Covers the formats together: 12000 gets a thousands separator and 85.5 is shown with two
        // decimals.
        QTest::newRow("finance") << true << item(1, "Screen", 12000, 85.5) << "Screens · Available: 12,000"
                                 << "$85.50";
        QTest::newRow("no finance: no cost") << false << item(1, "Screen", 3, 85.5) << "Screens · Available: 3" << "";
        // With no category the separator dot goes too, missing stock reads as 0, and a whole
        // amount is shown without decimals.
        QTest::newRow("no category, no stock") << true << item(1, "Glue", QVariant(), 2, "") << "Available: 0"
                                               << "$2";
    }
    void rows()
    {
        QFETCH(bool, finance);
        QFETCH(QVariantMap, item);
        signIn(finance);
        // The search function hands back the row's one entry directly, so no request is involved
        // and the test is about the row texts alone.
        PartSearchController c([item](QString) -> QCoro::Task<QList<PartSearchItem>> { co_return RepairParts::itemsOf({item}); }, "USD");
        awaitTask(c.search(QString()));
        const PartSearchRow row = c.rows().value(0);
        QCOMPARE(row.title, item.value("part_name").toString());
        // Compared through Bidi::plain(), so the row data can be written as ordinary text.
        QTEST(Bidi::plain(row.subtitle), "subtitle");
        QTEST(row.cost, "cost");
    }

    // ---- quantity ---------------------------------------------------------------------------

    void maxQuantity_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<int>("max");
        // The limit stays between 1 and 9999: zero, missing and negative stock give 1, and 12000
        // gives 9999. In between, text is read as a number and 3.9 is cut to 3, not rounded to 4.
        QTest::newRow("none in stock") << QVariant(0) << 1;
        QTest::newRow("missing") << QVariant() << 1;
        QTest::newRow("negative") << QVariant(-4) << 1;
        QTest::newRow("text") << QVariant("7") << 7;
        QTest::newRow("real") << QVariant(3.9) << 3;
        QTest::newRow("huge") << QVariant(12000) << 9999;
    }
    void maxQuantity()
    {
        QFETCH(QVariant, quantity);
        QVariantMap it{{"part_id", 1}};
        // For the "missing" row the key is left out altogether, instead of being present with an
        // invalid value.
        if (quantity.isValid())
            it.insert("quantity", quantity);
        QTEST(PartSearchItem::fromJson(it).maxQuantity(), "max");
    }

    // Walks the value through both ends: it starts at 1, a decrease leaves it there, two increases
    // reach the maximum of 3 and a third changes nothing. Lowering the maximum pulls the value
    // down with it, from 3 to 1.
    void stepper()
    {
        PartQuantity q;
        q.setMax(3);
        QCOMPARE(q.value(), 1);
        QVERIFY(!q.canDecrease());
        QVERIFY(q.canIncrease());
        q.decrease();
        QCOMPARE(q.value(), 1);
        q.increase();
        q.increase();
        QCOMPARE(q.value(), 3);
        QVERIFY(!q.canIncrease());
        QVERIFY(q.canDecrease());
        q.increase();
        QCOMPARE(q.value(), 3);
        q.setMax(0); // no stock still allows one
        QCOMPARE(q.max(), 1);
        QCOMPARE(q.value(), 1);
    }

    // ---- the picker flow ---------------------------------------------------------------------

    void pickerFlow_data()
    {
        // The answers are used up in order, one for each sheet that opens: first the part, then
        // the quantity. An invalid answer is a dismissed sheet and ends the flow there.
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("qtySent");
        QTest::addColumn<QStringList>("asked");
        const QVariantMap part = item(501, "iPhone 13 screen", 4);
        QTest::newRow("add 3") << QVariantList{part, 3} << true << 3
                               << QStringList{"PartSearchSheet", "PartQtySheet"};
        QTest::newRow("search dismissed") << QVariantList{QVariant()} << false << 0 << QStringList{"PartSearchSheet"};
        QTest::newRow("quantity dismissed") << QVariantList{part, QVariant()} << false << 0
                                            << QStringList{"PartSearchSheet", "PartQtySheet"};
        // A quantity of 0 counts as no add, the same as dismissing the sheet.
        QTest::newRow("quantity 0") << QVariantList{part, 0} << false << 0
                                    << QStringList{"PartSearchSheet", "PartQtySheet"};
        // The sheet's answer is not taken as it is: 40 is cut to the stock of 4 before it is sent.
        QTest::newRow("more than in stock") << QVariantList{part, 40} << true << 4
                                            << QStringList{"PartSearchSheet", "PartQtySheet"};
    }
    void pickerFlow()
    {
        QFETCH(QVariantList, answers);
        QFETCH(bool, added);
        QFETCH(int, qtySent);
        QFETCH(QStringList, asked);
        service.on("repairs_parts", TestReply::ok());
        SheetHost::I().setScriptedAnswers(answers);
        FakeDetail detail(42);
        QCOMPARE(awaitTask(showPartPicker(detail.target())), added);
        QStringList names;
        for (const SheetRequest &r : SheetHost::I().scriptedRequests())
            names.append(r.name);
        QCOMPARE(names, asked);
        // The quantity sheet is told the part's stock as its limit. This can be checked only in
        // the rows where that sheet was opened.
        if (asked.size() > 1)
            QCOMPARE(SheetHost::I().scriptedRequests().at(1).args.value("max").toInt(), 4);
        // The add has to go through the target's own function; a request sent past it would leave
        // this at 0.
        QCOMPARE(detail.added, added ? 1 : 0);
        if (added) {
            QCOMPARE(service.count("repairs_parts"), 1);
            QCOMPARE(lastBody(),
                     (QVariantMap{{"action", "add"}, {"repair_id", 42}, {"part_id", 501}, {"qty", qtySent}}));
        } else {
            QCOMPARE(service.count("repairs_parts"), 0);
        }
    }

    // The detail screen closed while the sheets were open: nothing is added.
    void pickerStopsWhenTheDetailIsGone()
    {
        service.on("repairs_parts", TestReply::ok());
        auto detail = std::make_unique<FakeDetail>(42);
        PartPickerTarget target = detail->target();
        // The target outlives the detail from here on, with its QPointer now null.
        detail.reset();
        // Both answers are good ones that would add a part, so a false result comes from the
        // missing detail and not from the sheets.
        SheetHost::I().setScriptedAnswers({item(501, "Screen", 4), 1});
        QCOMPARE(awaitTask(showPartPicker(target)), false);
        QCOMPARE(service.count("repairs_parts"), 0);
    }

    // ---- the destination flow and dialog -----------------------------------------------------

    void askDestination_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QVariant>("choice");
        QTest::newRow("cancelled") << QVariant() << QVariant();
        // The note loses its outer spaces on the way back, " ok " becoming "ok".
        QTest::newRow("stock") << QVariant(QVariantMap{{"dest", "stock"}, {"note", " ok "}})
                               << QVariant(QVariantMap{{"dest", "stock"}, {"note", "ok"}});
        // Numbers come back from the screen as reals.
        QTest::newRow("supplier") << QVariant(QVariantMap{{"dest", "supplier"}, {"supplier", 9.0}, {"note", ""}})
                                  << QVariant(QVariantMap{{"dest", "supplier"}, {"supplier", 9}, {"note", ""}});
        // A supplier that comes with another destination is dropped, so it does not reach the
        // removal request.
        QTest::newRow("supplier left off") << QVariant(QVariantMap{{"dest", "stock"}, {"supplier", 9}, {"note", ""}})
                                           << QVariant(QVariantMap{{"dest", "stock"}, {"note", ""}});
        // A destination outside the known ones is treated like a cancelled dialog.
        QTest::newRow("unknown destination") << QVariant(QVariantMap{{"dest", "bin"}}) << QVariant();
    }
    void askDestination()
    {
        QFETCH(QVariant, answer);
        QFETCH(QVariant, choice);
        service.on("repairs_parts", TestReply::ok(removeOptions()));
        SheetHost::I().setScriptedAnswers({answer});
        const auto got = awaitTask(askPartDestination(42, 88));
        // An absent choice becomes an invalid QVariant, so the cancelled rows and the chosen ones
        // share one comparison.
        QCOMPARE(got ? QVariant(got->toJson()) : QVariant(), choice);
        const auto requests = SheetHost::I().scriptedRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).kind, QString("dialog"));
        QCOMPARE(requests.at(0).name, QString("PartDestDialog"));
        // The dialog gets the parsed options and not the raw reply.
        QCOMPARE(requests.at(0).args.value("options").value<PartRemoveOptions>().suggested, std::optional<qint64>(7));
    }

    // A failed options query shows the error toast and opens no dialog.
    void optionsFailure()
    {
        service.on("repairs_parts", TestReply::refusal("not_found", 404));
        // An answer is ready on purpose: if a dialog did open, it would give a choice and the
        // check below would fail.
        SheetHost::I().setScriptedAnswers({QVariantMap{{"dest", "stock"}}});
        const auto got = awaitTask(askPartDestination(42, 88));
        QVERIFY(!got);
        QVERIFY(SheetHost::I().scriptedRequests().isEmpty());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!Toast::I().message().isEmpty());
    }

    // The supplier destination is offered for a real boolean true alone; 1 and the text "true" do
    // not count.
    void destinations_data()
    {
        QTest::addColumn<QVariant>("canSupplier");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("absent") << QVariant() << QStringList{"stock", "damaged"};
        QTest::newRow("1 is not true") << QVariant(1) << QStringList{"stock", "damaged"};
        QTest::newRow("text is not true") << QVariant("true") << QStringList{"stock", "damaged"};
        QTest::newRow("false") << QVariant(false) << QStringList{"stock", "damaged"};
        QTest::newRow("true") << QVariant(true) << QStringList{"stock", "damaged", "supplier"};
    }
    void destinations()
    {
        QFETCH(QVariant, canSupplier);
        QFETCH(QStringList, offered);
        QVariantMap options = removeOptions();
        // Taken out first, so the "absent" row really has no such key.
        options.remove("can_supplier");
        if (canSupplier.isValid())
            options.insert("can_supplier", canSupplier);
        PartDestinationController c;
        c.setOptions(PartRemoveOptions::fromJson(options));
        QStringList keys;
        for (const QVariant &d : c.destinations())
            keys.append(d.value<PartDestOption>().key);
        QCOMPARE(keys, offered);
        QCOMPARE(c.dest(), QString("stock"));
        // Choosing a destination that is not offered leaves "stock" in place instead of raising an
        // error.
        c.choose("supplier"); // only when offered
        QCOMPARE(c.dest(), offered.contains("supplier") ? QString("supplier") : QString("stock"));
    }

    // The suggestion has to be a number. 9.0 becomes 9 and finds the supplier whose id is the text
    // "9", while the text "7" is ignored although a supplier 7 is listed.
    void suggestedSupplier_data()
    {
        QTest::addColumn<QVariant>("suggested");
        QTest::addColumn<QVariant>("chosen");
        QTest::addColumn<int>("marked");
        QTest::newRow("number") << QVariant(7) << QVariant(7) << 7;
        QTest::newRow("real") << QVariant(9.0) << QVariant(9) << 9; // "9" in the list matches
        QTest::newRow("absent") << QVariant() << QVariant() << 0;
        QTest::newRow("text") << QVariant("7") << QVariant() << 0;
    }
    void suggestedSupplier()
    {
        QFETCH(QVariant, suggested);
        QFETCH(QVariant, chosen);
        QFETCH(int, marked);
        QVariantMap options = removeOptions();
        options.remove("suggested");
        if (suggested.isValid())
            options.insert("suggested", suggested);
        PartDestinationController c;
        c.setOptions(PartRemoveOptions::fromJson(options));
        QCOMPARE(c.supplier(), chosen);
        // Zero means that no chip had the flag, as neither supplier in the list has that id.
        int markedId = 0;
        int selectedId = 0;
        for (const QVariant &s : c.suppliers()) {
            const PartSupplierChip chip = s.value<PartSupplierChip>();
            if (chip.suggested)
                markedId = int(chip.id);
            if (chip.selected)
                selectedId = int(chip.id);
        }
        QCOMPARE(markedId, marked);
        // The suggested supplier is also the one selected at the start; with no suggestion nothing
        // is selected.
        QCOMPARE(selectedId, chosen.isValid() ? chosen.toInt() : 0);
    }

    void confirmRules()
    {
        QVariantMap options = removeOptions();
        // Without a suggestion no supplier is chosen at the start, which the refusal further down
        // needs.
        options.remove("suggested");
        PartDestinationController c;
        c.setOptions(PartRemoveOptions::fromJson(options));
        // The quantity is added to the name when it is above one; the single battery below shows
        // its name alone.
        QCOMPARE(c.partTitle(), QString("Screen ×2"));
        QCOMPARE(c.costText(), QString("$85.50"));

        // A note of spaces goes out empty; a long one is cut to 200 characters.
        QCOMPARE(c.confirm("   ").toMap(), (QVariantMap{{"dest", "stock"}, {"note", ""}}));
        QCOMPARE(c.confirm(QString(260, u'x')).toMap().value("note").toString().size(), 200);
        c.choose("damaged");
        QCOMPARE(c.confirm(" cracked ").toMap(), (QVariantMap{{"dest", "damaged"}, {"note", "cracked"}}));

        // "supplier" without a chosen supplier keeps the dialog open with the error toast.
        c.choose("supplier");
        // Cleared first, so the toast found afterwards was raised by this confirm().
        Toast::I().reset();
        // An invalid result means that nothing was confirmed, so the dialog has nothing to close
        // with.
        QVERIFY(!c.confirm("").isValid());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), QString("Choose the supplier"));
        // The id is picked as text, yet the confirmed choice holds it as the number 9.
        c.pickSupplier("9");
        QCOMPARE(c.confirm("").toMap(), (QVariantMap{{"dest", "supplier"}, {"supplier", 9}, {"note", ""}}));

        // A suggested supplier counts as chosen even when the list is empty.
        QVariantMap lone = removeOptions();
        lone.insert("suppliers", QVariantList{});
        // Quantity and cost come as text here, and "1" still counts as a single piece in the
        // title.
        lone.insert("part", QVariantMap{{"name", "Battery"}, {"qty", "1"}, {"cost", "22"}});
        PartDestinationController d;
        d.setOptions(PartRemoveOptions::fromJson(lone));
        QVERIFY(!d.hasSuppliers());
        QCOMPARE(d.partTitle(), QString("Battery"));
        d.choose("supplier");
        QCOMPARE(d.confirm("").toMap(), (QVariantMap{{"dest", "supplier"}, {"supplier", 7}, {"note", ""}}));
    }

    // The repair detail's part actions: the picker adds through the detail's own addPart, and
    // the destination choice reaches the detail's removal.
    void detailFlows()
    {
        // All part actions share one endpoint, so the reply is chosen by the "action" in the body.
        service.on("repairs_parts", [](const RecordedRequest &r) {
            const QString action = r.json().value("action").toString();
            if (action == "remove_options")
                return TestReply::ok(removeOptions());
            if (action == "search")
                return TestReply::ok({{"items", stock()}});
            return TestReply::ok({{"message", ""}});
        });
        service.on("repairs_detail", TestReply::ok({{"repair", QVariantMap{{"r_id", 42}, {"currency", "USD"}}},
                                                    {"parts", QVariantList{}}}));
        RepairDetailController detail(42);
        awaitTask(detail.loadTask());
        // The returned object is kept so that the sheets asked for can be counted once the flow
        // has ended.
        auto scripted = SheetHost::I().setScriptedAnswers({item(502, "iPhone 13 battery", 12), 2});
        // Starts the flow without a task to wait for, so its end is noticed by the reload that
        // follows. The first detail request was loadTask(), the second is that reload.
        detail.addPartFlow();
        QTRY_COMPARE(service.count("repairs_detail"), 2); // reloaded after the add
        QCOMPARE(scripted->requests.size(), 2);
        QList<QVariantMap> bodies;
        for (const RecordedRequest &r : service.requestsTo("repairs_parts"))
            bodies.append(r.json());
        // One body only: the scripted search sheet runs no search of its own, so the add is all
        // that was sent.
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.at(0), (QVariantMap{{"action", "add"}, {"repair_id", 42}, {"part_id", 502}, {"qty", 2}}));

        // Forgets the add, so the bodies collected next belong to the return alone.
        service.requests.clear();
        SheetHost::I().setScriptedAnswers({QVariantMap{{"dest", "damaged"}, {"note", " cracked "}}});
        awaitTask(detail.returnPartTask(RepairPartLine::fromJson({{"rp_id", 88}, {"name", "Screen"}, {"qty", 1}})));
        bodies.clear();
        for (const RecordedRequest &r : service.requestsTo("repairs_parts"))
            bodies.append(r.json());
        // The order matters: the options are asked for before the removal, which carries the
        // dialog's choice with the note trimmed.
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(0), (QVariantMap{{"action", "remove_options"}, {"repair_id", 42}, {"rp_id", 88}}));
        QCOMPARE(bodies.at(1), (QVariantMap{{"action", "remove"}, {"repair_id", 42}, {"rp_id", 88},
                                            {"dest", "damaged"}, {"note", "cracked"}}));
    }

    // ---- on screen -----------------------------------------------------------------------------

    // The search sheet runs its first search when it opens, shows the parts with their cost,
    // and a tap closes it with the part.
    void searchSheetOnScreen()
    {
        // The third part has no stock but is still listed, and its row is the one waited for
        // below.
        service.on("repairs_parts", TestReply::ok({{"items", QVariantList{
                                                                 item(501, "iPhone 13 screen (OLED)", 4, 85.5),
                                                                 item(502, "iPhone 13 battery", 12, 22, "Batteries"),
                                                                 item(503, "Galaxy S21 charging port", 0, 9.75, "Ports"),
                                                             }}}));
        loadLayer();
        // The test owns the controller and deletes it at the end, after the sheet has finished
        // with it.
        auto *c = new PartSearchController([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        c->setDebounceMs(60);
        auto out = std::make_shared<Outcome>();
        // The task and the outcome are parameters and not captures. Parameters are moved into the
        // coroutine, while the captures of this temporary lambda would be gone at the end of the
        // statement, before the sheet is answered.
        m_running.push_back([](QCoro::Task<QVariant> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
            o->value = co_await std::move(t);
            o->done = true;
        }(SheetHost::I().showSheet(QStringLiteral("PartSearchSheet"),
                                   {{"controller", QVariant::fromValue<QObject *>(c)}}),
                                   out));
        QTRY_VERIFY(findItem("partRow_2"));
        // The rows came from the search the sheet started itself, and opening it started no second
        // one.
        QCOMPARE(service.count("repairs_parts"), 1);
        QVERIFY(findItem("partCost_0"));
        QCOMPARE(findItem("partCost_0")->property("text").toString(), QString("$85.50"));
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("parts_search_sheet"));

        // Rows count from 0, so this is the battery.
        QVERIFY(clickItem("partRow_1"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.value<PartSearchItem>().name, QString("iPhone 13 battery"));
        QCOMPARE(out->value.value<PartSearchItem>().partId, 502);
        delete c;
    }

    void searchSheetEmpty()
    {
        service.on("repairs_parts", TestReply::ok({{"items", QVariantList{}}}));
        signIn(false);
        loadLayer();
        auto *c = new PartSearchController([](QString q) { return RepairParts::search(42, std::move(q)); }, "USD");
        auto out = std::make_shared<Outcome>();
        m_running.push_back([](QCoro::Task<QVariant> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
            o->value = co_await std::move(t);
            o->done = true;
        }(SheetHost::I().showSheet(QStringLiteral("PartSearchSheet"),
                                   {{"controller", QVariant::fromValue<QObject *>(c)}}),
                                   out));
        QTRY_VERIFY(findItem("partSearchEmptyText"));
        // Waited for apart from the item, as the text can still change when the first search ends.
        QTRY_COMPARE(findItem("partSearchEmptyText")->property("text").toString(), QString("No parts in stock match"));
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("parts_search_sheet_empty"));
        // A tap on the dimmed area above the sheet dismisses it.
        QTest::mouseClick(&m_h->view(), Qt::LeftButton, Qt::NoModifier, QPoint(450, 20));
        QTRY_VERIFY(out->done);
        // A dismissed sheet ends its task with an invalid value instead of leaving it waiting.
        QVERIFY(!out->value.isValid());
        // The controller has to learn that its sheet is gone before it is deleted.
        QTRY_VERIFY(c->closed());
        delete c;
    }

    // The stepper stops at the stock; the add button closes with the quantity.
    void quantitySheetOnScreen()
    {
        loadLayer();
        auto out = std::make_shared<Outcome>();
        m_running.push_back([](QCoro::Task<QVariant> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
            o->value = co_await std::move(t);
            o->done = true;
        }(SheetHost::I().showSheet(QStringLiteral("PartQtySheet"),
                                   {{"item", QVariant::fromValue(PartSearchItem::fromJson(item(501, "iPhone 13 screen (OLED)", 3)))}, {"max", 3}}),
                                   out));
        QTRY_VERIFY(findItem("qtyValue"));
        QVERIFY(m_h->settle());
        QCOMPARE(findItem("qtyValue")->property("text").toString(), QString("1"));
        QVERIFY(!findItem("qtyMinus")->isEnabled());
        QVERIFY(clickItem("qtyPlus"));
        QVERIFY(clickItem("qtyPlus"));
        // Two clicks lead from 1 to 3, the limit, where plus is disabled and minus is enabled.
        QTRY_COMPARE(findItem("qtyValue")->property("text").toString(), QString("3"));
        QVERIFY(!findItem("qtyPlus")->isEnabled());
        QVERIFY(findItem("qtyMinus")->isEnabled());
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("parts_quantity_sheet"));
        QVERIFY(clickItem("qtyAdd"));
        QTRY_VERIFY(out->done);
        // Read through intOf(), because a number from the screen may come back as a real.
        QCOMPARE(JsonRead::intOf(out->value), 3);
    }

    void destinationDialogOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void destinationDialogOnScreen()
    {
        QFETCH(QString, language);
        // Set before the window is loaded, since loadLayer() passes the current language on.
        AppTranslations::I().setLanguage(language);
        service.on("repairs_parts", TestReply::ok(removeOptions()));
        loadLayer();
        auto out = std::make_shared<Outcome>();
        // Runs the real flow, request included, in place of opening the dialog by hand; the dialog
        // appears once the options have arrived.
        m_running.push_back(captureChoice(askPartDestination(42, 88), out));
        QTRY_VERIFY(findItem("dest_supplier"));
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("parts_destination_dialog_") + language);

        // Supplier: the suggested one is chosen; another chip switches; confirm closes.
        QVERIFY(clickItem("dest_supplier"));
        QTRY_VERIFY(findItem("supplierChip_9"));
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("parts_destination_supplier_") + language);
        QVERIFY(clickItem("supplierChip_9"));
        QVERIFY(clickItem("destConfirm"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toMap(), (QVariantMap{{"dest", "supplier"}, {"supplier", 9}, {"note", ""}}));
        // The flow ends with the choice and posts no removal itself. That is left to the caller,
        // as detailFlows() shows.
        QCOMPARE(lastBody(), (QVariantMap{{"action", "remove_options"}, {"repair_id", 42}, {"rp_id", 88}}));
    }

    void destinationDialogCancel()
    {
        service.on("repairs_parts", TestReply::ok(removeOptions()));
        loadLayer();
        auto out = std::make_shared<Outcome>();
        m_running.push_back(captureChoice(askPartDestination(42, 88), out));
        QTRY_VERIFY(findItem("destCancel"));
        QVERIFY(m_h->settle());
        QVERIFY(clickItem("destCancel"));
        QTRY_VERIFY(out->done);
        // Cancelling finishes the task too, but with no choice to store.
        QVERIFY(!out->value.isValid());
    }
};

// The class has Q_OBJECT and is declared in a source file, so moc's output has to be included
// after it; without that include the program does not link.
QTEST_MAIN(TestRepairParts)
#include "tst_repair_parts.moc"
