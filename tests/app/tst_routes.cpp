// The route tables and AppNav: argument coercion of the section routes, the root table and
// its "/404" placeholder, awaiting a page's result, closing the page that asks, the shell
// navigator that appears late (or never), section switching and back.
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QTest>

#include <memory>

// Route resolution is checked first on plain values: a name and an argument go in, and a RouteDef
// with path, page properties and transition comes out. The later tests drive the shared NavState
// without QML, using bare QObjects as page hosts, sheets and the shell. Stack changes are mostly
// visible right after a call, while awaited results arrive through the event loop, so tests
// compare the stack directly and poll for the outcome. State is reset before every test because
// NavState is a singleton.
Q_DECLARE_METATYPE(QVariantMap)

namespace {
// Runs a navigation task in the background and keeps what it resolves with.
struct Outcome
{
    // Tells a finished task from a pending one, which the value cannot do: closing without a
    // result also leaves an invalid QVariant.
    bool done = false;
    QVariant value;
};

// Starts the task at once and returns without waiting for its end. By the time the caller has the
// Outcome, the navigation call has already run up to its first suspension.
std::shared_ptr<Outcome> routesWatch(QCoro::Task<QVariant> task)
{
    // Shared between the test and the coroutine, so the coroutine can still write its result after
    // a test has dropped its own pointer.
    auto out = std::make_shared<Outcome>();
    // The task and the outcome are passed as parameters, not captured. Parameters live in the
    // coroutine frame, while captures would belong to the temporary lambda, which is gone once
    // this statement ends.
    [](QCoro::Task<QVariant> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        o->value = co_await std::move(t);
        // Set after the value, so a test that sees done can read the result.
        o->done = true;
    }(std::move(task), out);
    return out;
}

// What a QML navigator does when it builds a page: the page's host becomes closable.
QObject *hostFor(int entryId, QObject *owner)
{
    // Owned by the given parent, so tests may ignore the returned pointer and the host still goes
    // away in cleanup.
    auto *host = new QObject(owner);
    NavState::I().attachPage(entryId, host);
    return host;
}
} // namespace

// A page that takes the desktop's back itself.
class StepPage : public QObject
{
    Q_OBJECT
public:
    // Counts the requests, so a test can prove that the page was asked exactly once.
    int asked = 0;
    Q_INVOKABLE void requestBack() { ++asked; }
};

class TestRoutes : public QObject
{
    Q_OBJECT

    NavState &nav = NavState::I();
    // Parent of the hosts and sheets a test creates. It is rebuilt for each test, so objects from
    // one do not reach the next.
    std::unique_ptr<QObject> owner;

private slots:
    void initTestCase() { TestEnv::init(); }

    // Clears the stacks and waits left by the previous test before a new owner is made.
    void init()
    {
        nav.resetForTests();
        owner = std::make_unique<QObject>();
    }

    // Deletes the remaining hosts and sheets at the end of the test, while NavState itself lives
    // on.
    void cleanup() { owner.reset(); }

    // --- coercion ---

    void sectionArguments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QVariantMap>("props");

