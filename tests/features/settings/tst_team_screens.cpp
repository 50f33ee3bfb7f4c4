// The team, permissions, store and branches pages in the shell against the demo service, as
// the owner uses them: screenshots in English and Arabic (with the user form and the branch
// switcher); a cashier added through the form; a switch and the scope saved with the save
// bar; the store's name saved; a branch linked by its code; the More page's branch button
// opening the switcher, whose "manage" leads to the branches page.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/settings/branches_page.h"
#include "features/shell/more_actions.h"
#include "features/shell/shell_controller.h"
#include "support/demo_data.h"
#include "support/screen_fixture.h"
#include "support/shell_screen.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

namespace {
// Builds the session the tests sign in with: the demo profile plus a token, which is inserted here
// before the map goes to signIn.
QVariantMap teamScreensOwner()
{
    QVariantMap p = DemoData::profile();
    p.insert("token", "demo-token:1");
    return p;
}
} // namespace

// Each test opens one route in the shell, waits for an item by name, then drives the page with
// clicks and typed text. Results are checked in three places: the items shown, the requests the
// demo service recorded, and the session singleton. The service, session, toast and warning log
// are shared by all the tests, so init() has to reset them before each run.
class TestTeamScreens : public QObject, public ShellScreen
{
    Q_OBJECT

