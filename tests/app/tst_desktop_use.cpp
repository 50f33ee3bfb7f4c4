// The program used as a desktop program, with real key, mouse and wheel events against the
// demo service: Tab and Shift+Tab through the sign-in and registration forms in reading
// order (English and Arabic) and Enter as the next/submit action; Escape, Alt+Left
// (Alt+Right in Arabic), the mouse's back button and the page's back button from a root page
// over an open ticket land on the ticket; every page reachable from the shell or the root
// has a way back; the wheel scrolls the status tabs and the chosen tab stays in view; a
// route name with a query reaches its page with the argument; the scrim takes hover and
// tooltips close when a sheet opens.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/auth/login_controller.h"
#include "features/auth/register_controller.h"
#include "features/repairs/repairs_controller.h"
#include "features/shell/nav_items.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"
#include "support/shown_items.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {
using ShownItems::shown;
using ShownItems::shownIn;
using ShownItems::within;

// Gives the argument a page is opened with in everyPageHasAWayBack. Some paths take a bare id and
// others a map, so the shape here has to match what the page reads.
QVariant sampleArgs(const QString &path)
{
    static const QHash<QString, QVariant> samples{
        {"/repairs/edit", QVariantMap{{"id", 1}, {"repair", QVariantMap{{"r_id", 1}}}}},
        {"/repairs/print", 1},
        {"/scan", QVariantMap{{"pick", true}}},
        {"/repairs/detail", 1},
        {"/customers/detail", 1},
        {"/trading/detail", 1},
        {"/parts/log", QVariantMap{{"p_id", 1}}},
        {"/employees/hr/employee", QVariantMap{{"id", 1}}},
        {"/invoices/view", QVariantMap{{"type", "repair"}, {"id", 1}}},
    };
    // A path not listed yields an invalid QVariant, so "/notifications", for example, is opened
    // with no argument.
    return samples.value(path);
}

// The ways of going back that goBack can perform. The rows of
// backFromARootPageLandsOnTheOpenTicket pick one of them.
enum class Back { Escape, AltArrow, MouseBack, PageButton };
} // namespace

// QTest::addColumn and QFETCH carry values as QVariant, so the enum has to be a known metatype
// before the class uses it. The macro specialises a Qt template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Back)

class TestDesktopUse : public QObject
{
    Q_OBJECT

    TestService service;
    // The navigation state is one object shared by the whole process, so init() resets it before a
    // test function or data row runs.
    NavState &nav = NavState::I();
    // Holds the window of the running test. It is empty until openApp, or the test itself, creates
    // it, and cleanup() drops it. The helpers below dereference it unchecked, so they may be
    // called only after that.
    std::unique_ptr<QmlHarness> h;

    // Looks an item up by object name from the window's root. A null result means it is not on
    // show yet, which is why callers poll this through QTRY_VERIFY.
    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    QQuickItem *focused() const { return h->view().activeFocusItem(); }
    QQuickItem *routeHost(const QString &path) const { return item("route:" + path); }
    // A page counts as built when its host is on show, loading has not failed and the page object
    // is set. Waiting on this keeps a test from searching for controls in a host that is still
    // empty.
    bool built(const QString &path) const
    {
        QQuickItem *host = routeHost(path);
        return host && !host->property("failed").toBool() && host->property("page").value<QObject *>();
    }

    void openApp(QSize size)
    {
        h = std::make_unique<QmlHarness>(size);
        QVERIFY2(h->loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(h->errors()));
        // Key events and activeFocusItem depend on the window being active, so activation is
        // requested and awaited before a test types anything.
        h->view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
    }

    // Signs in through the API instead of the form, for tests that only need a session. It relies
    // on initTestCase having started the service and set its base.
    void signIn()
    {
        const QVariantMap answer = awaitTask(ApiClient::I().post(
            "auth_login", {{"email", "owner@demo.test"}, {"password", "demo1234"}, {"device_name", "test"}}));
        awaitTask(SessionService::I().save(answer));
    }