        const QVariant none;
        QTest::newRow("detail 42") << "/repairs/detail" << QVariant(42) << QVariantMap{{"ticketId", 42}};
        // Fractions are cut off, not rounded: 42.9 gives 42.
        QTest::newRow("detail 42.9") << "/repairs/detail" << QVariant(42.9) << QVariantMap{{"ticketId", 42}};
        QTest::newRow("detail nothing") << "/repairs/detail" << none << QVariantMap{{"ticketId", 0}};
        // Numeric text is not parsed, so "42" gives the fallback 0 and not 42.
        QTest::newRow("detail text") << "/repairs/detail" << QVariant("42") << QVariantMap{{"ticketId", 0}};
        // A bool is not taken as a number either. Plain QVariant conversion would turn true into
        // 1, so the route has to look at the type first.
        QTest::newRow("detail true") << "/repairs/detail" << QVariant(true) << QVariantMap{{"ticketId", 0}};
        QTest::newRow("customer 9") << "/customers/detail" << QVariant(9LL) << QVariantMap{{"customerId", 9}};
        QTest::newRow("device") << "/trading/detail" << QVariant(3.2) << QVariantMap{{"deviceId", 3}};
        QTest::newRow("products tab") << "/products" << QVariant("parts") << QVariantMap{{"initialTab", "parts"}};
        // This page takes bare text as its tab. A map is not searched for a "tab" key, so the
        // default "all" stays.
        QTest::newRow("products map") << "/products" << QVariant(QVariantMap{{"tab", "parts"}})
                                      << QVariantMap{{"initialTab", "all"}};
        QTest::newRow("products nothing") << "/products" << none << QVariantMap{{"initialTab", "all"}};
        const QVariantMap part{{"p_id", 5}, {"name", "Screen"}};
        QTest::newRow("part log") << "/parts/log" << QVariant(part) << QVariantMap{{"part", part}};
        QTest::newRow("part log not a map") << "/parts/log" << QVariant(5) << QVariantMap{{"part", QVariantMap()}};
        QTest::newRow("history client") << "/sales/history" << QVariant(12) << QVariantMap{{"clientId", 12}};
        // No client is an invalid QVariant here, not 0, so the page can tell "all" from an id. The
        // debt account below falls back to 0 instead.
        QTest::newRow("history all") << "/sales/history" << none << QVariantMap{{"clientId", QVariant()}};
        QTest::newRow("debt account") << "/debts/account" << none << QVariantMap{{"clientId", 0}};
        QTest::newRow("purchase new") << "/purchases/new" << QVariant(4) << QVariantMap{{"supplierId", 4}};
        QTest::newRow("purchase new none") << "/purchases/new" << none << QVariantMap{{"supplierId", QVariant()}};
        QTest::newRow("supplier") << "/purchases/supplier" << none << QVariantMap{{"supplierId", 0}};
        QTest::newRow("hr payroll") << "/employees/hr" << QVariant(QVariantMap{{"tab", "payroll"}})
                                    << QVariantMap{{"tab", "payroll"}};
        QTest::newRow("hr nothing") << "/employees/hr" << none << QVariantMap{{"tab", "today"}};
        QTest::newRow("hr text") << "/employees/hr" << QVariant("payroll") << QVariantMap{{"tab", "today"}};
        // The id arrives as the double 4.0 and leaves as the int 4. The tab was not given, so it
        // becomes "pay", while the month passes through as text.
        QTest::newRow("hr employee") << "/employees/hr/employee"
                                     << QVariant(QVariantMap{{"id", 4.0}, {"month", "2024-05"}})
                                     << QVariantMap{{"employeeId", 4}, {"tab", "pay"}, {"month", "2024-05"}};
        QTest::newRow("hr employee nothing") << "/employees/hr/employee" << none
                                             << QVariantMap{{"employeeId", 0}, {"tab", "pay"}, {"month", QVariant()}};
        QTest::newRow("guide fault") << "/guide" << QVariant(QVariantMap{{"id", 5}}) << QVariantMap{{"faultId", 5}};
        QTest::newRow("guide nothing") << "/guide" << none << QVariantMap{{"faultId", QVariant()}};
        QTest::newRow("guide not a map") << "/guide" << QVariant(5) << QVariantMap{{"faultId", QVariant()}};
        QTest::newRow("invoice 7") << "/invoices/view" << QVariant(QVariantMap{{"id", 7}})
                                   << QVariantMap{{"type", "repair"}, {"recordId", 7}};
        QTest::newRow("invoice sale") << "/invoices/view" << QVariant(QVariantMap{{"type", "sale"}, {"id", 3.7}})
                                      << QVariantMap{{"type", "sale"}, {"recordId", 3}};
        const QVariantMap filters{{"status", "ready"}, {"search", "AB12"}};
        QTest::newRow("repairs unchanged") << "/repairs" << QVariant(filters) << QVariantMap{{"args", filters}};
        // A page without parameters drops whatever argument it is given, so its property map stays
        // empty.
        QTest::newRow("no-argument page") << "/settings/print" << QVariant(5) << QVariantMap{};
    }

    void sectionArguments()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, argument);
        QFETCH(QVariantMap, props);
        // Compares the entire map, so an extra property fails the row just as a wrong value does.
        QCOMPARE(ShellRoutes::pageProps(path, argument), props);
        // The placeholder carries the same parsed arguments while the page is not there.
        const RouteDef def = ShellRoutes::resolve(path, argument);
        // The path must survive resolving in both branches below, including when a placeholder
        // stands in for the page.
        QCOMPARE(def.path, path);
        if (def.comingSoon)
            QCOMPARE(def.props.value("args").toMap(), props);
        else
            QCOMPARE(def.props, props);
    }

    void sectionTransitions()
    {
        const RouteDef root = ShellRoutes::resolve("/repairs", {});
        QVERIFY(root.sectionRoot);
        QCOMPARE(root.transition, QString("fadeThrough"));
        QCOMPARE(root.duration, 200);
        QCOMPARE(root.reverseDuration, 160);
        const RouteDef inner = ShellRoutes::resolve("/repairs/detail", 3);
        QVERIFY(!inner.sectionRoot);
        QCOMPARE(inner.transition, QString("sharedAxis"));
        QVERIFY(ShellRoutes::resolve("/more", {}).sectionRoot);
        // An empty path falls back to the dashboard instead of becoming an unlisted section.
        QCOMPARE(ShellRoutes::resolve("", {}).path, QString("/dashboard"));
        // Pins the size of the section table, so adding or removing a section means updating this
        // number.
        QCOMPARE(ShellRoutes::sections().size(), 15);
    }

    void unlistedSectionPathShowsComingSoonForThatPath()
    {
        // The argument 3 must not matter here: an unlisted path still resolves to the placeholder.
        const RouteDef def = ShellRoutes::resolve("/nowhere/yet", 3);
        QVERIFY(def.comingSoon);
        QCOMPARE(def.page, QString(ComingSoon::kFile));
        QCOMPARE(def.props.value("name").toString(), QString("/nowhere/yet"));
    }

    void rootTable()
    {
        const RouteDef add = AppPages::resolve("/repairs/add");
        QCOMPARE(add.transition, QString("slideUp"));
        QCOMPARE(add.duration, 220);
        const RouteDef edit = AppPages::resolve("/repairs/edit", QVariantMap{{"id", 4}});
        QCOMPARE(edit.transition, QString("sharedAxis"));
        // Both names must intend the same page, although adding slides up and editing uses the
        // shared axis.
        QCOMPARE(edit.intended, add.intended); // one form, two transitions
        QCOMPARE(AppPages::resolve("/splash").transition, QString("fade"));
        QCOMPARE(AppPages::resolve("/splash").duration, 300);
        QCOMPARE(AppPages::resolve("/splash").intended, QString("SplashPage"));
        QCOMPARE(AppPages::resolve("/splash").page, QString("features/update/SplashPage.qml"));
        QVERIFY(!AppPages::resolve("/splash").comingSoon);
        QCOMPARE(AppPages::resolve("/scan").duration, 220);
        // Pages that read their route argument get it whole.
        const QVariantMap pick{{"pick", true}};
        const RouteDef scan = AppPages::resolve("/scan", pick);
        const QVariantMap props = scan.comingSoon ? scan.props.value("args").toMap() : scan.props;
        QCOMPARE(props.value("routeArgs").toMap(), pick);
    }

    void unknownRootNameIs404()
    {
        // "/customers" is a shell section, not a root route, so the root table must refuse it.
        const RouteDef def = AppPages::resolve("/customers");
        QCOMPARE(def.path, QString("/404"));
        // The path becomes "/404", but the name asked for is kept beside it.
        QCOMPARE(def.requested, QString("/customers"));
        QVERIFY(def.comingSoon);
        QCOMPARE(def.props.value("name").toString(), QString("/404"));
        QCOMPARE(def.transition, QString("slide"));
        QCOMPARE(def.duration, 300);
    }

    // --- AppNav ---

    void fullResolvesWithTheResultItClosesWith()
    {
        nav.replaceAll("/app");
        // The push happens before the first suspension, which is why the next line can check the
        // current route without polling.
        auto out = routesWatch(AppNav::full("/scan", QVariantMap{{"pick", true}}));
        QCOMPARE(nav.current(), QString("/scan"));
        QObject *host = hostFor(nav.currentId(), owner.get());
        // A child of the host, not the host itself, makes the request. Closing therefore has to
        // find the page by going up through the parents.
        auto *button = new QObject(host); // something inside the page asks
        AppNav::close(button, "CODE-1");
        QCOMPARE(nav.current(), QString("/app"));
        // The page has already left the stack at this point, but the awaiting coroutine may resume
        // later, so its result is polled for.
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toString(), QString("CODE-1"));
    }

    void closeClosesThePageThatAsksNotTheTop()
    {
        nav.replaceAll("/app");
        auto lower = routesWatch(AppNav::full("/repairs/edit", QVariantMap{{"id", 1}}));
        QObject *lowerHost = hostFor(nav.currentId(), owner.get());
        auto upper = routesWatch(AppNav::full("/scan"));
        hostFor(nav.currentId(), owner.get());
        QCOMPARE(nav.rootDepth(), 3);
        // Closing the lower page also removes the one above it, taking the depth from 3 to 1. The
        // result true goes to the lower page's caller, and the upper caller gets an invalid value.
        AppNav::close(lowerHost, true);
        QCOMPARE(nav.rootDepth(), 1);
        QTRY_VERIFY(lower->done && upper->done);
        QCOMPARE(lower->value, QVariant(true));
        QVERIFY(!upper->value.isValid());
    }

    void replacingTheStackCompletesWithNothing()
    {
        nav.replaceAll("/app");
        auto out = routesWatch(AppNav::full("/repairs/add"));
        // The form is removed without being closed by its page. Its caller must still be released,
        // with an invalid value, or it would wait forever.
        AppNav::replaceAll("/login");
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value.isValid());
        QCOMPARE(nav.rootDepth(), 1);
    }

    void closeWithoutItemPopsRootOnlyWhenItCan()
    {
        nav.replaceAll("/app");
        // With "/app" as the sole root route there is nothing to pop, so the call leaves the stack
        // alone.
        AppNav::close(nullptr, 1);
        QCOMPARE(nav.current(), QString("/app"));
        routesWatch(AppNav::full("/scan"));
        // Now "/scan" lies above "/app", and the same call pops it.
        AppNav::close(nullptr, 1);
        QCOMPARE(nav.current(), QString("/app"));
    }

    void sheetsRegisterAsClosables()
    {
        QVariant got;
        auto *sheet = new QObject(owner.get());
        auto *inner = new QObject(sheet);
        // A sheet has no stack entry. Its callback receives the result, and the id returned here
        // is what later removes the registration.
        const int id = AppNav::registerClosable(sheet, [&got](QVariant r) { got = r; });
        AppNav::close(inner, "picked");
        QCOMPARE(got.toString(), QString("picked"));
        AppNav::unregisterClosable(id);
        got = {};
        // After unregistering, the same child no longer leads to the callback, so the emptied
        // value stays invalid.
        AppNav::close(inner, "again");
        QVERIFY(!got.isValid());
    }

    void toWaitsForTheShell()
    {
        // Short tries keep the test quick, while the total wait must outlast the pause of 70 ms
        // below, or the call would give up before the shell is mounted.
        nav.setShellWait(20, 40);
        nav.replaceAll("/app");
        auto out = routesWatch(AppNav::to("/customers/detail", 5));
        QVERIFY(Quiet::pastTimers(70)); // a few of its 20 ms tries have run
        QCOMPARE(nav.shellDepth(), 0);
        QObject shell;
        // Mounting puts "/dashboard" in the shell first. The waiting call then adds its own page
        // on a later try, which gives a depth of 2.
        nav.mountShell(&shell, "/dashboard");
        QTRY_COMPARE(nav.shellCurrent(), QString("/customers/detail"));
        QCOMPARE(nav.shellDepth(), 2);
        QCOMPARE(nav.current(), QString("/app")); // the root stays
        const QVariantMap top = nav.entries("shell").last().toMap();
        // A placeholder keeps the page's properties one level deeper, under "args", so the id is
        // read from whichever place applies.
        const QVariantMap props = top.value("comingSoon").toBool() ? top.value("props").toMap().value("args").toMap()
                                                                    : top.value("props").toMap();
        QCOMPARE(props.value("customerId").toInt(), 5);
        // Back pops the shell and hands the result to the waiting caller.
        AppNav::back("done");
        QCOMPARE(nav.shellDepth(), 1);
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toString(), QString("done"));
    }

    void toWithoutShellEndsOnTheRoot404()
    {
        // A very short wait, because this test needs the call to run out of tries.
        nav.setShellWait(5, 4);
        nav.replaceAll("/app");
        auto out = routesWatch(AppNav::to("/customers/detail", 5));
        QTRY_COMPARE(nav.current(), QString("/404"));
        // The 404 entry remembers the shell path that could not be opened.
        QCOMPARE(nav.entries("root").last().toMap().value("requested").toString(), QString("/customers/detail"));
        QCOMPARE(nav.shellDepth(), 0);
        // Ending on the 404 page does not resolve the call: its caller is still waiting at this
        // point.
        QVERIFY(!out->done);
    }

    void sectionLeavesOnePage()
    {
        QObject shell;
        nav.replaceAll("/app");
        nav.mountShell(&shell, "/dashboard");
        auto detail = routesWatch(AppNav::to("/repairs/detail", 42));
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        // Both the dashboard and the detail page give way to the new section, so the depth goes
        // from 2 to 1.
        AppNav::section("/customers");
        QCOMPARE(nav.shellDepth(), 1);
        QCOMPARE(nav.shellCurrent(), QString("/customers"));
        QTRY_VERIFY(detail->done);
        // The detail page was swept away rather than closed with a result, so its caller gets an
        // invalid value.
        QVERIFY(!detail->value.isValid());
    }

    void sectionWithoutShellDoesNothing()
    {
        nav.replaceAll("/app");
        // With no shell mounted, the request is neither queued nor sent to the root navigator, in
        // contrast to AppNav::to, which waits.
        AppNav::section("/customers");
        QCOMPARE(nav.shellDepth(), 0);
        QCOMPARE(nav.current(), QString("/app"));
    }

    void backClosesTheRootRouteWhenTheShellCannotPop()
    {
        QObject shell;
        nav.replaceAll("/app");
        nav.mountShell(&shell, "/dashboard");
        auto form = routesWatch(AppNav::full("/repairs/add"));
        // The shell has one page and cannot pop, so the form on the root stack is closed.
        AppNav::back();
        QCOMPARE(nav.current(), QString("/app"));
        QTRY_VERIFY(form->done);
        // The shell is the only root route: nothing happens.
        AppNav::back();
        QCOMPARE(nav.current(), QString("/app"));
        QCOMPARE(nav.shellDepth(), 1);
    }

    // The navigator of the topmost page goes back: a root page over the shell closes before
    // the shell's own pages.
    void backPopsTheNavigatorOfTheTopmostPage()
    {
        QObject shell;
        nav.replaceAll("/app");
        nav.mountShell(&shell, "/repairs");
        auto detail = routesWatch(AppNav::to("/repairs/detail", 42));
        QTRY_COMPARE(nav.shellDepth(), 2);
        // Builds two levels on each navigator: the repairs list and a detail page in the shell,
        // with the print page over "/app" on the root.
        auto print = routesWatch(AppNav::full("/repairs/print", 42));
        QCOMPARE(nav.current(), QString("/repairs/print"));
        QVERIFY(nav.canGoBack());
        // The first back removes the print page and resolves its caller alone. The shell keeps its
        // detail page until the second back.
        AppNav::back();
        QCOMPARE(nav.current(), QString("/app"));
        QCOMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        QTRY_VERIFY(print->done);
        QVERIFY(!detail->done);
        AppNav::back();
        QCOMPARE(nav.shellCurrent(), QString("/repairs"));
        QTRY_VERIFY(detail->done);
        QVERIFY(!nav.canGoBack());
        // At the bottom of both stacks the request returns false and changes nothing, which tells
        // the caller that it was not handled.
        QVERIFY(!nav.requestBack());
        QCOMPARE(nav.shellCurrent(), QString("/repairs"));
    }

    // A page with a requestBack() function takes the desktop's back itself (a wizard that
    // steps back); other pages are closed.
    void requestBackAsksThePageFirst()
    {
        nav.replaceAll("/login");
        routesWatch(AppNav::full("/register"));
        QObject *host = hostFor(nav.currentId(), owner.get());
        StepPage page;
        // The page is found through the host's "page" property, so a plain QObject host is enough.
        // The value must be stored as a QObject pointer to be readable as one.
        host->setProperty("page", QVariant::fromValue<QObject *>(&page));
        QVERIFY(nav.requestBack());
        QCOMPARE(page.asked, 1);
        // Being asked counts as handled: the request returned true, yet the route stays open
        // because the page did not close itself.
        QCOMPARE(nav.current(), QString("/register"));
        // The owner is a plain QObject without a requestBack() function, so the same request now
        // closes the route.
        host->setProperty("page", QVariant::fromValue<QObject *>(owner.get()));
        QVERIFY(nav.requestBack());
        QCOMPARE(nav.current(), QString("/login"));
    }

    // --- route names with a query ---

    void routeNamesWithAQuery_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("routeArgs");
        QTest::newRow("query alone") << "/register?ref=CODE" << QVariant() << "/register"
                                     << QVariant(QVariantMap{{"ref", "CODE"}});
        // Decoding covers the space in %20 as well as UTF-8: the two bytes %D8%B9 become one
        // Arabic letter.
        QTest::newRow("percent-decoded") << "/register?ref=FRIEND%2042&lang=%D8%B9" << QVariant() << "/register"
                                         << QVariant(QVariantMap{{"ref", "FRIEND 42"}, {"lang", QString::fromUtf8("ع")}});
        // The two maps are merged key by key. The argument's "B" replaces the query's "A", while x
        // stays, as the text "1".
        QTest::newRow("a map argument wins") << "/register?ref=A&x=1" << QVariant(QVariantMap{{"ref", "B"}}) << "/register"
                                             << QVariant(QVariantMap{{"ref", "B"}, {"x", "1"}});
        // A number cannot be merged with query keys, so 7 is passed on alone and x=1 is dropped.
        QTest::newRow("other argument whole") << "/repairs/print?x=1" << QVariant(7) << "/repairs/print" << QVariant(7);
        QTest::newRow("no query") << "/scan" << QVariant(QVariantMap{{"pick", true}}) << "/scan"
                                  << QVariant(QVariantMap{{"pick", true}});
        // A bare question mark is cut from the path and yields an invalid argument, not an empty
        // map.
        QTest::newRow("empty query") << "/register?" << QVariant() << "/register" << QVariant();
    }
    void routeNamesWithAQuery()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, args);
        QFETCH(QString, path);
        QFETCH(QVariant, routeArgs);
        const RouteDef def = AppPages::resolve(name, args);
        QCOMPARE(def.path, path);
        // The path loses the query, while the requested name keeps it as written.
        QCOMPARE(def.requested, name);
        const QVariantMap props = def.comingSoon ? def.props.value("args").toMap() : def.props;
        QCOMPARE(props.value("routeArgs"), routeArgs);

        // Through AppNav: the page's arguments carry the query.
        nav.replaceAll("/login");
        // Repeats the check through the live stack, where the arguments are looked up by the host
        // object attached to the current entry.
        routesWatch(AppNav::full(name, args));
        QCOMPARE(nav.current(), path);
        QObject *host = hostFor(nav.currentId(), owner.get());
        QCOMPARE(nav.argsOf(host), routeArgs);
    }

    void sectionRoutesTakeAQueryToo()
    {
        const RouteDef repairs = ShellRoutes::resolve("/repairs?status=ready&search=a%20b");
        QCOMPARE(repairs.path, QString("/repairs"));
        QVERIFY(repairs.sectionRoot);
        const QVariantMap props = repairs.comingSoon ? repairs.props.value("args").toMap() : repairs.props;
        // For this section the query becomes the whole "args" map, with %20 decoded to a space, as
        // if a map had been passed as the argument.
        QCOMPARE(props.value("args").toMap(), (QVariantMap{{"status", "ready"}, {"search", "a b"}}));
        QCOMPARE(AppPages::resolve("/nowhere?x=1").path, QString("/404"));
        // The 404 entry keeps the query in the requested name, although the table lookup ignores
        // it.
        QCOMPARE(AppPages::resolve("/nowhere?x=1").requested, QString("/nowhere?x=1"));
    }

    void shellGoesWithItsRootRoute()
    {
        // Held by a pointer so that the test can destroy the shell midway and see what that does
        // to the navigation state.
        auto shell = std::make_unique<QObject>();
        nav.replaceAll("/app");
        nav.mountShell(shell.get(), "/dashboard");
        auto page = routesWatch(AppNav::to("/notifications"));
        QTRY_COMPARE(nav.shellDepth(), 2);
        // Removing "/app" unmounts the shell even though its object is still alive, and the caller
        // waiting on the shell page is released.
        AppNav::replaceAll("/splash");
        QVERIFY(!nav.shellMounted());
        QCOMPARE(nav.shellDepth(), 0);
        QTRY_VERIFY(page->done);
        // A shell that goes away by itself unmounts too.
        nav.replaceAll("/app");
        // The same object can be mounted again after being unmounted, this time with another first
        // page.
        nav.mountShell(shell.get(), "/repairs");
        QCOMPARE(nav.shellCurrent(), QString("/repairs"));
        // Here the object is destroyed while "/app" stays on the root, so the unmounting must
        // follow from the destruction itself.
        shell.reset();
        QVERIFY(!nav.shellMounted());
    }
};

QTEST_MAIN(TestRoutes)
#include "tst_routes.moc"
