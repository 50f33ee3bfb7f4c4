// My account, account deletion and the referral page in the shell against the demo
// service, as a person uses them: screenshots in English and Arabic; the password changed
// (a wrong current one refused, a mismatch caught here, then taken and the fields emptied);
// the way to deletion; deletion as the owner (only the account refused, then the store) and
// as the technician, ending signed out; the referral code copied, the QR code only on a wide
// window, and a withdrawal sent through its dialog.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_controller.h"
#include "support/demo_data.h"
#include "support/demo_own_account.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/shell_screen.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

namespace {
// Token and user id go together, 1 for the owner and 3 for the technician, and only the owner gets
// the settings permission, while both get referral. Any role other than admin is given the
// technician's identity.
QVariantMap accountScreensAccount(const QString &role)
{
    const bool owner = role == "admin";
    QVariantMap p = ScreenFixture::profile(role, {{"referral", true}, {"settings", owner}});
    p.insert("token", owner ? "demo-token:1" : "demo-tech:3");
    p.insert("user", QVariantMap{{"id", owner ? 1 : 3},
                                 {"name", owner ? "Demo Owner" : QString::fromUtf8("طارق Demo")},
                                 {"email", owner ? "owner@demo.test" : "tech@demo.test"},
                                 {"role", role}});
    p.insert("store", QVariantMap{{"id", 1}, {"name", "Demo Repair Shop"}, {"currency", "USD"}});
    return p;
}
} // namespace

// ShellScreen supplies the window and the helpers used throughout, such as open, item, type and
// fieldError. Each test opens its own window and cleanup() closes it.
class TestAccountScreens : public QObject, public ShellScreen
{
    Q_OBJECT

    ScreenFixture fx;
    // A short name for the fixture's own service, not a second one. It is declared after fx
    // because members are initialised in that order.
    TestService &service = fx.service;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // With motion off, an item reaches its final place at once, so clicks and screenshots do
        // not depend on how far an animation has got.
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    // Signs in the owner by default; a test for another role signs in again before it opens the
    // page. The warning log is cleared last, so that warnings from this preparation are not held
    // against the test.
    void init()
    {
        fx.reset();
        DemoData::install(service, 6);
        DemoOwnAccount::reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(accountScreensAccount("admin"));
        Toast::I().reset();
        WarningLog::clear();
    }