    ScreenFixture fx;
    // A shorthand bound to a member of fx, so it must stay declared after fx: members are
    // initialised in declaration order.
    TestService &service = fx.service;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // With motion off, a settled page can be measured and grabbed without catching an
        // animation halfway.
        Motion::I().setEnabled(false);
        WarningLog::install();
        // The More page reaches the switcher through this hook. It is set once for the whole run
        // and emptied again in cleanupTestCase(), so the singleton keeps no function from this
        // test.
        MoreActions::I().branchSwitcher = [] { return showBranchSwitcher(); };
    }

    void cleanupTestCase()
    {
        MoreActions::I().branchSwitcher = nullptr;
        WarningLog::uninstall();
    }

    // Qt Test runs this before every test function and every data row, so a user added or a branch
    // linked in one test is not there in the next. The demo data is installed after the fixture's
    // reset, and the sign-in comes after the session's own reset, which would otherwise undo it.
    void init()
    {
        fx.reset();
        DemoData::install(service, 4);
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(teamScreensOwner());
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        // The page is closed before the log is read, so warnings raised while it is torn down also
        // fail the test.
        close();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    // Five pages in two languages give ten rows. "ready" names an item that shows the page has its
    // data, and "name" begins the screenshot's file name. The plain strings work for QString
    // columns because Qt Test converts a const char * to a QString.
    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("name");
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("team %s", lang) << lang << "/employees" << QSize(1100, 900) << "teamCard_6" << "nav.employees" << "team";
            // Differs from the row above only in width, 420 instead of 1100, so every check on the
            // team page also has to hold in the narrow layout.
            QTest::addRow("team narrow %s", lang) << lang << "/employees" << QSize(420, 900) << "teamCard_6" << "nav.employees" << "team-narrow";
            QTest::addRow("permissions %s", lang) << lang << "/settings/permissions" << QSize(1100, 1700) << "perm_expenses" << "set.permissions" << "permissions";
            QTest::addRow("store %s", lang) << lang << "/settings/store" << QSize(1100, 1100) << "storeCurrency" << "set.store" << "store";
            QTest::addRow("branches %s", lang) << lang << "/settings/branches" << QSize(1100, 1100) << "branch_1002" << "branches.title" << "branches";
        }
    }
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(QString, route);
        QFETCH(QSize, size);
        QFETCH(QString, ready);
        QFETCH(QString, titleKey);
        QFETCH(QString, name);
        open(size, language, route);
        QTRY_VERIFY(item(ready));
        QVERIFY(h->settle());
        // The expected title is looked up in the table of the row's own language, so a page left
        // in the other language fails here.
        QCOMPARE(item("pageTitle")->property("text").toString(), AppTranslations::I().table(language).value(titleKey));
        if (route == "/employees") {
            // The own row: "(you)", no block button, no open-account button.
            QVERIFY(item("teamYou_1"));
            QVERIFY(!item("teamToggle_1"));
            QVERIFY(!item("teamEnter_1"));
            QVERIFY(item("teamEnter_5"));
            QVERIFY(item("teamBlocked_6"));
            QVERIFY(!item("teamBlocked_5"));
            QVERIFY(item("hrSectionBar"));
            // The role pill and the blocked mark stand under the e-mail on its start side.
            const auto box = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
            // Scene coordinates let items with different parents be compared directly.
            const QRectF email = box(item("teamEmail_6"));
            const QRectF role = box(item("teamRole_6"));
            const QRectF blocked = box(item("teamBlocked_6"));
            // Arabic mirrors the row: the role shares the e-mail's right edge and the blocked mark
            // lies to its left. In English the left edges match and the mark lies to the right.
            // The one-pixel tolerance absorbs fractional positions.
            if (language == "ar") {
                QVERIFY2(qAbs(role.right() - email.right()) < 1, qPrintable(QString("%1 %2").arg(role.right()).arg(email.right())));
                QVERIFY(blocked.right() <= role.left());
            } else {
                QVERIFY(qAbs(role.left() - email.left()) < 1);
                QVERIFY(blocked.left() >= role.right());
            }
        }
        if (route == "/settings/permissions") {
            QVERIFY(item("permissionsScope"));
            // Nothing has been edited yet, so loading the values must not count as a change.
            QVERIFY(!item("saveBar")->property("active").toBool());
        }
        if (route == "/settings/store")
            QVERIFY(item("storePublicPage"));
        if (route == "/settings/branches")
            QCOMPARE(item("branchMyCodeText")->property("text").toString(), QString("DEMO-1001"));
        h->grab(QStringLiteral("%1-%2").arg(name, language));

        // The sheets open only after the page's own screenshot, which they would otherwise cover.
        if (route == "/employees") {
            // The user form, new and editing the own account.
            QVERIFY(h->clickItem(item("teamAdd")));
            QTRY_VERIFY(item("userFormRoles"));
            QVERIFY(h->settle());
            h->grab(QStringLiteral("user-form-%1").arg(language));
            SheetHost::I().dismiss(SheetHost::I().requestOf(item("userFormSheet")));
            // Waiting until the first sheet is gone matters: the next wait looks for the same name
            // and could be met by the old sheet.
            QTRY_VERIFY(!item("userFormSheet"));
            QVERIFY(h->clickItem(item("teamCard_1")));
            QTRY_VERIFY(item("userFormSheet"));
            QVERIFY(!item("userFormRoles")); // the own account keeps its role
            QCOMPARE(item("userEmail")->property("text").toString(), QString("owner@demo.test"));
            QVERIFY(h->settle());
            h->grab(QStringLiteral("user-form-own-%1").arg(language));
        }
        if (route == "/settings/branches") {
            ShellController::put()->go("/more");
            QTRY_VERIFY(item("branchButton"));
            QVERIFY(h->clickItem(item("branchButton")));
            QTRY_VERIFY(item("switcherBranch_1002"));
            QVERIFY(h->settle());
            h->grab(QStringLiteral("branch-switcher-%1").arg(language));
        }
    }

    void addCashier()
    {
        open({1000, 900}, "en", "/employees");
        QTRY_VERIFY(item("teamCard_6"));
        QVERIFY(h->clickItem(item("teamAdd")));
        QTRY_VERIFY(item("userName"));
        QVERIFY(h->settle());
        // A blank form: the local errors, nothing sent.
        QVERIFY(h->clickItem(item("userSave")));
        // The first error is waited for; the second is compared at once, so both must appear
        // together.
        QTRY_COMPARE(fieldError("userName"), QString("This field is required"));
        QCOMPARE(fieldError("userPassword"), QString("At least 6 characters"));
        // A count of zero shows the form was stopped before any request left.
        QCOMPARE(service.count("users_save"), 0);

        QVERIFY(h->clickItem(item("userRole_cashier")));
        type("userName", "Nour");
        type("userEmail", "nour@demo.test");
        type("userPassword", "secret1");
        QVERIFY(h->clickItem(item("userSave")));
        QTRY_VERIFY(!item("userFormSheet"));
        // The whole map is compared, so a missing or extra key fails too. The phone was never
        // typed and still goes out as an empty string. "secret1" has seven characters, enough for
        // the minimum of six.
        QCOMPARE(service.last("users_save").json(),
                 (QVariantMap{{"name", "Nour"}, {"email", "nour@demo.test"}, {"phone", ""}, {"role", "cashier"},
                              {"password", "secret1"}}));
        // The new user's card must appear in the open list without the page being opened again.
        QTRY_VERIFY(item("teamCard_10"));
        QCOMPARE(Toast::I().message(), QString("Saved"));
    }

    void permissionsSave()
    {
        open({1000, 1600}, "en", "/settings/permissions");
        QTRY_VERIFY(item("perm_trading_technician"));
        QVERIFY(h->settle());
        // The switch must start off, or the click below would turn it off and the test would prove
        // nothing.
        QVERIFY(!item("perm_trading_technician")->property("on").toBool());
        QVERIFY(h->clickItem(item("perm_trading_technician")));
        QTRY_VERIFY(item("perm_trading_technician")->property("on").toBool());
        QVERIFY(item("saveBar")->property("active").toBool());
        QVERIFY(h->clickItem(item("scope_view")));
        // Counted just before saving, so the comparison below sees only the requests that the save
        // causes: exactly one more "auth_me".
        const int mes = service.count("auth_me");
        QVERIFY(h->clickItem(item("saveButton")));
        QTRY_COMPARE(Toast::I().message(), QString("Saved"));
        const QVariantMap sent = service.last("settings_permissions").json();
        QCOMPARE(sent.value("repairs_scope").toString(), QString("view"));
        QVERIFY(sent.value("matrix").toMap().value("technician").toMap().value("trading").toBool());
        QCOMPARE(service.count("auth_me"), mes + 1);
        QTRY_VERIFY(!item("saveBar")->property("active").toBool());
    }

    void storeSave()
    {
        open({1000, 1100}, "en", "/settings/store");
        QTRY_VERIFY(item("storeName"));
        QVERIFY(h->settle());
        QCOMPARE(item("storeName")->property("text").toString(), QString("Demo Repair Shop"));
        // The answer is queued before the click, so the currency picker returns EUR without a
        // choice being made on screen.
        SheetHost::I().setScriptedAnswers({"EUR"});
        QVERIFY(h->clickItem(item("storeCurrency")));
        QTRY_COMPARE(item("storeCurrency")->property("value").toString(), QString("EUR"));
        // The loaded name is emptied first, so what is saved is the typed text alone.
        item("storeName")->setProperty("text", "");
        type("storeName", "Demo Fix Centre");
        QVERIFY(h->clickItem(item("saveButton")));
        QTRY_COMPARE(SessionService::I().storeName(), QString("Demo Fix Centre"));
        // Compared without waiting: the currency must reach the session together with the name.
        QCOMPARE(SessionService::I().currency(), QString("EUR"));
        QTRY_COMPARE(item("storeHeaderName")->property("text").toString(), QString("Demo Fix Centre"));
    }

    void linkBranchAndManage()
    {
        open({1000, 1100}, "en", "/settings/branches");
        QTRY_VERIFY(item("branch_1002"));
        QVERIFY(h->settle());
        // The number at the end of the code, 1003, is the one that names the new tile and is sent
        // later as "s_code".
        type("branchCode", "AIRP-1003");
        QVERIFY(h->clickItem(item("branchLink")));
        QTRY_VERIFY(item("branch_1003"));
        QTRY_COMPARE(item("branchCode")->property("text").toString(), QString());
        // The session's list must follow the page: three branches after linking, two again after
        // unlinking.
        QTRY_COMPARE(SessionService::I().branches().size(), 3);

        // Unlinking a tile asks first, then sends that branch's code.
        SheetHost::I().setScriptedAnswers({true});
        QVERIFY(h->clickItem(item("branchUnlink_1003")));
        QTRY_VERIFY(!item("branch_1003"));
        QCOMPARE(service.last("branches").json(), (QVariantMap{{"action", "unlink"}, {"s_code", 1003}}));
        QTRY_COMPARE(SessionService::I().branches().size(), 2);
        // The switcher opened below has to be really shown for its items to be clicked, so the
        // presenter is cleared first.
        SheetHost::I().setPresenter(nullptr);

        // The More page's button opens the switcher with the session's list; "manage" leads here.
        ShellController::put()->go("/more");
        QTRY_VERIFY(item("branchButton"));
        QVERIFY(h->clickItem(item("branchButton")));
        QTRY_VERIFY(item("switcherBranch_1002"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("switcherManage")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/settings/branches"));
    }
};

// Supplies main() with a GUI application and runs the private slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTeamScreens)
#include "tst_team_screens.moc"