    // The session is saved before the window loads, so the shell comes up for a signed-in owner.
    // It returns with the dashboard built, the state from which the tests count shell depth.
    void openShell(QSize size)
    {
        signIn();
        openApp(size);
        AppNav::replaceAll("/app");
        QTRY_VERIFY(nav.shellMounted());
        QTRY_VERIFY(built("/dashboard"));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&h->view(), k, m); }

    // Performs one back action and leaves the waiting to the caller. fromPath matters only for
    // PageButton, where it selects the host whose button is clicked.
    void goBack(Back how, const QString &fromPath)
    {
        switch (how) {
        case Back::Escape:
            key(Qt::Key_Escape);
            break;
        case Back::AltArrow:
            // The arrow follows the reading direction: Alt+Left in English, Alt+Right when the
            // layout runs right to left.
            key(AppTranslations::I().rtl() ? Qt::Key_Right : Qt::Key_Left, Qt::AltModifier);
            break;
        case Back::MouseBack:
            // The click is made at the centre of the window, so the back button has to work
            // wherever the pointer is and not only over a control.
            QTest::mouseClick(&h->view(), Qt::BackButton, Qt::NoModifier,
                              QPoint(h->view().width() / 2, h->view().height() / 2));
            break;
        case Back::PageButton: {
            // Pages name their back button "pageBack" or "authBack", so the second name is tried
            // when the first is not on show.
            QQuickItem *button = shownIn(routeHost(fromPath), "pageBack");
            if (!button)
                button = shownIn(routeHost(fromPath), "authBack");
            QVERIFY2(button, qPrintable(fromPath + " has no back button"));
            QVERIFY(h->clickItem(button));
            break;
        }
        }
    }

    // Tab (or Shift+Tab) from the focused item lands in each named item in turn.
    void walkFocus(const QStringList &names, bool forward)
    {
        for (const QString &name : names) {
            // One key press goes with one name, so the list must hold each stop in order. With
            // "loginForgot" left out, the wait would be for "loginSubmit" while focus stood on
            // "loginForgot", and the walk would fail.
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QQuickItem *target = item(name);
            QVERIFY2(target, qPrintable(name));
            // The focus usually sits on an inner editor and not on the named field itself, hence
            // the test for being within it.
            QTRY_VERIFY2(within(focused(), target),
                         qPrintable(QString("%1 expected, focus on %2 in %3")
                                        .arg(name, focused() ? focused()->objectName() : "nothing",
                                             focused() && focused()->parentItem() ? focused()->parentItem()->objectName() : "")));
        }
    }

    // Clicks the inner editor of a named field and empties it. Tests use it as the starting point
    // of a walk, so the first name given to walkFocus is the stop after this field.
    void focusField(const QString &name)
    {
        QQuickItem *field = item(name);
        QVERIFY2(field, qPrintable(name));
        QQuickItem *editor = shownIn(field, "fieldInput");
        QVERIFY(editor);
        QVERIFY(h->clickItem(editor));
        QTRY_VERIFY(editor->hasActiveFocus());
        editor->setProperty("text", QString()); // a remembered e-mail is typed over
    }

