// The shell's rules without screens: which sections a profile sees, which section a route
// belongs to, switching sections and the back action on the shell's navigator, the section
// that follows pushed and popped pages, the frame measures (sidebar, bottom bar, grid, bell
// badge, avatar initial), the store site card, the web dashboard note, the sign-out
// question, the profile photo upload and the switch back to the owner.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/private_temp.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/more_actions.h"
#include "features/shell/nav_items.h"
#include "features/shell/section_observer.h"
#include "features/shell/shell_controller.h"
#include "features/shell/shell_rules.h"
#include "features/shell/site_card.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Builds the map that SessionService::save() takes in these tests: a user with id 1, one store and
// the given permissions. It carries no token, so a test that depends on one stores it itself or
// inserts it into the returned map, as actingBarGoesBack does.
QVariantMap profileWith(const QVariantMap &permissions, const QString &role = "admin")
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Lina"}, {"role", role}}},
            {"store", QVariantMap{{"name", "Fix Shop"}}},
            {"permissions", permissions}};
}

// Keeps the order of the items, so a comparison of the result checks the order of the sections as
// well as which ones are there.
QStringList paths(const QList<NavItem> &items)
{
    QStringList out;
    for (const NavItem &i : items)
        out.append(i.path);
    return out;
}

// Gives each name the boolean true. The type matters: visibleNavFollowsPermissions expects the
// text "1" and the number 1 to count as no permission.
QVariantMap allow(const QStringList &names)
{
    QVariantMap m;
    for (const QString &n : names)
        m.insert(n, true);
    return m;
}
} // namespace


// Drives the shell's rules and state objects directly, with no QML loaded. The navigation state,
// session, storage and toast are process-wide, so init() returns the first three to a known start
// before each test and mounts a fresh navigator; a test that reads the toast resets it itself.
// Requests go to the local TestService, whose scripted replies and recorded requests are cleared
// between tests.
class TestShellNav : public QObject
{
    Q_OBJECT

    TestService service;
    // This and the session reference bind while the test object is being built, so both singletons
    // exist before initTestCase() sets up the environment.
    NavState &nav = NavState::I();
    SessionService &session = SessionService::I();
    // Stands for the shell's navigator; a bare QObject is enough for NavState to count the shell
    // as mounted. It is owned here while NavState is handed only the raw pointer, and
    // goWithoutAShell destroys it early to get the state with no shell.
    std::unique_ptr<QObject> navigator;
    // Given to Toast once in initTestCase() and kept as a member, so it outlives each single test.
    QObject toastOverlay;

    // Waits for the save to finish, so the rules read on the next line already see the new role
    // and permissions.
    void useProfile(const QVariantMap &permissions, const QString &role = "admin")
    {
        awaitTask(session.save(profileWith(permissions, role)));
    }

