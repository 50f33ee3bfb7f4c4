// The repairs page in an offscreen window against the loopback service with the demo
// tickets: tiles on a narrow window, header and wide rows on a wide one, tabs and their
// counts, the filters badge, the empty and no-result views, opening a ticket, the status
// chip's entry point, the filter sheet's sections; screenshots in English and Arabic.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/data/data_sync.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/widgets/sheet_host.h"
#include "domain/repairs/repair_lookups.h"
#include "features/repairs/repair_row.h"
#include "features/repairs/repairs_controller.h"
#include "support/await.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QSignalSpy>
#include <QTest>

namespace {
// The page inside a section panel (as the shell shows it), with the sheet layer over it.
const QByteArray kHost = ScreenFixture::host("RepairsPage", "args: root.args", ScreenFixture::Sheets | ScreenFixture::Scope);

// The "repairs_add" right is granted whatever the role. Where a test finds the add button hidden,
// the layout has hidden it and not a missing right.
QVariantMap pageProfile(const QString &role) { return ScreenFixture::profile(role, {{"repairs_add", true}}); }

// Visible items only, so an empty result covers both an item that was never made and one that is
// hidden.
QList<QQuickItem *> visibleNamed(QmlHarness &h, const QString &name) { return h.allVisible(name); }

// Unlike visibleNamed(), this also returns hidden items, so callers check isVisible() themselves.
// A null result means the item does not exist, which is how the tests tell that a sheet or dialog
// has closed.
QQuickItem *repairsPageItem(QmlHarness &h, const QString &name) { return h.findAny(name); }

// Returns false when nothing visible has the name, so QVERIFY(click(...)) fails cleanly and
// first() is not called on an empty list. Of several matches the first is clicked.
bool click(QmlHarness &h, const QString &name)
{
    const QList<QQuickItem *> shown = visibleNamed(h, name);
    return !shown.isEmpty() && h.clickItem(shown.first());
}
} // namespace

