// The home screen's data against the loopback service: loading and failures, the tolerant
// views of the reply, the announcements closed on this computer, reloads on the data-change
// bus; and the screen's rules: the status cards with their widths, the greeting, the
// header's "Add repair", the getting-started steps and where the cards lead.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/kv_store.h"
#include "core/utils/app_config.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/dashboard/dashboard_view.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Starts from a bare success reply and lays the given fields over it. A field named "success"
// would replace the default, since insert overwrites an existing key.
QVariantMap reply(const QVariantMap &fields = {})
{
    QVariantMap m{{"success", true}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// An invalid QVariant leaves the "id" key out altogether, so ann({}, "no id") and ann(0, "zero")
// build two different replies: one has no id, the other has an id of 0.
QVariantMap ann(const QVariant &id, const QString &title)
{
    QVariantMap a{{"level", "info"}, {"title", title}};
    if (id.isValid())
        a.insert("id", id);
    return a;
}

// Reads the announcements through the controller's filtered view, so hidden ones are missing and
// the order is the one the screen gets.
QStringList titles(const DashboardController &c)
{
    QStringList out;
    for (const Announcement &a : c.announcements())
        out.append(a.title);
    return out;
}

QStringList statuses(const QList<DashStatusCard> &cards)
{
    QStringList out;
    for (const DashStatusCard &c : cards)
        out.append(c.status);
    return out;
}
} // namespace

// All tests share one loopback service, so its scripts and recorded requests carry over from test
// to test unless init() clears them.
class TestDashboardController : public QObject
{
    Q_OBJECT

    TestService service;

private slots:
    // Runs once, before the first test. The service has to be started before its base address is
    // handed to AppConfig, and storage has to be ready before a test reads or writes the hidden
    // ids.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    // Qt Test calls this before every test function and again for each data row. It does not empty
    // the storage, so a test that depends on stored values writes them itself. English is set
    // because some tests compare label texts, and the debounce is restored because reloadsOnTheBus
    // shortens it.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        Scoped::clear();
        AppTranslations::I().setLanguage("en");
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
        NavState::I().resetForTests();
    }

    // --- loading ------------------------------------------------------------------------------

    void firstLoadWithoutConnectionOrCopy()
    {
        // The test is about having nothing at all to show, so no stored copy of a reply may be
        // left to stand in for the dropped one.
        awaitTask(ApiCache::clear());
        service.on("dashboard", TestReply::dropped());
        DashboardController c;
        // Constructing the controller already starts the load, so loading is true before
        // loadTask() is asked for.
        QVERIFY(c.loading());
        awaitTask(c.loadTask());
        // The dashboard request carries no query parameters.
        QCOMPARE(service.last("dashboard").query, QVariantMap());
        QVERIFY(!c.loading());
        QVERIFY(!c.hasData());
        QVERIFY(c.hasError());
        // With no reply the getters still answer: finance is an empty optional and the stock count
        // falls back to 0.
        QVERIFY(!c.finance());
        QCOMPARE(c.lowStock(), 0);
    }

    // Follows replyId through a good load, a refused one and another good one: 1, 1, 2. It moves
    // only when a new reply is taken, so an unchanged id means the data on show is the old data.
    void failedReloadKeepsTheReply()
    {
        service.on("dashboard", TestReply::ok({{"low_stock_parts", 3}}));
        DashboardController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.replyId(), 1);
        service.on("dashboard", TestReply::refusal("server_error", 500));
        // Created after the first load has finished, so the loading signals of that load are not
        // counted.
        QSignalSpy loading(&c, &DashboardController::loadingChanged);
        awaitTask(c.loadTask());
        QCOMPARE(loading.count(), 0); // a reload over data raises no loading
        QVERIFY(c.hasError());
        QCOMPARE(c.lowStock(), 3);
        QCOMPARE(c.replyId(), 1);
        // A good reload clears the failure and makes a new reply.
        service.on("dashboard", TestReply::ok({{"low_stock_parts", 1}}));
        awaitTask(c.loadTask());
        QVERIFY(!c.hasError());
        QCOMPARE(c.lowStock(), 1);
        QCOMPARE(c.replyId(), 2);
    }

    void reloadsOnTheBus()
    {
        service.on("dashboard", TestReply::ok());
        // Set before the controller and the change, so the reload comes after about 20 ms instead
        // of the normal delay.
        DataSync::I().setDebounceMs(20);
        // scoped() creates the shared instance on first use and hands back the same one
        // afterwards, until Scoped::clear() drops it. The pointer must not be used after that
        // call.
        DashboardController *c = DashboardController::scoped();
        QCOMPARE(DashboardController::scoped(), c);
        QTRY_COMPARE(service.count("dashboard"), 1);
        // A count of 1 only says that the request arrived. Waiting for the data makes sure the
        // first load is over before the change is announced, so the second request can only be the
        // reload.
        QTRY_VERIFY(c->hasData());
        DataSync::I().changed("repairs_update_status");
        QTRY_COMPARE(service.count("dashboard"), 2);
        Scoped::clear(); // the subscription ends with the controller
        DataSync::I().changed("repairs_update_status");
        // Waits until the bus has delivered the change. Without this the count would still be 2
        // simply because the debounce had not run out, and the check would prove nothing.
        QTRY_VERIFY(!DataSync::I().pending());
        QCOMPARE(service.count("dashboard"), 2);
    }

    // --- the views of the reply ---------------------------------------------------------------

    void getters_data()
    {
        // Each row gives the fields of a reply and what the getters should make of them. The
        // stream operator needs the exact column type, hence 0LL for the qint64 column and a plain
        // 0 for the int one.
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QVariantMap>("counts");
        QTest::addColumn<qint64>("lowStock");
        QTest::addColumn<bool>("finance");
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<int>("latest");
        QTest::newRow("empty reply") << QVariantMap{} << QVariantMap{} << 0LL << false << false << 0;
        // A key that is present but null reads the same as a missing key.
        QTest::newRow("nulls") << QVariantMap{{"counts", QVariant::fromValue(nullptr)},
                                              {"finance", QVariant::fromValue(nullptr)}}
                               << QVariantMap{} << 0LL << false << false << 0;
        // A fractional number is cut, not rounded: 2.9 gives 2, where rounding would give 3.
        QTest::newRow("low stock 2.9 reads 2") << QVariantMap{{"low_stock_parts", 2.9}} << QVariantMap{} << 2LL << false
                                               << false << 0;
        // A value of the wrong type counts as absent, so a list for finance and a string for
        // onboarding both give an empty optional.
        QTest::newRow("finance not a map") << QVariantMap{{"finance", QVariantList{1}}, {"onboarding", "x"}}
                                           << QVariantMap{} << 0LL << false << false << 0;
        // The empty onboarding map still counts as present, since it is the map and not its
        // content that matters. In latest_repairs the stray 5 is skipped, which leaves two of the
        // three entries.
        QTest::newRow("whole") << QVariantMap{{"counts", QVariantMap{{"ready", 4}}},
                                              {"finance", QVariantMap{{"currency", "USD"}}},
                                              {"onboarding", QVariantMap{}},
                                              {"latest_repairs", QVariantList{QVariantMap{{"r_id", 1}}, 5,
                                                                              QVariantMap{{"r_id", 2}}}}}
                               << QVariantMap{{"ready", 4}} << 0LL << true << true << 2;
    }
    void getters()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QVariantMap, counts);
        QFETCH(qint64, lowStock);
        QFETCH(bool, finance);
        QFETCH(bool, onboarding);
        QFETCH(int, latest);
        service.on("dashboard", TestReply::json(reply(fields)));
        DashboardController c;
        awaitTask(c.loadTask());
        QVERIFY(c.hasData());
        // The expected counts go through the same parser, so this checks that the controller picks
        // the right part of the reply, not how a single count is parsed.
        QCOMPARE(c.counts(), DashCounts::fromJson(counts));
        // No row sends figures for today, so every row also checks that they default to zero.
        QCOMPARE(c.today().received, 0.0);
        QCOMPARE(c.today().dueToday, 0.0);
        QCOMPARE(c.lowStock(), lowStock);
        QCOMPARE(c.finance().has_value(), finance);
        QCOMPARE(c.onboarding().has_value(), onboarding);
        QCOMPARE(c.latest().size(), latest);
    }

    void hiddenAnnouncements()
    {
        // 31 other ids stored: closing one more drops the oldest, keeping 30 and the new one.
        QVariantList stored;
        // Ids 100 to 130, oldest first, which is 31 entries.
        for (int i = 100; i < 131; ++i)
            stored.append(i);
        // Stored before the controller is made, because the controller takes its hidden ids from
        // the store.
        awaitTask(AppStorage::store().put("ann_hidden", stored));
        // Of these only 105 is in the stored list. It lies far enough from the old end to stay
        // hidden through the closings below.
        service.on("dashboard", TestReply::ok({{"announcements", QVariantList{ann(7, "seven"), ann(105, "hidden"),
                                                                              ann({}, "no id"), ann(0, "zero")}}}));
        DashboardController c;
        awaitTask(c.loadTask());
        QCOMPARE(titles(c), (QStringList{"seven", "no id", "zero"}));
        QSignalSpy changed(&c, &DashboardController::announcementsChanged);
        c.hideAnn(7);
        // The signal and the shorter list are there as soon as hideAnn() returns, without waiting
        // for the store.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(titles(c), (QStringList{"no id", "zero"}));
        QTRY_COMPARE(AppStorage::annHidden().size(), 31);
        // 100 fell out, so the list now runs from 101 to 130 with 7 at the end: 30 kept ids and
        // the new one.
        QCOMPARE(AppStorage::annHidden().first(), 101);
        QCOMPARE(AppStorage::annHidden().last(), 7);
        // Id 0 hides every announcement without an id.
        c.hideAnn(0);
        // Both "no id" and "zero" disappear, because a missing id is treated as 0.
        QVERIFY(titles(c).isEmpty());
        // Closing a stored id again moves it to the end.
        c.hideAnn(101);
        QTRY_COMPARE(AppStorage::annHidden().last(), 101);
        QCOMPARE(AppStorage::annHidden().count(101), 1);
        // The next controller (a restart) starts from the store.
        DashboardController next;
        awaitTask(next.loadTask());
        // The service still sends all four announcements, so the empty list can only come from the
        // stored ids.
        QVERIFY(titles(next).isEmpty());
    }

    // --- the screen's rules -------------------------------------------------------------------

    void statusCardsAndWidths_data()
    {
        // The widths follow from a gap of 12 between cards: (width - 12 * (perRow - 1)) / perRow.
        // Eight cards at 1200 give (1200 - 84) / 8 = 139.5, and four in a row at 800 give (800 -
        // 36) / 4 = 191.
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QVariantMap>("counts");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<double>("cardWidth");
        const QStringList all{"pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered", "cancelled"};
        // Ready comes first whatever its place in the enabled list. Overdue comes last although it
        // is not an enabled status, and unrepairable gets no card even when enabled.
        const QStringList eight{"ready", "pending", "progress", "awaiting", "rejected", "delivered", "cancelled", "overdue"};
        const QStringList six{"ready", "pending", "progress", "delivered", "cancelled", "overdue"};
        const QStringList plain{"pending", "progress", "ready", "delivered", "cancelled"};
        QTest::newRow("eight at 1200: one row") << all << QVariantMap{} << 1200.0 << eight << 8 << 139.5;
        QTest::newRow("eight at 800: four") << all << QVariantMap{} << 800.0 << eight << 4 << 191.0;
        QTest::newRow("eight at 500: two") << all << QVariantMap{} << 500.0 << eight << 2 << 244.0;
        QTest::newRow("six at 1100: one row") << plain << QVariantMap{} << 1100.0 << six << 6 << 173.33;
        // A status that is switched off keeps its card while tickets are still counted in it, so
        // none drop out of sight; here that makes seven cards. 560 is also the narrowest width
        // with four in a row.
        QTest::newRow("awaiting off but counted") << plain << QVariantMap{{"awaiting", 3}} << 560.0
                                                  << QStringList{"ready", "pending", "progress", "awaiting",
                                                                 "delivered", "cancelled", "overdue"}
                                                  << 4 << 131.0;
        // With a count of zero the switched-off status has no card, and one unit below 560 the row
        // falls to two: (559 - 12) / 2 = 273.5.
        QTest::newRow("awaiting off, zero") << plain << QVariantMap{{"awaiting", 0}} << 559.0 << six << 2 << 273.5;
    }
    void statusCardsAndWidths()
    {
        QFETCH(QStringList, enabled);
        QFETCH(QVariantMap, counts);
        QFETCH(double, width);
        QFETCH(QStringList, cards);
        QFETCH(int, perRow);
        QFETCH(double, cardWidth);
        const QList<DashStatusCard> got = DashboardView::statusCards(enabled, DashCounts::fromJson(counts));
        QCOMPARE(statuses(got), cards);
        // The row length depends on the number of cards really shown as well as on the width: 1100
        // fits six in one row, while eight at 800 break into rows of four.
        const int n = DashboardView::perRow(width, int(got.size()));
        QCOMPARE(n, perRow);
        // The tolerance is needed because the table holds rounded values: (1100 - 60) / 6 is
        // 173.333..., written as 173.33.
        QVERIFY(qAbs(DashboardView::cardWidth(width, n) - cardWidth) < 0.01);
    }

    void statusCardFields()
    {
        // Even with no status enabled, ready and overdue have their cards. Counts are read
        // tolerantly: 2.7 is cut to 2 and the text "4" reads as 4.
        const QList<DashStatusCard> cards = DashboardView::statusCards({}, DashCounts::fromJson({{"ready", 2.7}, {"overdue", "4"}}));
        const DashStatusCard ready = cards.first();
        QCOMPARE(ready.label, QString("Ready"));
        QCOMPARE(ready.count, 2LL);
        QCOMPARE(cards.last().label, QString("Overdue"));
        QCOMPARE(cards.last().count, 4LL);
    }

    // Checks both sides of each limit: six placeholders from 900 up, three from 560 to 899, two
    // below 560.
    void skeletonPerRow()
    {
        QCOMPARE(DashboardView::skeletonPerRow(900), 6);
        QCOMPARE(DashboardView::skeletonPerRow(899), 3);
        QCOMPARE(DashboardView::skeletonPerRow(560), 3);
        QCOMPARE(DashboardView::skeletonPerRow(559), 2);
    }

    void firstName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("three words") << "Zid Ededu Vuzez" << "Zid";
        QTest::newRow("one word") << "Layla" << "Layla";
        QTest::newRow("none") << "" << "";
        // The name is cut at the first space and not trimmed beforehand, so a leading space leaves
        // nothing.
        QTest::newRow("leading space") << " Omar" << "";
    }
    void firstName()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QCOMPARE(DashboardView::firstName(name), first);
    }

    void addRepairRule()
    {
        // Saves a session that differs only in the repairs_add permission. The role stays admin in
        // both cases, so the last check shows that the permission decides and not the role.
        auto allowed = [](bool can) {
            QVariantMap p{{"user", QVariantMap{{"id", 1}, {"name", "Zid Ededu Vuzez"}, {"role", "admin"}}},
                          {"permissions", QVariantMap{{"repairs_add", can}}}};
            awaitTask(SessionService::I().save(p));
        };
        allowed(true);
        QVERIFY(DashboardViewQml::I().showAddRepair(true));
        QVERIFY(!DashboardViewQml::I().showAddRepair(false)); // narrow
        // Only the end of the title is compared; it is the first word of the name in the session
        // just saved.
        QVERIFY(DashboardViewQml::I().title().endsWith(", Zid"));
        allowed(false);
        QVERIFY(!DashboardViewQml::I().showAddRepair(true));
    }

    void onboardingSteps_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("done");
        QTest::addColumn<QStringList>("tappable");
        // The store step is not done here and still cannot be tapped, so five of the six steps are
        // tappable.
        QTest::newRow("nothing") << QVariantMap{} << 0
                                 << QStringList{"customer", "device", "repair", "whatsapp", "invoice"};
        // Only a real boolean true marks a step as done. The number 1 and the text "1" do not, so
        // device alone counts, and customer stays tappable.
        QTest::newRow("1 and \"1\" are not done") << QVariantMap{{"store", 1}, {"customer", "1"}, {"device", true}} << 1
                                                  << QStringList{"customer", "repair", "whatsapp", "invoice"};
        QTest::newRow("all done") << QVariantMap{{"store", true}, {"customer", true}, {"device", true},
                                                 {"repair", true}, {"whatsapp", true}, {"invoice", true}}
                                  << 6 << QStringList{};
    }
    void onboardingSteps()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(int, done);
        QFETCH(QStringList, tappable);
        const DashSteps onboarding = DashSteps::fromJson(fields);
        QCOMPARE(DashboardView::onboardingDone(onboarding), done);
        QStringList keys;
        QStringList taps;
        for (const DashStep &s : DashboardView::onboardingSteps(onboarding)) {
            keys.append(s.key);
            if (s.tappable)
                taps.append(s.key);
        }
        // The steps keep this fixed order and are all listed, whether done or not; only the
        // tappable flag changes.
        QCOMPARE(keys, (QStringList{"store", "customer", "device", "repair", "whatsapp", "invoice"}));
        QCOMPARE(taps, tappable);
    }

    // The part of "what" before the colon picks the action and the rest is its argument. "stack"
    // names the navigator that should receive the page: the shell keeps its frame around it, while
    // the add-repair form goes on the root stack.
    void cardsLead_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("props");
        QTest::newRow("status card") << "status:ready" << "shell" << "/repairs"
                                     << QVariantMap{{"args", QVariantMap{{"status", "ready"}}}};
        // Overdue is a filter of its own and not a status, so it is passed as a flag instead of a
        // status value.
        QTest::newRow("overdue card") << "status:overdue" << "shell" << "/repairs"
                                      << QVariantMap{{"args", QVariantMap{{"overdue", true}}}};
        QTest::newRow("low stock") << "low" << "shell" << "/products" << QVariantMap{{"initialTab", "parts"}};
        QTest::newRow("step device") << "step:device" << "shell" << "/products" << QVariantMap{{"initialTab", "devices"}};
        QTest::newRow("step customer") << "step:customer" << "shell" << "/customers" << QVariantMap{};
        QTest::newRow("step whatsapp") << "step:whatsapp" << "shell" << "/repairs" << QVariantMap{{"args", QVariant()}};
        QTest::newRow("step invoice") << "step:invoice" << "shell" << "/invoices" << QVariantMap{};
        QTest::newRow("step repair") << "step:repair" << "root" << "/repairs/add" << QVariantMap{};
        QTest::newRow("add repair") << "add" << "root" << "/repairs/add" << QVariantMap{};
        QTest::newRow("see all") << "all" << "shell" << "/repairs" << QVariantMap{{"args", QVariant()}};
        QTest::newRow("latest row") << "repair:12" << "shell" << "/repairs/detail" << QVariantMap{{"ticketId", 12}};
    }
    void cardsLead()
    {
        QFETCH(QString, what);
        QFETCH(QString, stack);
        QFETCH(QString, route);
        QFETCH(QVariantMap, props);
        auto &nav = NavState::I();
        QObject shell;
        // Puts a known page on each stack, so a page opened on either one shows up as a change of
        // its top entry.
        nav.replaceAll("/app");
        nav.mountShell(&shell, "/dashboard");
        const auto &d = DashboardViewQml::I();
        // Takes everything after the first colon: "repair:12" gives "12", and a word without a
        // colon gives an empty string.
        const QString arg = what.section(u':', 1);
        if (what.startsWith("status"))
            d.openStatus(arg);
        else if (what == "low")
            d.openLowStock();
        else if (what.startsWith("step"))
            d.openStep(arg);
        else if (what == "add")
            d.addRepair();
        else if (what == "all")
            d.seeAll();
        else
            d.openRepair(arg.toInt());
        QTRY_COMPARE(stack == "shell" ? nav.shellCurrent() : nav.current(), route);
        const QVariantMap top = nav.entries(stack).last().toMap();
        // An entry flagged comingSoon holds the target page's props one level deeper, under
        // "args", so they are unwrapped before comparing.
        const QVariantMap got = top.value("comingSoon").toBool() ? top.value("props").toMap().value("args").toMap()
                                                                  : top.value("props").toMap();
        // Props are compared for shell pages only; the two root rows check just the route.
        if (stack == "shell")
            QCOMPARE(got, props);
    }

    // The store step has no target, so opening it must leave the tops of both stacks as they were.
    void storeStepLeadsNowhere()
    {
        auto &nav = NavState::I();
        QObject shell;
        nav.replaceAll("/app");
        nav.mountShell(&shell, "/dashboard");
        DashboardViewQml::I().openStep("store");
        QVERIFY(!DashboardView::stepTarget("store"));
        QCOMPARE(nav.shellCurrent(), QString("/dashboard"));
        QCOMPARE(nav.current(), QString("/app"));
    }
};

// Supplies main() and runs the slots above. The .moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestDashboardController)
#include "tst_dashboard_controller.moc"