    // Lists the shell's stack from the root up: with a detail page open over repairs it gives
    // "/repairs", "/repairs/detail". Comparing the whole list also catches a page left behind
    // under the top one.
    QStringList shellPaths() const
    {
        QStringList out;
        for (const QVariant &e : nav.entries("shell"))
            out.append(e.toMap().value("path").toString());
        return out;
    }

private slots:
    // The service has to be started before its base address is handed to AppConfig, or the client
    // would have no running service to reach. English is fixed here because later tests compare
    // shown texts such as "Copied" and "Sign out" word for word.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
        Toast::I().attachOverlay(&toastOverlay);
    }

    // The recorded requests are cleared along with the scripts, because tests check exact request
    // counts. Scoped objects and the stored session go too, so neither a controller nor a token
    // passes from one test to the next. The navigator is mounted last, on a NavState that has
    // already been reset.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        nav.resetForTests();
        Scoped::clear();
        session.resetForTests();
        awaitTask(AppStorage::clearSession());
        navigator = std::make_unique<QObject>();
        nav.mountShell(navigator.get());
    }

    // Qt Test runs this after a failed test as well, so a test that stops halfway still gives up
    // its navigator and leaves no sheet presenter behind.
    void cleanup()
    {
        navigator.reset();
        SheetHost::I().setPresenter(nullptr);
    }

    // --- sections ---

    void visibleNavFollowsPermissions_data()
    {
        QTest::addColumn<QVariantMap>("permissions");
        QTest::addColumn<QStringList>("visible");
        // With no permissions five sections remain, so these five are the ones that need none.
        QTest::newRow("empty map") << QVariantMap{}
                                   << QStringList{"/dashboard", "/repairs", "/guide", "/links", "/settings"};
        // Only the boolean true grants a section: false, the text "1" and the number 1 leave the
        // same five as the empty map.
        QTest::newRow("false is not permission")
            << QVariantMap{{"sales", false}, {"customers", "1"}, {"reports", 1}}
            << QStringList{"/dashboard", "/repairs", "/guide", "/links", "/settings"};
        // Permission names and section paths differ: "inventory" opens "/products" and "users"
        // opens "/employees". "trading" opens "/products" too, as the next row shows, so either of
        // the two is enough.
        QTest::newRow("inventory shows products, users the team")
            << allow({"inventory", "users"})
            << QStringList{"/dashboard", "/repairs", "/guide", "/products", "/employees", "/links", "/settings"};
        QTest::newRow("trading shows products") << allow({"trading"})
                                                << QStringList{"/dashboard", "/repairs", "/guide", "/products", "/links",
                                                               "/settings"};
        // The permissions are listed in another order than the expected paths on purpose of the
        // comparison: the result follows the catalogue. Having both trading and inventory still
        // gives a single "/products", which makes 15 sections.
        QTest::newRow("everything")
            << allow({"trading", "inventory", "sales", "debts", "purchases", "customers", "users", "expenses", "reports",
                      "invoices", "referral"})
            << QStringList{"/dashboard", "/repairs",  "/guide",   "/products", "/sales",
                           "/debts",     "/purchases", "/customers", "/employees", "/expenses",
                           "/reports",   "/links",    "/invoices", "/referral", "/settings"};
    }

    void visibleNavFollowsPermissions()
    {
        QFETCH(QVariantMap, permissions);
        QFETCH(QStringList, visible);
        useProfile(permissions);
        QCOMPARE(paths(visibleNav(session)), visible);
    }

    // Pins the number of sections, two positions in the order and the icons. A section added to
    // kNavItems has to be counted here and in the "everything" row above.
    void catalogue()
    {
        QCOMPARE(kNavItems.size(), 15);
        QCOMPARE(kNavItems.at(2).label, QString("guide.title"));
        QCOMPARE(kNavItems.at(3).label, QString("prod.title"));
        QCOMPARE(navItem("/debts")->icon, navItem("/referral")->icon);
        QStringList icons;
        for (const NavItem &i : kNavItems) {
            QCOMPARE(AppTranslations::I().tr(i.label) == i.label, false); // every title is translated
            // Debts and referral share one icon, as checked above, so referral is left out. The
            // other 14 of the 15 sections must each have their own: one more shared icon would
            // bring the list down to 13 once duplicates are removed.
            if (i.path != "/referral")
                icons.append(i.icon);
        }
        icons.removeDuplicates();
        QCOMPARE(icons.size(), 14);
    }

    // Inner routes map to the section that owns them, and several roots can share one: "/parts"
    // and "/trading" both belong to "/products". A route that no section owns, such as
    // "/notifications" or the empty one, falls back to "/dashboard", while "/more" stands for
    // itself although it is not in the catalogue.
    void sectionOfRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        QTest::newRow("detail") << "/repairs/detail" << "/repairs";
        QTest::newRow("parts log") << "/parts/log" << "/products";
        QTest::newRow("parts") << "/parts" << "/products";
        QTest::newRow("trading detail") << "/trading/detail" << "/products";
        QTest::newRow("settings page") << "/settings/print" << "/settings";
        QTest::newRow("deep") << "/employees/hr/me" << "/employees";
        QTest::newRow("inbox") << "/notifications" << "/dashboard";
        QTest::newRow("more") << "/more" << "/more";
        QTest::newRow("section root") << "/sales" << "/sales";
        // A section's path matches only as a whole segment. "/salesman" begins with the letters of
        // "/sales" but has no slash after them, so it falls back to the dashboard; a plain prefix
        // test would light the wrong section here.
        QTest::newRow("letters only") << "/salesman" << "/dashboard";
        QTest::newRow("trading letters only") << "/tradingpost" << "/dashboard";
        QTest::newRow("customers without permission") << "/customers/detail" << "/customers";
        QTest::newRow("empty") << "" << "/dashboard";
    }

    void sectionOfRoutes()
    {
        QFETCH(QString, route);
        QFETCH(QString, section);
        useProfile({}); // permissions play no part
        QCOMPARE(sectionOf(route), section);
    }

    // --- switching and back ---

    void tappingTheShownSectionAtItsRootDoesNothing()
    {
        ShellController shell;
        shell.go("/repairs");
        QCOMPARE(shellPaths(), QStringList{"/repairs"});
        // The spies are created after the first go(), so the counts cover only the second tap. The
        // entry's id is compared as well, because a rebuilt stack would show the same path under
        // another entry.
        QSignalSpy replaced(&nav, &NavState::shellReplaced);
        QSignalSpy section(&shell, &ShellController::sectionChanged);
        const int entry = nav.entries("shell").first().toMap().value("id").toInt();
        shell.go("/repairs");
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(section.count(), 0);
        QCOMPARE(nav.entries("shell").first().toMap().value("id").toInt(), entry);
    }

    void tappingTheShownSectionFromAnInnerPageReturnsToItsRoot()
    {
        ShellController shell;
        shell.go("/repairs");
        awaitTask([]() -> QCoro::Task<void> { co_return; }());
        // The task returned by AppNav::to() is kept because it ends only when the page closes. The
        // section tap below removes the page, which lets the task finish with an invalid QVariant
        // instead of a result.
        auto detail = AppNav::to("/repairs/detail", 42);
        QTRY_COMPARE(shellPaths(), (QStringList{"/repairs", "/repairs/detail"}));
        shell.go("/repairs");
        QCOMPARE(shellPaths(), QStringList{"/repairs"});
        QCOMPARE(shell.section(), QString("/repairs"));
        QVERIFY(!awaitTask(std::move(detail)).isValid()); // the detail closed with nothing
    }

    // A section that is already shown at its root is normally left alone, but arguments make go()
    // replace the stack once, since the page has to be built with them. They are found in the new
    // entry under props, then args.
    void argumentsAlwaysRebuild()
    {
        ShellController shell;
        shell.go("/repairs");
        QSignalSpy replaced(&nav, &NavState::shellReplaced);
        shell.go("/repairs", QVariantMap{{"status", "ready"}});
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(nav.entries("shell").first().toMap().value("props").toMap().value("args").toMap().value("status"),
                 QVariant("ready"));
    }

    // The navigator is destroyed before the controller is made, so there is no stack to change.
    // The controller still has to remember the chosen section.
    void goWithoutAShell()
    {
        navigator.reset();
        ShellController shell;
        shell.go("/sales");
        QCOMPARE(shell.section(), QString("/sales"));
        shell.go("/sales"); // shown, nothing to pop: nothing
        QCOMPARE(shell.section(), QString("/sales"));
    }

    // Back works in three steps: close an inner page, then go from another section to the
    // dashboard, then return false at the dashboard's root. With "/customers/detail" open over
    // "/customers" that makes two handled calls, and the third returns false.
    void back()
    {
        ShellController shell;
        QCOMPARE(shell.section(), QString("/dashboard"));
        QVERIFY(!shell.handleBack()); // dashboard root: the application may close

        shell.go("/sales");
        QVERIFY(shell.handleBack());
        QCOMPARE(shell.section(), QString("/dashboard"));
        QCOMPARE(shellPaths(), QStringList{"/dashboard"});

        shell.go("/customers");
        auto page = AppNav::to("/customers/detail", 3);
        QTRY_COMPARE(nav.shellDepth(), 2);
        QVERIFY(shell.handleBack()); // the inner page first
        QCOMPARE(shellPaths(), QStringList{"/customers"});
        QVERIFY(shell.handleBack());
        QCOMPARE(shellPaths(), QStringList{"/dashboard"});
        QVERIFY(!shell.handleBack());
        // The detail page was closed by the first handleBack() above, so its task can finish.
        // Awaited while the page was still open, it would have nothing to end it.
        awaitTask(std::move(page));
    }

    void sectionFollowsPushedAndPoppedPages()
    {
        ShellController shell;
        auto page = AppNav::to("/customers/detail", 8);
        QTRY_COMPARE(nav.shellDepth(), 2);
        // No wait may come between this check and the one on the depth: the stack already holds
        // two pages while the section is still the old one, and only the retrying check below
        // gives the change time to arrive.
        QCOMPARE(shell.section(), QString("/dashboard")); // at the end of the frame, not during it
        QTRY_COMPARE(shell.section(), QString("/customers"));
        nav.back();
        QTRY_COMPARE(shell.section(), QString("/dashboard"));
        awaitTask(std::move(page));

        // A replace is followed too; an unchanged section is not assigned again.
        QSignalSpy changed(&shell, &ShellController::sectionChanged);
        // "/parts/log" and "/trading" both belong to "/products", so two replaced pages must give
        // one sectionChanged. The wait on the timers before the count lets a deferred second
        // signal arrive, so that it would be counted.
        AppNav::section("/parts/log");
        QTRY_COMPARE(shell.section(), QString("/products"));
        AppNav::section("/trading");
        QTRY_COMPARE(nav.shellCurrent(), QString("/trading"));
        QVERIFY(Quiet::pastTimers(0));
        QCOMPARE(changed.count(), 1);
    }

    // put() returns the controller that exists, or makes one. After Scoped::clear() find() gives
    // null, and the next put() starts again at the dashboard, so the "/sales" chosen in the old
    // session does not carry over. The old pointer is not used after the clear.
    void scopedPerSession()
    {
        ShellController *a = ShellController::put();
        QCOMPARE(ShellController::put(), a);
        a->go("/sales");
        Scoped::clear();
        QVERIFY(!ShellController::find());
        QCOMPARE(ShellController::put()->section(), QString("/dashboard"));
    }

    // --- frame measures ---

    void sidebarWidth_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        QTest::newRow("992") << 992.0 << 236.0;
        QTest::newRow("1200") << 1200.0 << 236.0;
        QTest::newRow("1416") << 1416.0 << 236.0;
        QTest::newRow("1500") << 1500.0 << 250.05;
        QTest::newRow("1740") << 1740.0 << 290.0;
        QTest::newRow("2000") << 2000.0 << 290.0;
    }

    // The expected values follow a sixth of the window's width, held between 236 and 290. At 1200
    // a sixth is 200, so 236 applies; at 1500 it is 250, within the 0.1 allowed of the 250.05 in
    // the table; at 2000 it is about 333, so 290 applies.
    void sidebarWidth()
    {
        QFETCH(double, window);
        QFETCH(double, width);
        QVERIFY2(qAbs(ShellRules::sidebarWidth(window) - width) < 0.1,
                 qPrintable(QString::number(ShellRules::sidebarWidth(window))));
    }

    // The bar's third place goes to products if visible, else to customers, else to settings. The
    // grid holds the visible sections that the bar does not show. With inventory and customers
    // allowed, the bar takes dashboard, repairs and products, which leaves guide, customers, links
    // and settings.
    void bottomBarAndMoreGrid_data()
    {
        QTest::addColumn<QVariantMap>("permissions");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QStringList>("grid");
        QTest::newRow("nothing") << QVariantMap{} << "/settings" << QStringList{"/guide", "/links"};
        QTest::newRow("sales, debts, reports")
            << allow({"sales", "debts", "reports"}) << "/settings"
            << QStringList{"/guide", "/sales", "/debts", "/reports", "/links"};
        QTest::newRow("customers") << allow({"customers", "sales"}) << "/customers"
                                   << QStringList{"/guide", "/sales", "/links", "/settings"};
        QTest::newRow("inventory beats customers")
            << allow({"inventory", "customers"}) << "/products" << QStringList{"/guide", "/customers", "/links", "/settings"};
        QTest::newRow("trading") << allow({"trading"}) << "/products" << QStringList{"/guide", "/links", "/settings"};
    }

    void bottomBarAndMoreGrid()
    {
        QFETCH(QVariantMap, permissions);
        QFETCH(QString, third);
        QFETCH(QStringList, grid);
        useProfile(permissions);
        QCOMPARE(ShellRules::barPaths(session), (QStringList{"/dashboard", "/repairs", third}));
        QCOMPARE(paths(ShellRules::moreGrid(session)), grid);
        // More is lit on "/more" and on sections that are not on the bar.
        QVERIFY(ShellRules::moreLit("/more", session));
        QVERIFY(ShellRules::moreLit("/guide", session));
        // Asked with the row's own third path, since the same section can be on the bar for one
        // profile and under More for another.
        QVERIFY(!ShellRules::moreLit(third, session));
        QVERIFY(!ShellRules::moreLit("/repairs", session));
    }

    // 520 is the last width with three columns and 521 the first with four; a narrow 300 still
    // gets three.
    void gridColumns()
    {
        QCOMPARE(ShellRules::gridColumns(520), 3);
        QCOMPARE(ShellRules::gridColumns(521), 4);
        QCOMPARE(ShellRules::gridColumns(300), 3);
    }

    // Zero and negative counts give an empty text, and 99 is the last count written out: 100 and
    // 2500 both become "99+".
    void badgeText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("negative") << -2 << "";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100") << 100 << "99+";
        QTest::newRow("2500") << 2500 << "99+";
    }

    void badgeText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(ShellRules::badgeText(count), text);
    }

    // The initial is the first whole character as a reader sees it, not the first QChar. The
    // joined emoji takes five UTF-16 units (two, a joiner, two) and the flag takes four, so taking
    // one unit would cut them into broken halves. The combining accent likewise stays with its
    // letter when that is put in upper case.
    void initial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("plain") << "lina" << "L";
        QTest::newRow("leading spaces") << "   omar" << "O";
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("blank") << " \t " << "?";
        QTest::newRow("arabic") << QString::fromUtf8("علي") << QString::fromUtf8("ع");
        QTest::newRow("combining mark") << QString::fromUtf8("e\u0301mile") << QString::fromUtf8("E\u0301");
        QTest::newRow("emoji") << QString::fromUtf8("😀 Shop") << QString::fromUtf8("😀");
        QTest::newRow("joined emoji") << QString::fromUtf8("👩‍🔧 Tech") << QString::fromUtf8("👩‍🔧");
        QTest::newRow("flag") << QString::fromUtf8("🇹🇷 Ali") << QString::fromUtf8("🇹🇷");
    }

    void initial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(ShellRules::initial(name), initial);
    }

    void smallTexts()
    {
        QCOMPARE(ShellRules::stripScheme("https://shop.morvelta.test/fix"), QString("shop.morvelta.test/fix"));
        QCOMPARE(ShellRules::stripScheme("http://a.test"), QString("a.test"));
        QCOMPARE(ShellRules::stripScheme("HTTPS://a.test"), QString("HTTPS://a.test"));
        QCOMPARE(ShellRules::stripScheme("see https://a.test"), QString("see https://a.test"));
        QCOMPARE(ShellRules::languageName("ar"), QString::fromUtf8("العربية"));
        QCOMPARE(ShellRules::languageName("tr"), QString::fromUtf8("Türkçe"));
        QCOMPARE(ShellRules::languageName("xx"), QString());
        QCOMPARE(ShellRules::waModeKey(""), QString("wa.ask"));
        QCOMPARE(ShellRules::waModeKey("web"), QString("wa.web"));
    }

    // --- site card and web note ---

    void siteCardAsksOnlyForOwners()
    {
        // The cashier goes first, while the request count is still 0, to prove that no request is
        // sent at all rather than an answer being ignored. Two loads on the owner's card then
        // bring the count to 1.
        service.on("site_info", TestReply::ok({{"available", true}, {"url", "https://fix.test"}}));
        useProfile({}, "cashier");
        SiteCardState cashier;
        awaitTask(cashier.loadTask());
        QVERIFY(!cashier.shown());
        QCOMPARE(service.count("site_info"), 0);

        useProfile({}, "admin");
        SiteCardState owner;
        awaitTask(owner.loadTask());
        awaitTask(owner.loadTask()); // once per card
        QCOMPARE(service.count("site_info"), 1);
        QVERIFY(owner.shown());
    }

    // The flags must be real booleans: "yes" does not publish and "true" as text does not make the
    // site available. A fraction in the bookings is cut, not rounded, so 2.9 gives 2. The card
    // needs both the flag and an address, yet displayUrl() is filled even while the card is
    // hidden.
    void siteCardReadsTheAnswer_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("published");
        QTest::addColumn<int>("bookings");
        QTest::addColumn<QString>("display");
        QTest::newRow("published with bookings")
            << QVariantMap{{"available", true}, {"url", "https://fix.morvelta.test/s/12"}, {"published", true},
                           {"new_bookings", 3}}
            << true << true << 3 << "fix.morvelta.test/s/12";
        QTest::newRow("no bookings key") << QVariantMap{{"available", true}, {"url", "http://fix.test"}} << true
                                         << false << 0 << "fix.test";
        QTest::newRow("null bookings, fraction cut")
            << QVariantMap{{"available", true}, {"url", "https://a.test"}, {"published", "yes"}, {"new_bookings", 2.9}}
            << true << false << 2 << "a.test";
        QTest::newRow("available with empty url") << QVariantMap{{"available", true}, {"url", ""}} << false << false
                                                  << 0 << "";
        QTest::newRow("not available") << QVariantMap{{"available", false}, {"url", "https://a.test"}} << false
                                       << false << 0 << "a.test";
        QTest::newRow("available as text") << QVariantMap{{"available", "true"}, {"url", "https://a.test"}} << false
                                           << false << 0 << "a.test";
    }

    void siteCardReadsTheAnswer()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, shown);
        QFETCH(bool, published);
        QFETCH(int, bookings);
        QFETCH(QString, display);
        SiteCardState card;
        card.setAnswer(SiteInfo::fromJson(answer));
        QCOMPARE(card.shown(), shown);
        QCOMPARE(card.published(), published);
        QCOMPARE(card.newBookings(), bookings);
        QCOMPARE(card.displayUrl(), display);
    }

    // A refused request must still let loadTask() finish. hasAnswer() is checked besides shown(),
    // because an answer saying the site is not available would hide the card as well.
    void siteCardFailureStaysEmpty()
    {
        useProfile({}, "admin");
        service.on("site_info", TestReply::refusal("server_error", 500));
        SiteCardState card;
        awaitTask(card.loadTask());
        QVERIFY(!card.hasAnswer());
        QVERIFY(!card.shown());
    }

    void siteCardActions()
    {
        // These fakes record each call in place of the platform. The actions return before their
        // call is made, hence the retrying checks, and the launcher's calls add up through the
        // test, so its count goes 1, 2, 3 and last() is the newest.
        FakeChannel launcher(Channels::UrlLauncher, [](const QString &, const QVariant &) -> QVariant { return true; });
        FakeChannel clipboard(Channels::Clipboard, [](const QString &, const QVariant &) -> QVariant { return true; });
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) -> QVariant { return true; });
        SiteCardState card;
        card.setAnswer(SiteInfo::fromJson({{"available", true}, {"url", "https://fix.test/s"}, {"new_bookings", 0}}));
        const QString base = WebLinks::publicBase();
        card.edit();
        QTRY_COMPARE(launcher.calls.size(), 1);
        QCOMPARE(launcher.calls.last().args.toMap().value("url").toString(), base + "/app/store/site");
        // New bookings change where edit() leads: with 0 it opens the site's plain editor, with 3
        // the same address plus "?tab=bookings".
        card.setAnswer(SiteInfo::fromJson({{"available", true}, {"url", "https://fix.test/s"}, {"new_bookings", 3}}));
        card.edit();
        QTRY_COMPARE(launcher.calls.size(), 2);
        QCOMPARE(launcher.calls.last().args.toMap().value("url").toString(), base + "/app/store/site?tab=bookings");
        card.view();
        QTRY_COMPARE(launcher.calls.size(), 3);
        QCOMPARE(launcher.calls.last().args.toMap().value("url").toString(), QString("https://fix.test/s"));
        Toast::I().reset();
        card.copy();
        QTRY_COMPARE(clipboard.calls.size(), 1);
        QCOMPARE(clipboard.calls.first().args.toMap().value("text").toString(), QString("https://fix.test/s"));
        QCOMPARE(Toast::I().message(), QString("Copied"));
        card.share();
        QTRY_COMPARE(share.calls.size(), 1);
        QCOMPARE(share.calls.first().args.toMap().value("text").toString(), QString("https://fix.test/s"));
        Toast::I().reset();
    }

    void webNote()
    {
        // No web host built in: the public site is the build's service host, never the host
        // of the overridden base (the loopback test service here).
        const QString host = WebLinks::host();
        QVERIFY(AppConfig::serviceBase().contains("127.0.0.1"));
        QCOMPARE(host, QUrl(QStringLiteral(MORVELTA_SERVICE_BASE)).host());
        QVERIFY(!host.isEmpty() && host != "127.0.0.1");
        QCOMPARE(WebLinks::publicBase(), "https://" + host);
        QCOMPARE(WebLinks::loginUrl(), "https://" + host + "/app/auth/login");
        // The text is fetched and English restored before the checks, because a failed QVERIFY
        // leaves the function at once and later tests would otherwise run in Arabic.
        AppTranslations::I().setLanguage("ar");
        const QString text = WebLinks::noteText();
        AppTranslations::I().setLanguage("en");
        // U+2066 and U+2069 isolate the host as left-to-right text, which keeps its parts in order
        // inside a right-to-left Arabic sentence.
        QVERIFY(text.contains(QChar(0x2066) + host + QChar(0x2069)));
        QVERIFY(!text.contains("@site"));
        QVERIFY(WebLinks::noteText().startsWith("Manage your account"));
    }

    // --- More page actions ---

    void signOutQuestion()
    {
        // The token is stored by hand because the profile has none, and it shows whether the
        // sign-out took place: kept after the answer false, empty after true.
        awaitTask(AppStorage::setToken("tok:1"));
        useProfile({});
        service.on("auth_logout", TestReply::ok());
        SheetHost::I().setScriptedAnswers({false});
        awaitTask(MoreActions::I().confirmLogout());
        QCOMPARE(AppStorage::token(), QString("tok:1")); // cancelled: untouched
        QCOMPARE(service.count("auth_logout"), 0);
        const SheetRequest asked = SheetHost::I().scriptedRequests().first();
        QCOMPARE(asked.args.value("title").toString(), QString("Sign out"));
        QCOMPARE(asked.args.value("text").toString(), QString("Do you want to sign out of this device?"));
        QCOMPARE(asked.args.value("ok").toString(), QString("Sign out"));
        QVERIFY(asked.args.value("danger").toBool());

        SheetHost::I().setScriptedAnswers({true});
        awaitTask(MoreActions::I().confirmLogout());
        QCOMPARE(AppStorage::token(), QString());
        QCOMPARE(service.count("auth_logout"), 1);
        QCOMPARE(nav.current(), QString("/login"));
    }

    // The scripted answer takes the place of the sheet. A remembered choice has to reach the
    // storage that waModeKey() reads and raise the revision by exactly one.
    void whatsAppRowFollowsTheStoredChoice()
    {
        awaitTask(AppStorage::setWaMode(""));
        QCOMPARE(MoreActions::I().waModeKey(), QString("wa.ask"));
        const int rev = MoreActions::I().revision();
        SheetHost::I().setScriptedAnswers({QVariantMap{{"mode", "web"}, {"remember", true}}});
        awaitTask(MoreActions::I().chooseWhatsApp());
        QCOMPARE(MoreActions::I().waModeKey(), QString("wa.web"));
        QCOMPARE(MoreActions::I().revision(), rev + 1);
    }

    void photoUpload()
    {
        awaitTask(AppStorage::setToken("tok:1"));
        useProfile({});
        const QString file = TestEnv::dir() + "/photo.png";
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(file));
        int picks = 0;
        // The picker is a shared replaceable function, and this one refers to the local counter,
        // so it must not be called after the test has ended. The cancelled pick at the end
        // installs another that captures nothing.
        MyPhotoState::picker() = [&picks, file]() -> QCoro::Task<QString> {
            ++picks;
            co_return file;
        };
        QVariantMap refreshed = profileWith({});
        refreshed.insert("user", QVariantMap{{"id", 1}, {"name", "Lina"}, {"role", "admin"},
                                             {"photo_url", "https://cdn.test/p/1.jpg"}});
        // The delayed reply keeps the upload running long enough for the busy state to be seen and
        // for the second pick() to fall within it.
        service.on("users_photo", TestReply::ok().after(150));
        service.on("auth_me", TestReply::ok(refreshed));
        Toast::I().reset();

        MyPhotoState photo;
        QSignalSpy busy(&photo, &MyPhotoState::busyChanged);
        // The shrunk copy sits in the private temporary folder while the upload runs.
        const auto tempFiles = [] {
            return QDir(PrivateTemp::folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        QStringList whileBusy;
        // The folder is read at the moment the upload request arrives, the one point where the
        // shrunk copy must exist; by the time busy() is false again it has been removed. Using
        // photo as the context ends the connection together with it.
        connect(&service, &TestService::received, &photo, [&](const QString &endpoint) {
            if (endpoint == "users_photo")
                whileBusy = tempFiles();
        });
        photo.pick();
        QTRY_VERIFY(photo.busy());
        photo.pick(); // a second tap while uploading does nothing
        QTRY_VERIFY(!photo.busy());
        QCOMPARE(service.count("users_photo"), 1);
        QCOMPARE(picks, 1); // no second picker either
        const RecordedRequest upload = service.last("users_photo");
        QVERIFY(upload.header("content-type").startsWith("multipart/form-data"));
        QVERIFY(upload.body.contains("name=\"photo\""));
        // FF D8 FF are the bytes a JPEG file starts with, while the file picked is a PNG, so
        // finding them shows that the image was converted before it was sent.
        QVERIFY(upload.body.contains("\xFF\xD8\xFF")); // the shrunk JPEG, not the picked PNG
        QCOMPARE(whileBusy.size(), 1);
        QVERIFY(whileBusy.first().endsWith(".jpg"));
        QCOMPARE(tempFiles(), QStringList()); // removed once sent
        QVERIFY(QFile::exists(file));         // the picked file is the user's: left alone
        QCOMPARE(service.count("auth_me"), 1);
        QCOMPARE(session.photoUrl(), QString("https://cdn.test/p/1.jpg"));
        QCOMPARE(Toast::I().message(), QString("Photo saved"));

        // A refused upload: an error toast, the old photo stays, the copy goes all the same.
        whileBusy.clear();
        // This refusal replaces the earlier reply. The upload count rises to 2, which the
        // cancelled pick below must leave unchanged, while auth_me stays at 1 because the profile
        // is fetched again only after a successful upload.
        service.on("users_photo", TestReply::refusal("file_too_large", 413));
        photo.pick();
        QTRY_COMPARE(Toast::I().kind(), QString("error"));
        QTRY_VERIFY(!photo.busy());
        QCOMPARE(whileBusy.size(), 1);
        QCOMPARE(tempFiles(), QStringList());
        QCOMPARE(session.photoUrl(), QString("https://cdn.test/p/1.jpg"));
        QCOMPARE(service.count("auth_me"), 1);

        // Cancelled pick: nothing at all.
        MyPhotoState::picker() = []() -> QCoro::Task<QString> { co_return QString(); };
        awaitTask(photo.change());
        QCOMPARE(service.count("users_photo"), 2);
        Toast::I().reset();
    }

    void actingBarGoesBack()
    {
        QVariantMap owner = profileWith(allow({"sales"}));
        // The owner's token is saved with the profile so that there is something to return to:
        // entering the staff account puts "staff:7" in use, and going back must bring "owner:1"
        // back into storage.
        owner.insert("token", "owner:1");
        awaitTask(session.save(owner));
        service.on("staff_login_as", TestReply::ok({{"token", "staff:7"},
                                                    {"user", QVariantMap{{"id", 7}, {"name", "Sami"}, {"role", "cashier"}}},
                                                    {"store", QVariantMap{{"name", "Fix Shop"}}},
                                                    {"acting_owner", QVariantMap{{"id", 1}, {"name", "Lina"}}}}));
        service.on("staff_login_back", TestReply::ok().after(120));
        awaitTask(session.enterStaff(7));
        QVERIFY(session.isActing());
        QCOMPARE(ShellRules::userName(session), QString("Sami"));

        ActingBarState bar;
        bar.back();
        // Checked without waiting: back() must set busy before it returns, otherwise a second tap
        // made at once would get through. The request count of 1 further down confirms that the
        // second call sent nothing.
        QVERIFY(bar.busy());
        bar.back(); // ignored while busy
        QTRY_VERIFY(!bar.busy());
        QVERIFY(!session.isActing());
        QCOMPARE(AppStorage::token(), QString("owner:1"));
        QCOMPARE(service.count("staff_login_back"), 1);
        QCOMPARE(ShellRules::userName(session), QString("Lina"));
        QCOMPARE(nav.current(), QString("/splash"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it for the test slots to be found and linked.
QTEST_MAIN(TestShellNav)
#include "tst_shell_nav.moc"