    // The window is closed before the log is read, so warnings raised while the page is torn down
    // count too. One warning fails a test whose own checks all passed.
    void cleanup()
    {
        close();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void screens_data()
    {
        // "ready" names an item that appears once the page has its content, and "name" is the
        // first part of the screenshot's name.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QString>("name");
        // Five pages in two languages give ten rows; the language in each row's name keeps them
        // apart.
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("profile %s", lang) << lang << "admin" << "/settings/profile" << QSize(1100, 1100) << "profileChange" << "profile";
            QTest::addRow("delete owner %s", lang) << lang << "admin" << "/settings/delete-account" << QSize(1100, 1400) << "deleteButton" << "delete-owner";
            QTest::addRow("delete technician %s", lang) << lang << "technician" << "/settings/delete-account" << QSize(700, 1300) << "deleteButton" << "delete-technician";
            QTest::addRow("referral wide %s", lang) << lang << "admin" << "/referral" << QSize(1100, 1500) << "referralPerson:0" << "referral-wide";
            // Exactly 420 wide, the edge itself: the QR code needs more than 420, so it must be
            // missing here.
            QTest::addRow("referral narrow %s", lang) << lang << "technician" << "/referral" << QSize(420, 1500) << "referralPerson:0" << "referral-narrow";
        }
    }
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(QString, role);
        QFETCH(QString, route);
        QFETCH(QSize, size);
        QFETCH(QString, ready);
        QFETCH(QString, name);
        // Replaces the owner signed in by init(), and has to come before open() so that the page
        // is built for this role.
        ScreenFixture::signIn(accountScreensAccount(role));
        open(size, language, route);
        // The content may arrive after the window opens, so the test waits for it and then lets
        // the layout settle before reading or grabbing anything.
        QTRY_VERIFY(item(ready));
        QVERIFY(h->settle());
        // The title reads in the language.
        const QString titleKey = route == "/referral" ? "nav.referral" : route == "/settings/profile" ? "set.profile" : "del.title";
        // Compared with the table of the row's own language, so a page left in the other language
        // fails.
        QCOMPARE(item("pageTitle")->property("text").toString(), AppTranslations::I().table(language).value(titleKey));
        if (route == "/referral") {
            // The link's QR code only on a window wider than 420 px.
            QCOMPARE(item("referralQr") != nullptr, size.width() > 420);
            // The technician's balance is under the minimum, so the button is there but has no
            // action.
            QCOMPARE(item("referralWithdraw")->property("hasAction").toBool(), role == "admin");
        }
        if (route == "/settings/delete-account") {
            // Only the owner is offered a choice of scope; anyone else sees a card for the account
            // alone.
            QCOMPARE(item("scope:store") != nullptr, role == "admin");
            QCOMPARE(item("deleteUserCard") != nullptr, role != "admin");
        }
        // The first letter of "Demo Owner"; the profile rows are all run as admin.
        if (route == "/settings/profile")
            QCOMPARE(item("profileInitial")->property("text").toString(), QString("D"));
        // Gives names such as "delete-owner-ar".
        h->grab(QStringLiteral("%1-%2").arg(name, language));
    }

    void passwordChange()
    {
        open({1000, 1100}, "en", "/settings/profile");
        QTRY_VERIFY(item("profileChange"));
        QVERIFY(h->settle());

        // Nothing typed: the two local errors, nothing sent.
        QVERIFY(h->clickItem(item("profileChange")));
        // Only the first error needs waiting for; the other two are set by the same check and can
        // be read straight after. The empty confirmation has no error because it matches the empty
        // new password.
        QTRY_COMPARE(fieldError("profileCurrent"), QString("This field is required"));
        QCOMPARE(fieldError("profileNew"), QString("At least 6 characters"));
        QCOMPARE(fieldError("profileConfirm"), QString());

        // A wrong current password: the service's refusal.
        type("profileCurrent", "nope");
        type("profileNew", "fresh-pass");
        type("profileConfirm", "fresh-pass");
        QVERIFY(h->clickItem(item("profileChange")));
        QTRY_COMPARE(Toast::I().message(), QString("Current password is incorrect"));
        // A refusal leaves the typed text in place, and the steps below depend on it: the new
        // password is not typed again.
        QCOMPARE(fieldText("profileNew"), QString("fresh-pass")); // kept

        // A mismatch is caught here.
        type("profileConfirm", "x");
        QVERIFY(h->clickItem(item("profileChange")));
        QTRY_COMPARE(fieldError("profileConfirm"), QString("Passwords do not match"));
        // Still the one request from the refused attempt; the click with the mismatch added none.
        QCOMPARE(service.count("auth_change_password"), 1);

        // Taken: the fields empty, the switch as set.
        item("profileCurrent")->setProperty("text", "");
        item("profileConfirm")->setProperty("text", "");
        type("profileCurrent", "demo1234");
        type("profileConfirm", "fresh-pass");
        // The switch starts on, so one click turns it off and the body must carry 0.
        QVERIFY(h->clickItem(item("profileLogoutOthers:toggle")));
        QVERIFY(h->clickItem(item("profileChange")));
        QTRY_COMPARE(Toast::I().message(), QString("Password changed successfully"));
        QCOMPARE(service.last("auth_change_password").json().value("logout_others").toInt(), 0);
        // The fields are emptied after the service has answered, hence the wait on the first of
        // them.
        QTRY_COMPARE(fieldText("profileCurrent"), QString());
        QCOMPARE(fieldText("profileNew"), QString());
        // Asks the demo account itself, so the change is known to have been stored and not just
        // reported in a toast.
        QVERIFY(DemoOwnAccount::passwordMatches("owner@demo.test", "fresh-pass"));

        // Sign out, after the question.
        SheetHost::I().setScriptedAnswers({true});
        QVERIFY(h->clickItem(item("profileSignOut")));
        QTRY_VERIFY(!SessionService::I().loggedIn());
        QCOMPARE(service.count("auth_logout"), 1);
    }

    void profileLeadsToDeletion()
    {
        open({1000, 1100}, "en", "/settings/profile");
        QTRY_VERIFY(item("profileDelete"));
        QVERIFY(h->settle());
        // A real click on the profile page, so this covers the link between the two pages as well
        // as the route it leads to.
        QVERIFY(h->clickItem(item("profileDelete")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/settings/delete-account"));
    }

    void deletionAsOwner()
    {
        open({1000, 1500}, "en", "/settings/delete-account");
        QTRY_VERIFY(item("deleteButton"));
        QVERIFY(h->settle());
        // The owner starts with the whole store chosen, so the label names the store before
        // anything is clicked.
        QCOMPARE(item("deleteButton")->property("label").toString(), QString("Delete the store"));
        QVERIFY(!item("deleteButton")->property("hasAction").toBool()); // not ticked yet

        // Only the account: the label follows, the tick stays; the only admin is refused.
        QVERIFY(h->clickItem(item("deleteUnderstand")));
        QVERIFY(h->clickItem(item("scope:user")));
        QTRY_COMPARE(item("deleteButton")->property("label").toString(), QString("Delete my account"));
        QVERIFY(item("deleteButton")->property("hasAction").toBool());
        type("deletePassword", "demo1234");
        // Two answers for two questions: the refused deletion uses the first and the store's
        // deletion the second.
        SheetHost::I().setScriptedAnswers({true, true});
        QVERIFY(h->clickItem(item("deleteButton")));
        QTRY_COMPARE(Toast::I().message(),
                     QString("You are the only admin: add another admin first, or delete the whole store."));
        // The refusal must leave the owner signed in, or the second attempt could not be made from
        // this page.
        QVERIFY(SessionService::I().loggedIn());

        // The whole store: scheduled, signed out here without telling the service.
        QVERIFY(h->clickItem(item("scope:store")));
        QVERIFY(h->clickItem(item("deleteButton")));
        QTRY_VERIFY(!SessionService::I().loggedIn());
        QCOMPARE(service.last("account_delete").json().value("scope").toString(), QString("store"));
        QVERIFY(Toast::I().message().startsWith("Deletion scheduled."));
        QCOMPARE(service.count("auth_logout"), 0);
    }

    void deletionAsTechnician()
    {
        // Has to come before open(), since init() signed in the owner and the page depends on the
        // role.
        ScreenFixture::signIn(accountScreensAccount("technician"));
        open({800, 1300}, "en", "/settings/delete-account");
        QTRY_VERIFY(item("deleteButton"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("deleteUnderstand")));
        // A wrong password shows under the field.
        type("deletePassword", "wrong");
        // The service judges the password only after the dialog, so the wrong attempt uses up an
        // answer too and the right one needs a second.
        SheetHost::I().setScriptedAnswers({true, true});
        QVERIFY(h->clickItem(item("deleteButton")));
        QTRY_COMPARE(fieldError("deletePassword"), QString("Wrong password"));
        // Emptied first, so that the right password stands alone in the field. The tick from
        // before still holds.
        item("deletePassword")->setProperty("text", "");
        type("deletePassword", "demo1234");
        QVERIFY(h->clickItem(item("deleteButton")));
        QTRY_VERIFY(!SessionService::I().loggedIn());
        QCOMPARE(service.last("account_delete").json().value("scope").toString(), QString("user"));
    }

    void referral()
    {
        // In place before the page opens, so the copy made by the click is recorded here.
        FakeChannel clipboard(QString::fromLatin1(Channels::Clipboard), [](const QString &, const QVariant &) { return true; });
        open({1100, 1500}, "en", "/referral");
        QTRY_VERIFY(item("referralCode"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("referralCode")));
        QTRY_COMPARE(clipboard.calls.size(), 1);
        QCOMPARE(clipboard.calls.first().args.toMap().value("text").toString(), QString("MORV-DEMO1"));
        QCOMPARE(Toast::I().message(), QString("Copied"));

        // The window narrowed to 420 px: no QR code.
        h->resize({420, 1500});
        QTRY_VERIFY(!item("referralQr"));
        h->resize({1100, 1500});
        QTRY_VERIFY(item("referralQr"));
        // The smallest QR code has 21 modules a side, so a lower number would mean that no code
        // was made.
        QVERIFY(item("referralQr")->property("modules").toInt() >= 21);

        // A withdrawal through its dialog.
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("referralWithdraw")));
        // No answers are scripted in this test, so the dialog itself is drawn, filled in and sent.
        QTRY_VERIFY(item("withdrawPayout"));
        QVERIFY(h->settle());
        type("withdrawPayout", "IBAN TR00 0001");
        h->grab("referral-withdraw-en");
        QVERIFY(h->clickItem(item("withdrawSend")));
        QTRY_COMPARE(Toast::I().message(), QString("Request sent"));
        QTRY_COMPARE(service.last("referral").method, QString("GET")); // reloaded after the post
        // Counted from 0, so this is the fifth withdrawal, added to the four of the demo data.
        QTRY_VERIFY(item("referralWithdrawal:4"));
        // After the reload the button loses its action, so a second request cannot be started from
        // it.
        QVERIFY(!item("referralWithdraw")->property("hasAction").toBool());
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