private slots:
    // The order matters: the test environment comes first, storage is ready before the session
    // service loads from it, and the service base is read only after the service has started.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        ThemeService::registerFonts();
        DemoData::install(service);
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        awaitTask(SessionService::I().init());
        // Motion is switched off so that positions and visibility can be checked without waiting
        // for animations to play out.
        Motion::I().setEnabled(false);
        NetStatus::setRegistered(true);
        SplashController::setTimings(60000, 1000); // the splash stays until a test moves on
    }

    // QTest runs this before each data row as well as before each plain test. Language,
    // navigation, scoped objects and the sheet presenter live outside the test object, so they are
    // put back here.
    void init()
    {
        AppTranslations::I().setLanguage("en");
        nav.resetForTests();
        nav.setShellWait(10, 50);
        Scoped::clear();
        SheetHost::I().setPresenter(nullptr);
    }

    // The window goes first, so no page is still alive when the stored session and the session
    // service are cleared beneath it.
    void cleanup()
    {
        h.reset();
        awaitTask(AppStorage::clearSession());
        SessionService::I().resetForTests();
        AppTranslations::I().setLanguage("en");
    }

    // --- keyboard through the forms ---

    void tabThroughSignIn_data()
    {
        // The registration and wheel tests reuse these rows, so a language added here runs in all
        // three.
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void tabThroughSignIn()
    {
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        openApp({1200, 900});
        AppNav::replaceAll("/login");
        QTRY_VERIFY(built("/login"));
        QTRY_VERIFY(item("loginSubmit"));
        focusField("loginEmail");
        h->typeText("owner@demo.test");

        // The e-mail field is missing from the list because focusField has already put the focus
        // there, and the first Tab leaves it.
        const QStringList order{"loginPassword", "loginForgot", "loginSubmit", "loginRegister"};
        walkFocus(order, true);
        // The walk forward ended on "loginRegister", so the way back starts one stop before it and
        // finishes on the e-mail field, where the next step needs the focus.
        walkFocus({"loginSubmit", "loginForgot", "loginPassword", "loginEmail"}, false);

        // Tab leaves the e-mail field: the password lands in its own field, not in the e-mail.
        key(Qt::Key_Tab);
        // Typed text goes to whatever has the focus, so the move has to be complete before the
        // password is typed.
        QTRY_VERIFY(within(focused(), item("loginPassword")));
        h->typeText("demo1234");
        auto *ctl = routeHost("/login")->findChild<LoginController *>();
        QVERIFY(ctl);
        // Reading the controller shows that both texts reached the right properties, not merely
        // that the fields look filled.
        QCOMPARE(ctl->property("email").toString(), QString("owner@demo.test"));
        QCOMPARE(ctl->property("password").toString(), QString("demo1234"));

        // Enter in the e-mail field goes on to the password; Enter there signs in.
        walkFocus({"loginEmail"}, false);
        key(Qt::Key_Return);
        QTRY_VERIFY(within(focused(), item("loginPassword")));
        key(Qt::Key_Return);
        QTRY_COMPARE(nav.current(), QString("/app"));
    }

    void tabThroughRegistration_data() { tabThroughSignIn_data(); }
    void tabThroughRegistration()
    {
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        openApp({1200, 1300});
        AppNav::replaceAll("/login");
        QTRY_VERIFY(built("/login"));
        // The task is started without being awaited. The page's arrival is observed through
        // built() on the next line instead.
        runDetached(AppNav::full("/register"));
        QTRY_VERIFY(built("/register"));
        QTRY_VERIFY(item("registerNext"));

        focusField("registerName");
        h->typeText("Lina Haddad");
        // The consent sentence's two links are stops of their own; Enter opens the focused one.
        walkFocus({"registerEmail", "registerPassword", "registerNext", "consentLink_terms", "consentLink_privacy",
                   "registerHaveAccount"},
                  true);
        walkFocus({"consentLink_privacy"}, false);
        // The focused link is marked inside the sentence's rich text by a background colour, so
        // the markup itself is searched. The same search further down expects the mark to be gone
        // once the focus has moved on.
        QTRY_VERIFY(item("legalConsent")->property("text").toString().contains("background-color"));
        h->grab("register_consent_focus_" + language);
        {
            // The fake launcher answers true to "canLaunch" and "launch" and records the calls, so
            // no browser opens. The enclosing braces end its life before the walk goes on.
            FakeChannel launcher(Channels::UrlLauncher, [](const QString &method, const QVariant &) {
                return QVariant(method == "launch" || method == "canLaunch");
            });
            key(Qt::Key_Return);
            // The count must be exactly one, so a key press that opened the link twice would fail
            // as well.
            QTRY_COMPARE(launcher.methods().count("launch"), 1);
            const QString url = launcher.calls.last().args.toMap().value("url").toString();
            QVERIFY2(url.contains("privacy"), qPrintable(url));
        }
        // Four steps back from the privacy link end on the e-mail field, which is where the
        // address typed next must go.
        walkFocus({"consentLink_terms", "registerNext", "registerPassword", "registerEmail"}, false);
        QVERIFY(!item("legalConsent")->property("text").toString().contains("background-color"));
        h->typeText("lina@fixit.test");
        key(Qt::Key_Return); // next field
        QTRY_VERIFY(within(focused(), item("registerPassword")));
        h->typeText("fixit-2024");
        key(Qt::Key_Return); // the step's next action
        QTRY_VERIFY(item("registerStoreStep"));
        QTRY_VERIFY(item("registerCountry"));

        // The store step: the name, every type card in reading order, the country, city,
        // currency and phone fields, then the step buttons.
        QStringList order;
        // The cards are read from the page itself, so the expected order follows the store types
        // on offer. Children with other names are skipped, since a positioner can hold items that
        // are not cards.
        QQuickItem *cards = item("registerTypeCards");
        QVERIFY(cards);
        for (QQuickItem *card : cards->childItems()) {
            if (card->objectName().startsWith("registerType:"))
                order.append(card->objectName());
        }
        // With fewer than two cards the walk would prove nothing about the order among them.
        QVERIFY(order.size() >= 2);
        order << "registerCountry" << "registerCity" << "registerCurrency" << "registerPhone" << "registerPrevious"
              << "registerNext";
        focusField("registerStoreName");
        walkFocus(order, true);
        // Builds the way back by prepending. For an order of A, B, C the list grows from [store
        // name] to [A, store name] to [B, A, store name]. C is left out because the focus already
        // stands on it.
        QStringList backwards{"registerStoreName"};
        for (qsizetype i = 0; i < order.size() - 1; ++i)
            backwards.prepend(order.at(i));
        walkFocus(backwards, false);

        // A type card chosen from the keyboard.
        walkFocus({order.first()}, true);
        key(Qt::Key_Space);
        auto *ctl = routeHost("/register")->findChild<RegisterController *>();
        QVERIFY(ctl);
        // Card names are the store type with a prefix, so putting the prefix before the
        // controller's value makes the two comparable.
        QTRY_COMPARE("registerType:" + ctl->property("storeType").toString(), order.first());
    }

    // --- back ---

    void backFromARootPageLandsOnTheOpenTicket_data()
    {
        QTest::addColumn<Back>("how");
        QTest::addColumn<QString>("language");
        QTest::newRow("escape") << Back::Escape << "en";
        QTest::newRow("alt+left") << Back::AltArrow << "en";
        QTest::newRow("alt+right in arabic") << Back::AltArrow << "ar";
        QTest::newRow("mouse back button") << Back::MouseBack << "en";
        QTest::newRow("page back button") << Back::PageButton << "en";
    }
    void backFromARootPageLandsOnTheOpenTicket()
    {
        QFETCH(Back, how);
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        openShell({1300, 860});
        AppNav::section("/repairs");
        runDetached(AppNav::to("/repairs/detail", 1));
        QTRY_VERIFY(built("/repairs/detail"));
        // The ticket was opened inside the shell, while this page goes on the root stack above it.
        // The two stacks are separate, which is what the checks below rely on.
        runDetached(AppNav::full("/repairs/print", 1));
        QTRY_VERIFY(built("/repairs/print"));

        goBack(how, "/repairs/print");
        QTRY_COMPARE(nav.current(), QString("/app"));
        QCOMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        // Depth 2 is the repairs list plus the ticket. A back that also reached the shell would
        // have left 1.
        QCOMPARE(nav.shellDepth(), 2);
        QTRY_VERIFY(shown(routeHost("/repairs/detail")));

        // The next back leaves the ticket for the list; the one after that has nowhere to go.
        goBack(how == Back::PageButton ? Back::Escape : how, "/repairs/detail");
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs"));
        // The page button is tried only on the print page. From the ticket on, that row uses
        // Escape, because a section's root page need not have a button.
        goBack(how == Back::PageButton ? Back::Escape : how, "/repairs");
        QCOMPARE(nav.shellCurrent(), QString("/repairs"));
        QCOMPARE(nav.current(), QString("/app"));
    }

    void escapeClosesTheSheetFirst()
    {
        openShell({1300, 860});
        runDetached(AppNav::to("/notifications"));
        QTRY_VERIFY(built("/notifications"));
        // The string "open" stands for "not answered yet" and differs from both true and false.
        // Shared ownership keeps the value alive for the coroutine even if the test function
        // returns early.
        auto result = std::make_shared<QVariant>("open");
        // The result is passed as a parameter and not captured. A coroutine copies its parameters
        // into its own frame, while captures belong to the temporary lambda, which is gone when
        // the coroutine resumes.
        runDetached([](std::shared_ptr<QVariant> r) -> QCoro::Task<void> {
            const bool yes = co_await SheetHost::I().confirm("Leave?");
            *r = yes;
        }(result));
        QTRY_VERIFY(item("dialogFrame"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(*result, QVariant(false));
        QCOMPARE(nav.shellCurrent(), QString("/notifications")); // the page stays
        // With the dialog gone, the same key now reaches the page and takes it back to the
        // dashboard.
        key(Qt::Key_Escape);
        QTRY_COMPARE(nav.shellCurrent(), QString("/dashboard"));
    }

    void enterAnswersTheDialog_data()
    {
        QTest::addColumn<bool>("danger");
        QTest::newRow("question") << false;
        QTest::newRow("delete") << true;
    }
    // Enter confirms a plain question; a delete waits for its button, reached with Tab.
    void enterAnswersTheDialog()
    {
        QFETCH(bool, danger);
        openShell({1300, 860});
        auto result = std::make_shared<QVariant>("open");
        runDetached([](std::shared_ptr<QVariant> r, bool danger) -> QCoro::Task<void> {
            const bool yes = co_await SheetHost::I().confirm("Go on?", danger);
            *r = yes;
        }(result, danger));
        QTRY_VERIFY(item("dialogFrame"));
        key(Qt::Key_Return);
        if (danger) {
            QTRY_VERIFY(item("confirmOk")); // still asking
            QCOMPARE(*result, QVariant("open"));
            // Two Tab presses bring the focus to the confirming button, so a change in the
            // dialog's focus order shows up here.
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            key(Qt::Key_Return);
        }
        QTRY_COMPARE(*result, QVariant(true));
    }

    // Every page a user can open over the shell or over the sign-in has a back button, and
    // Escape takes it back; placeholders stand in the page frame with their section's icon.
    void everyPageHasAWayBack()
    {
        openShell({1300, 860});
        // These paths are bases of the root stack and have nothing to go back to, so they are left
        // out of the loop.
        const QStringList stackRoots{"/splash", "/login", "/app", "/update", "/maintenance"};
        QStringList rootPaths;
        for (const auto &r : AppPages::routes()) {
            if (!stackRoots.contains(r.path))
                rootPaths.append(r.path);
        }
        rootPaths.append("/no/such/route");
        // Guards the loop against an incomplete route list, with which it could pass without
        // having visited these pages.
        QVERIFY(rootPaths.contains("/repairs/add") && rootPaths.contains("/scan"));
        for (const QString &path : rootPaths) {
            runDetached(AppNav::full(path, sampleArgs(path)));
            // A path with no registered route is shown by the "/404" page, so that is the host to
            // wait for: "/no/such/route" is checked under "route:/404".
            const QString shownPath = AppPages::find(path) ? path : QString("/404");
            QTRY_VERIFY2(built(shownPath), qPrintable(path));
            // The scan page's own close button (camera or keyboard view) is its way back.
            QTRY_VERIFY2(shownIn(routeHost(shownPath), "pageBack") || shownIn(routeHost(shownPath), "authBack")
                             || shownIn(routeHost(shownPath), "scanClose") || shownIn(routeHost(shownPath), "scanKeyboardClose"),
                         qPrintable(path + " has no back button"));
            // Returning to "/app" is also the starting state of the next round, so the pages are
            // tested one at a time and do not pile up.
            key(Qt::Key_Escape);
            QTRY_VERIFY2(nav.current() == "/app", qPrintable(path + " did not go back"));
        }

        for (const QString &path : ShellRoutes::paths()) {
            // Section roots are the bottom of the shell's stack and have no page beneath them.
            if (ShellRoutes::isSectionRoot(path))
                continue;
            runDetached(AppNav::to(path, sampleArgs(path)));
            QTRY_VERIFY2(built(path), qPrintable(path));
            QQuickItem *page = routeHost(path)->property("page").value<QQuickItem *>();
            QTRY_VERIFY2(shownIn(routeHost(path), "pageBack"), qPrintable(path + " has no back button"));
            if (page->objectName() == "comingSoonPage")
                QCOMPARE(page->property("icon").toString(), routeIcon(path));
            key(Qt::Key_Escape);
            // Depth 1 means that only the section root is left. The next path is then pushed on
            // the same base.
            QTRY_VERIFY2(nav.shellDepth() == 1, qPrintable(path + " did not go back"));
        }
        // The placeholders show the icon of their section, not one icon for all.
        QCOMPARE(routeIcon("/invoices/view"), navItem("/invoices")->icon);
        QCOMPARE(routeIcon("/repairs/add"), navItem("/repairs")->icon);
        // Two different sections must give different icons. The comparisons above would still hold
        // if all sections shared one.
        QVERIFY(routeIcon("/notifications") != routeIcon("/invoices/view"));
    }

    // --- routes with a query ---

    void routeWithAQueryReachesItsPage()
    {
        openApp({1200, 1300});
        AppNav::replaceAll("/login");
        QTRY_VERIFY(built("/login"));
        runDetached(AppNav::full("/register?ref=FRIEND%2042"));
        QTRY_VERIFY(built("/register"));
        // The current route is the bare path. The query has been split off and travels as the
        // page's argument.
        QCOMPARE(nav.current(), QString("/register"));
        auto *ctl = routeHost("/register")->findChild<RegisterController *>();
        QVERIFY(ctl);
        // The escaped space is decoded on the way, so "FRIEND%2042" arrives as "FRIEND 42", both
        // in the controller and in the navigation arguments.
        QCOMPARE(ctl->referralCode(), QString("FRIEND 42"));
        QCOMPARE(nav.argsOf(routeHost("/register")).toMap().value("ref").toString(), QString("FRIEND 42"));
    }

    // --- mouse ---

    void wheelScrollsTheStatusTabs_data() { tabThroughSignIn_data(); }
    void wheelScrollsTheStatusTabs()
    {
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        const bool rtl = language == "ar";
        openShell({1440, 900});
        AppNav::section("/repairs");
        QTRY_VERIFY(built("/repairs"));
        QQuickItem *tabs = nullptr;
        // The assignment sits inside the condition, so the lookup is repeated until it succeeds
        // and the pointer found is kept.
        QTRY_VERIFY((tabs = item("repairsTabs")));
        // The row is measured once it is final: the first answer's counts may add the overdue
        // tab, and the row lays out its new tabs when the window next draws.
        QTRY_VERIFY(Scoped::find<RepairsController>() && !Scoped::find<RepairsController>()->loading());
        QVERIFY(h->settle());
        // The row must be wider than its viewport, otherwise there would be nothing to scroll and
        // the checks below would mean nothing.
        QTRY_VERIFY(tabs->property("contentWidth").toDouble() > tabs->width());
        // The largest scroll offset. With a content width of 1000 and a visible width of 600 it is
        // 400: English starts at 0 and moves towards 400, Arabic starts at 400 and moves towards
        // 0.
        const double end = tabs->property("contentWidth").toDouble() - tabs->width();
        QTRY_COMPARE(tabs->property("contentX").toDouble(), rtl ? end : 0.0);

        const QPointF at = tabs->mapToScene(QPointF(tabs->width() / 2, tabs->height() / 2));
        // Sends one wheel event over the middle of the row. 120 is one notch of an ordinary mouse
        // wheel, and a negative value turns it down.
        auto turn = [&](int dy) {
            QWheelEvent ev(at, h->view().mapToGlobal(at.toPoint()), QPoint(), QPoint(0, dy), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(&h->view(), &ev);
        };
        // Down moves along the reading direction, up comes back; the row stops at its ends.
        turn(-120);
        QTRY_VERIFY(rtl ? tabs->property("contentX").toDouble() < end : tabs->property("contentX").toDouble() > 0);
        // Deliberately more turns than the row should need, so that the surplus ones show it
        // stopping at its end.
        for (int i = 0; i < 40; ++i)
            turn(-120);
        QTRY_COMPARE(tabs->property("contentX").toDouble(), rtl ? 0.0 : end);

        // The last tab chosen, then a narrower window: it comes back into view.
        const QVariantList values = tabs->property("values").toList();
        // Pills are numbered from 0, so with 8 values the last one is "pill_7".
        const QString lastName = "pill_" + QString::number(values.size() - 1);
        QVERIFY(h->clickItem(shownIn(tabs, lastName)));
        QTRY_COMPARE(tabs->property("selected"), values.last());
        // One notch up moves the row off its end first. Otherwise the last tab would already be at
        // the edge, and the resize would have less to correct.
        turn(120);
        QTRY_VERIFY(rtl ? tabs->property("contentX").toDouble() > 0 : tabs->property("contentX").toDouble() < end);
        h->resize({1100, 900});
        // Maps the last pill into the row's own coordinates and allows half a pixel for rounding.
        // A pill that is not on show counts as out of view, so the wait goes on.
        auto inView = [&] {
            QQuickItem *last = shownIn(tabs, lastName);
            if (!last)
                return false;
            const QRectF r = last->mapRectToItem(tabs, QRectF(0, 0, last->width(), last->height()));
            return r.left() >= -0.5 && r.right() <= tabs->width() + 0.5;
        };
        QTRY_VERIFY(inView());
        h->resize({700, 900});
        QTRY_VERIFY(inView());
    }

    void theScrimTakesHoverAndTooltipsClose()
    {
        // This test needs no session or route, only a row, a button with a tooltip and the sheet
        // layer, so it builds its own small scene instead of calling openApp.
        h = std::make_unique<QmlHarness>(QSize(600, 500));
        QVERIFY2(h->loadInline("import QtQuick\nimport Morvelta\nItem {\n"
                               "  MouseArea { objectName: 'row'; x: 0; y: 0; width: 600; height: 120; hoverEnabled: true }\n"
                               "  CircleBtn { objectName: 'tipped'; x: 20; y: 200; icon: KitGlyphs.info; tooltip: 'Help';"
                               "    action: function () {} }\n"
                               "  SheetLayer {}\n}\n"),
                 qPrintable(h->errors()));
        QQuickItem *row = item("row");
        QTest::mouseMove(&h->view(), QPoint(300, 60));
        // The hover is proved to work first. Without this, its absence under the scrim would say
        // nothing.
        QTRY_VERIFY(row->property("containsMouse").toBool());

        // The kit's tooltip, not the style's default box.
        QQuickItem *button = item("tipped");
        QTest::mouseMove(&h->view(), button->mapToScene(QPointF(20, 20)).toPoint());
        QObject *tip = button->findChild<QObject *>("kitToolTip");
        QVERIFY(tip);
        QTRY_VERIFY(tip->property("opened").toBool());
        auto *background = tip->property("background").value<QQuickItem *>();
        QVERIFY(background);
        // Both sides go through rgb(), which leaves transparency out of the comparison.
        QCOMPARE(background->property("color").value<QColor>().rgb(), QColor(0x16302B).rgb());

        runDetached([]() -> QCoro::Task<void> { co_await SheetHost::I().confirm("Leave?"); }());
        QTRY_VERIFY(item("dialogFrame"));
        QTRY_VERIFY(!tip->property("visible").toBool());
        // Both points still lie inside the 120 pixel high row, so only the scrim above it can keep
        // the hover away. Moving the pointer makes the window work out the hover afresh.
        QTest::mouseMove(&h->view(), QPoint(300, 40));
        QTest::mouseMove(&h->view(), QPoint(310, 50));
        QTRY_VERIFY(!row->property("containsMouse").toBool());
        // Closing the dialog lets the detached confirm() finish and leaves no open sheet in the
        // shared host for later tests.
        key(Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }
};

QTEST_MAIN(TestDesktopUse)
#include "tst_desktop_use.moc"