// Each test opens its own window, waits in settle(), then compares three views of the same state:
// the items on screen, the controller and the requests the service recorded. init() gives every
// test a fresh sign-in and controller, so tests do not depend on each other's filters or tabs.
class TestRepairsPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Bound to a member of fx, and members are initialised in declaration order, so this must stay
    // below fx.
    TestService &service = fx.service;
    // Borrowed from the unique_ptr that open() hands out: valid only while the test holds that
    // window, so settle() needs an open() earlier in the same test.
    QmlHarness *m_last = nullptr; // the window settle() waits for

    // The language is read when the window is opened, so a test that wants another one sets it
    // first. A failed load ends the run with qFatal because QVERIFY returns void and cannot be
    // used in a function with a result.
    std::unique_ptr<QmlHarness> open(QSize size, const QVariant &args = {})
    {
        auto h = ScreenFixture::open(kHost, size, AppTranslations::I().language(), {{"args", args}});
        if (!h)
            qFatal("cannot load the repairs page");
        m_last = h.get();
        return h;
    }

    // Looked up on each call, not cached, because Scoped::clear() drops the controller between
    // tests and within one of them.
    RepairsController *ctl() { return Scoped::find<RepairsController>(); }

    // First the data, then the window: rows arriving after the window came to rest would set it
    // moving again. A failed check returns from this helper only; the calling test is marked
    // failed but runs on.
    void settle()
    {
        // The null test comes first because the expression is polled and the controller may not be
        // there on the first tries.
        QTRY_VERIFY_WITH_TIMEOUT(ctl() && !ctl()->loading() && !ctl()->loadingMore(), 4000);
        QVERIFY(m_last->settle());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Due dates are judged against the current day, so the clock is held on the demo data's
        // own day; otherwise the overdue tickets would change with the date of the run.
        Clock::setFixed(QDateTime(DemoRepairs::today(), QTime(10, 0)));
        NavState::I().setShellWait(1, 1);
    }

    void init()
    {
        fx.reset();
        DemoRepairs::install(service, 320);
        ScreenFixture::signIn(pageProfile("admin"));
        // Drops the controller of the previous test, so the page starts with no tab, search or
        // filters left over.
        Scoped::clear();
        // Undoes the long debounce of oneChipClickAsksOnceAndPostsOnce(). Done here and not at
        // that test's end, it also happens when that test fails halfway.
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
    }

    void narrowShowsTilesWithoutHeader()
    {
        auto h = open({420, 860});
        settle();
        QVERIFY(!visibleNamed(*h, "repairTile").isEmpty());
        QVERIFY(visibleNamed(*h, "repairWideRow").isEmpty());
        QVERIFY(visibleNamed(*h, "repairsWideHeader").isEmpty());
        QVERIFY(!repairsPageItem(*h, "repairsAdd")->isVisible()); // the shell's centre button adds
        // One page of rows: opening must not load the second by itself.
        // scrollingLoadsFurtherPages() covers the step from 25 to 50.
        QCOMPARE(ctl()->count(), 25);
        QVERIFY(h->settle()); // the entrance is over
        h->grab("repairs_narrow_en");
    }

    void wideShowsHeaderFirstAndWideRows()
    {
        auto h = open({1280, 820});
        settle();
        const auto header = visibleNamed(*h, "repairsWideHeader");
        const auto wide = visibleNamed(*h, "repairWideRow");
        QCOMPARE(header.size(), 1);
        QVERIFY(!wide.isEmpty());
        QVERIFY(visibleNamed(*h, "repairTile").isEmpty());
        // Both positions are mapped to the scene because a plain y is relative to each item's own
        // parent and could not be compared.
        QVERIFY(header.first()->mapToScene({0, 0}).y() < wide.first()->mapToScene({0, 0}).y());
        QVERIFY(repairsPageItem(*h, "repairsAdd")->isVisible());
        QVERIFY(h->settle());
        h->grab("repairs_wide_en");
    }

    void tabsShowCountsAndSwitch()
    {
        auto h = open({420, 860});
        settle();
        auto *tabs = repairsPageItem(*h, "repairsTabs");
        QVERIFY(tabs);
        // The demo has overdue tickets: all, overdue and the eight statuses.
        QCOMPARE(tabs->property("values").toStringList().size(), 10);
        // Taken before the switch and compared below with the total of the filtered list, so the
        // number on the pill must match what its tab holds.
        const int ready = ctl()->counts().value("ready");
        QVERIFY(ready > 0);

        // all, overdue, pending, progress, awaiting, ready: scrolled into view first.
        QQuickItem *pill = repairsPageItem(*h, "pill_5");
        QVERIFY(pill);
        tabs->setProperty("contentX", pill->x() - 16);
        // The click is aimed at the pill's position, so the strip has to be at rest first.
        QVERIFY(h->settle());
        QVERIFY(click(*h, "pill_5"));
        // Checked before settle(): the tab changes with the click itself and does not wait for the
        // reply.
        QCOMPARE(ctl()->status(), QString("ready"));
        settle();
        QCOMPARE(service.last("repairs_list").query.value("status").toString(), QString("ready"));
        QCOMPARE(ctl()->total(), ready);
        for (const QVariantMap &row : ctl()->items())
            QCOMPARE(row.value("status").toString(), QString("ready"));
    }

    void overduePillFollowsItsCount()
    {
        // Registered before open() because the page loads its list on opening.
        service.on("repairs_list", TestReply::json({{"success", true},
                                                    {"data", QVariantList{}},
                                                    {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", 0}}},
                                                    {"counts", QVariantMap{{"all", 0}, {"overdue", 0}}}}));
        auto h = open({420, 860});
        settle();
        QStringList values = repairsPageItem(*h, "repairsTabs")->property("values").toStringList();
        QVERIFY(!values.contains("overdue"));
        // Opened on the overdue tab (as the dashboard does), it shows even at 0.
        ctl()->applyArgs(QVariantMap{{"overdue", true}});
        settle();
        values = repairsPageItem(*h, "repairsTabs")->property("values").toStringList();
        // Index 1 is the place right after "all", the same as when there are overdue tickets.
        QCOMPARE(values.at(1), QString("overdue"));
        // A narrowed empty list offers to clear; clearing reloads once.
        QVERIFY(repairsPageItem(*h, "repairsNoResults"));
        const int before = service.count("repairs_list");
        QVERIFY(click(*h, "stateAction"));
        settle();
        // A surplus reload could still be under way when settle() returns; the round trip gives it
        // time to be counted.
        fx.roundTrip();
        QCOMPARE(service.count("repairs_list"), before + 1);
        QCOMPARE(ctl()->status(), QString());
        // The same empty answer now gives the other view: with nothing narrowing the list, it is
        // empty because there are no repairs, not because none match.
        QTRY_VERIFY(repairsPageItem(*h, "repairsNoRepairs"));
        h->grab("repairs_empty_en");
    }

    void badgeCountsActiveFilters()
    {
        auto h = open({420, 860});
        settle();
        QQuickItem *badge = repairsPageItem(*h, "filtersBadge");
        QVERIFY(badge);
        QVERIFY(!badge->isVisible());
        // Three settings, so the badge must read 3: the sort order counts as one, the technician
        // as one, and the two dates of the range together as one.
        ctl()->setFilters("due", IntakeTechnician{11, "Rami Fares"},
                          std::make_pair(QDate(2025, 1, 1), QDate(2025, 5, 31)));
        settle();
        // The pointer from before the filters is still good, since the badge is shown and hidden
        // and not made anew.
        QVERIFY(badge->isVisible());
        QCOMPARE(repairsPageItem(*h, "filtersBadgeText")->property("text").toString(), QString("3"));
        for (const QVariantMap &row : ctl()->items())
            QCOMPARE(row.value("technician").toMap().value("id").toInt(), 11);
        ctl()->resetFilters();
        settle();
        QVERIFY(!badge->isVisible());
    }

    void searchFromTheBoxWithinTheTab()
    {
        auto h = open({420, 860}, QVariantMap{{"status", "ready"}});
        settle();
        QCOMPARE(ctl()->status(), QString("ready"));
        auto *input = repairsPageItem(*h, "searchInput");
        QVERIFY(input);
        // Typed keys go to the item with focus, so the box needs it before typeText().
        input->forceActiveFocus();
        h->typeText("iphone");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        // Polled before settle(), which could otherwise see the idle state from before the search
        // and return too early.
        QTRY_COMPARE(service.last("repairs_list").query.value("search").toString(), QString("iphone"));
        settle();
        const RecordedRequest last = service.last("repairs_list");
        QCOMPARE(last.query.value("search").toString(), QString("iphone"));
        // The search is sent along with the tab the page was opened on, so it narrows that tab and
        // does not replace it.
        QCOMPARE(last.query.value("status").toString(), QString("ready"));
        QVERIFY(repairsPageItem(*h, "searchClear")->isVisible());
    }

    void tappingARowOpensTheTicketAndTheChipAsksForAStatusChange()
    {
        auto h = open({1280, 820});
        settle();
        // A stand-in for the shell's navigator, on the list's own section.
        QObject shellNav;
        NavState::I().mountShell(&shellNav, "/repairs");
        // Kept from before the clicks; the first visible row is expected to belong to this ticket,
        // both for the sheet's current status and for the opened detail.
        const QVariantMap first = ctl()->items().first();
        // The chip's status sheet is dismissed here.
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant()});
        QQuickItem *chip = visibleNamed(*h, "wideStatus").first();
        QVERIFY(h->clickItem(chip));
        QTRY_COMPARE(scripted->requests.size(), 1);
        QCOMPARE(scripted->requests.first().name, QString("StatusSheet"));
        QCOMPARE(scripted->requests.first().args.value("current"), first.value("status"));
        QCOMPARE(NavState::I().shellDepth(), 1); // the chip opens nothing else

        // QTest moves its event time past the double-click interval: the next click is its own.
        QVERIFY(h->settle());
        // The due cell has no action of its own in this test, so a click on it stands for a click
        // on the row.
        QQuickItem *row = visibleNamed(*h, "wideDue").first();
        QVERIFY(h->clickItem(row));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
        const QVariantMap detail = NavState::I().entries("shell").last().toMap();
        QCOMPARE(detail.value("props").toMap().value("ticketId").toInt(), first.value("r_id").toInt());
        // Still one request: the click on the row opened the ticket without asking for a status
        // again.
        QCOMPARE(scripted->requests.size(), 1);
        // shellNav lives on this function's stack, so NavState has to let go of it before the test
        // returns.
        NavState::I().unmountShell(&shellNav);
        SheetHost::I().setPresenter(nullptr);
    }

    // One click on a status chip asks once and posts once.
    void oneChipClickAsksOnceAndPostsOnce()
    {
        service.on("repairs_update_status", TestReply::ok({{"status_label", "Done"}}));
        DataSync::I().setDebounceMs(60000); // no reload over the patched row meanwhile
        auto h = open({1280, 820});
        settle();
        const QVariantMap first = ctl()->items().first();
        // The new status must differ from the current one: a pending ticket goes to "cancelled",
        // one already cancelled goes to "ready".
        const QString next = first.value("status") == "cancelled" ? "ready" : "cancelled";
        // A second start of the flow would get the second answer and post again.
        auto scripted = SheetHost::I().setScriptedAnswers({next, next});
        QVERIFY(h->clickItem(visibleNamed(*h, "wideStatus").first()));
        QTRY_COMPARE(service.count("repairs_update_status"), 1);
        QCOMPARE(service.last("repairs_update_status").json().value("repair_id").toInt(), first.value("r_id").toInt());
        // The row shows the change through its roles (the flow has ended its post and patch).
        QTRY_COMPARE(visibleNamed(*h, "wideStatus").first()->property("label").toString(), QString("Done"));
        // Counted again only after the label has changed, when a second run of the flow would have
        // had time to show.
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(service.count("repairs_update_status"), 1);
        SheetHost::I().setPresenter(nullptr);
    }

    // "Clear filters" on the no-results view empties the search box too.
    void clearFiltersEmptiesTheSearchBox()
    {
        service.on("repairs_list", TestReply::json({{"success", true},
                                                    {"data", QVariantList{}},
                                                    {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", 0}}}}));
        auto h = open({420, 860});
        settle();
        auto *input = repairsPageItem(*h, "searchInput");
        input->forceActiveFocus();
        h->typeText("zzz");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        settle();
        QCOMPARE(ctl()->search(), QString("zzz"));
        // The item is made only once the empty answer is in, so its existence is tested before
        // isVisible() on each try.
        QTRY_VERIFY(repairsPageItem(*h, "repairsNoResults") && repairsPageItem(*h, "repairsNoResults")->isVisible());
        const int before = service.count("repairs_list");
        QVERIFY(click(*h, "stateAction"));
        settle();
        QCOMPARE(ctl()->search(), QString());
        QCOMPARE(input->property("text").toString(), QString());
        // Search and filters are cleared together with one reload, not one for each.
        QCOMPARE(service.count("repairs_list"), before + 1);
    }

    // Rows scrolled in are reused rows: each shows its own ticket's texts, and its status chip
    // has the ticket's colour at once (no fade from the ticket the row showed before).
    void reusedWideRowsShowTheirOwnTickets()
    {
        auto h = open({1280, 820});
        settle();
        auto *list = qobject_cast<QQuickItem *>(repairsPageItem(*h, "pagedRows"));
        QVERIFY(list);
        for (int step = 0; step < 12; ++step) {
            // Small steps of 90, twelve in all for 1080, so rows enter gradually and the checks
            // run at each stage of reuse.
            list->setProperty("contentY", list->property("contentY").toDouble() + 90);
            h->view().grabWindow(); // rows made or reused, no time for animations
            int checked = 0;
            for (QQuickItem *row : visibleNamed(*h, "repairWideRow")) {
                // Read afresh at each step, because a reused row gets a new index along with its
                // new ticket.
                const int index = row->property("index").toInt();
                QVERIFY(index >= 0 && index < ctl()->count());
                // The expected texts are built from the controller's ticket at that index, so a
                // row still holding its former ticket's texts fails here.
                const RepairRowTexts texts = RepairRow::texts(RepairTicket::fromJson(ctl()->items().at(index)));
                QCOMPARE(row->property("track").toString(), texts.track);
                QCOMPARE(row->property("name").toString(), texts.name);
                QCOMPARE(row->property("dueDateTime").toString(), texts.dueDateTime);
                QQuickItem *chip = nullptr;
                // Names are searched over the whole window, so the chip of this row is picked out
                // by ancestry.
                for (QQuickItem *c : visibleNamed(*h, "wideStatus"))
                    if (row->isAncestorOf(c))
                        chip = c;
                QVERIFY(chip);
                QCOMPARE(chip->property("status").toString(), texts.status);
                const QColor tone = chip->property("tone").value<QColor>();
                const QColor fill = chip->property("color").value<QColor>();
                // Only red, green and blue are compared; the fill may differ from the tone in
                // opacity. A fade still running would leave a mix of two colours here.
                QCOMPARE(fill.rgb() & 0xFFFFFF, tone.rgb() & 0xFFFFFF);
                ++checked;
            }
            // Without this the loop would pass with no rows on screen; at least four must have
            // been checked.
            QVERIFY(checked > 3);
        }
    }

    void scrollingLoadsFurtherPages()
    {
        auto h = open({420, 860});
        settle();
        auto *list = qobject_cast<QQuickItem *>(repairsPageItem(*h, "pagedRows"));
        QVERIFY(list);
        // A method of the QML list view with no public C++ counterpart, hence the call by name.
        // Reaching the end is what asks for the next page: 25 rows become 50.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE_WITH_TIMEOUT(ctl()->count(), 50, 3000);
        QCOMPARE(service.last("repairs_list").query.value("page").toString(), QString("2"));
    }

    void filterSheetSectionsByRole()
    {
        service.on("lookup_repair_form", TestReply::ok({{"technicians", DemoRepairs::technicians()}}));
        auto h = open({420, 860});
        settle();
        ctl()->showFilters();
        QTRY_VERIFY(repairsPageItem(*h, "repairsFilterSheet"));
        // Waited for separately from the sheet, because the technicians come from a lookup that
        // answers later.
        QTRY_VERIFY(repairsPageItem(*h, "tech_1"));
        QVERIFY(repairsPageItem(*h, "technicianSection")->isVisible());
        QVERIFY(h->settle());
        h->grab("repairs_filters_en");

        QVERIFY(click(*h, "sort_oldest"));
        QVERIFY(click(*h, "tech_1"));
        QVERIFY(click(*h, "filtersApply"));
        settle();
        QCOMPARE(ctl()->sort(), QString("oldest"));
        // The number in "tech_1" is a position in the list, not an id; the technician there has id
        // 12.
        QCOMPARE(ctl()->technician()->id, qint64(12));
        QTRY_VERIFY(!repairsPageItem(*h, "repairsFilterSheet"));

        // A technician gets no technician filter, and no lookups are asked for.
        Scoped::clear();
        ScreenFixture::signIn(pageProfile("technician"));
        // The admin's half did ask for the lookups, so the record is emptied to let the count of 0
        // below speak for the technician alone.
        service.requests.clear();
        auto t = open({420, 860});
        settle();
        ctl()->showFilters();
        // The first window is still open, so from here on items are looked up in the second one.
        QTRY_VERIFY(repairsPageItem(*t, "repairsFilterSheet"));
        QVERIFY(!repairsPageItem(*t, "technicianSection")->isVisible());
        QCOMPARE(service.count("lookup_repair_form"), 0);
    }

    void rangeDialogPicksDays()
    {
        auto h = open({420, 860});
        settle();
        ctl()->showFilters();
        QTRY_VERIFY(repairsPageItem(*h, "rangeButton"));
        QVERIFY(h->settle());
        QVERIFY(click(*h, "rangeButton"));
        QTRY_VERIFY(repairsPageItem(*h, "repairsRangeDialog"));
        QVERIFY(h->settle());
        // The first click sets the start of the range and the second its end.
        QVERIFY(click(*h, "day_2025-06-03"));
        QVERIFY(click(*h, "day_2025-06-12"));
        h->grab("repairs_range_en");
        QVERIFY(click(*h, "rangeOk"));
        QTRY_VERIFY(!repairsPageItem(*h, "repairsRangeDialog"));
        // Confirming the dialog only puts the range into the sheet, where it can be cleared; the
        // list takes it over with "filtersApply".
        QTRY_VERIFY(repairsPageItem(*h, "clearRange") && repairsPageItem(*h, "clearRange")->isVisible());
        QVERIFY(click(*h, "filtersApply"));
        settle();
        QCOMPARE(ctl()->rangeFromText(), QString("2025-06-03"));
        QCOMPARE(ctl()->rangeToText(), QString("2025-06-12"));
    }

    void arabicScreens()
    {
        // Set before the windows are opened, since open() passes the current language on. Each
        // window has its own block, so it is gone before the next one opens and before the
        // language goes back.
        AppTranslations::I().setLanguage("ar");
        {
            auto h = open({420, 860});
            settle();
            QVERIFY(h->settle());
            h->grab("repairs_narrow_ar");
        }
        {
            auto h = open({1280, 820});
            settle();
            QVERIFY(h->settle());
            h->grab("repairs_wide_ar");
        }
        AppTranslations::I().setLanguage("en");
    }
};

// Supplies main() with the application object and runs the private slots in declaration order. The
// moc include below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestRepairsPage)
#include "tst_repairs_page.moc"
