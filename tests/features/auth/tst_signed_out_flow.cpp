// The whole program against the demo service: start, sign in or register, ask for a reset
// e-mail, and the ping sending everyone to maintenance or to the required update.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/update/update_check.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/screen_fixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Each test opens the whole program in a window, finds items by name, clicks and types, and reads
// NavState to learn which page it reached. The demo service, the navigation state and the
// singletons outlive a test, so init() puts the ping mode, session, page stack and sheet presenter
// back before each one. Within a test the order is to wait for the page, then for its items, and
// mostly to let the window settle before clicking.
class TestSignedOutFlow : public QObject
{
    Q_OBJECT

private:
    ScreenFixture fx;
    // Refers into fx, so fx has to stay declared above it: members are initialised in declaration
    // order.
    TestService &service = fx.service;
    NavState &nav = NavState::I();

    static QQuickItem *item(QmlHarness &h, const QString &name) { return h.findAny(name); }

    // An item that does not exist yet counts as not shown, so this can be polled while a page is
    // still being built.
    static bool shown(QmlHarness &h, const QString &name)
    {
        QQuickItem *i = item(h, name);
        return i && i->isVisible();
    }

    // Clicks the "fieldInput" inside the named field, so the keys that follow go to it. A missing
    // field, a missing editor or a failed click gives false, which stops the test at the caller's
    // QVERIFY.
    static bool type(QmlHarness &h, const QString &field, const QString &text)
    {
        QQuickItem *f = item(h, field);
        QQuickItem *editor = f ? f->findChild<QQuickItem *>("fieldInput") : nullptr;
        if (!editor || !h.clickItem(editor))
            return false;
        // The editor may already hold text, such as a remembered e-mail, and the typed keys would
        // be added to it.
        editor->setProperty("text", QString());
        h.typeText(text);
        return true;
    }

    // Sends the request with its own network manager and blocks until the reply has finished, so a
    // program opened or a check run after this call comes after the switch.
    void setPingMode(const QString &mode)
    {
        QNetworkAccessManager nam;
        QEventLoop loop;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(service.base() + "app/api_mobile/demo_ping_mode.php?mode=" + mode)));
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
    }

private slots:
    void initTestCase()
    {
        DemoData::install(service);
        QVERIFY(fx.start());
        awaitTask(SessionService::I().init());
        Motion::I().setEnabled(false);
    }

    void init()
    {
        // The demo answers stay installed: no fx.reset(), which would clear them.
        AppTranslations::I().setLanguage("en");
        // The two tests that end on "/update" and on "/maintenance" leave their mode set, which
        // would send the next program start to the wrong page.
        setPingMode("normal");
        ScreenFixture::signOut();
        nav.resetForTests();
        // The registration test drops its scripted answers itself, but not if it fails before
        // reaching that line.
        SheetHost::I().setPresenter(nullptr);
    }

    void signInFromTheStart()
    {
        auto app = ScreenFixture::openApp({1200, 900});
        QVERIFY(app);
        QmlHarness &h = *app;
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        QTRY_VERIFY(shown(h, "loginSubmit"));
        QVERIFY(h.settle());
        QVERIFY(type(h, "loginEmail", "owner@demo.test"));
        QVERIFY(type(h, "loginPassword", "demo1234"));
        QVERIFY(h.clickItem(item(h, "loginSubmit")));
        QTRY_COMPARE(nav.current(), QString("/app"));
        QCOMPARE(SessionService::I().storeName(), QString("Demo Repair Shop"));
        QCOMPARE(AppStorage::lastEmail(), QString("owner@demo.test"));
    }

    // The sign-in page takes the keys in its e-mail field, or in the password when the e-mail
    // is remembered: keys alone sign in.
    void signInWithTheKeysAlone_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::newRow("fresh") << "";
        QTest::newRow("e-mail remembered") << "owner@demo.test";
    }
    void signInWithTheKeysAlone()
    {
        QFETCH(QString, remembered);
        // Stored before the program opens, and on both rows, so an address left by an earlier
        // sign-in cannot decide which field has the keys.
        awaitTask(AppStorage::setLastEmail(remembered));
        auto app = ScreenFixture::openApp({1200, 900});
        QVERIFY(app);
        QmlHarness &h = *app;
        h.view().requestActivate();
        // Key events reach the focused field only in an active window; the mouse-driven tests do
        // not need this.
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        QTRY_VERIFY(shown(h, "loginSubmit"));
        QVERIFY(h.settle());
        // On the fresh row the keys start in the e-mail field and Tab carries them to the
        // password. On the other row the first typed text is already the password.
        if (remembered.isEmpty()) {
            h.typeText("owner@demo.test");
            QTest::keyClick(&h.view(), Qt::Key_Tab);
        }
        h.typeText("demo1234");
        QTest::keyClick(&h.view(), Qt::Key_Return);
        QTRY_COMPARE(nav.current(), QString("/app"));
        QCOMPARE(AppStorage::lastEmail(), QString("owner@demo.test"));
    }

    // One running program goes through all three parts. The last sign-in uses the account
    // registered in the middle, so the parts cannot be reordered.
    void resetAndRegisterThenSignInAgain()
    {
        auto app = ScreenFixture::openApp({1200, 1300});
        QVERIFY(app);
        QmlHarness &h = *app;
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        QTRY_VERIFY(shown(h, "loginForgot"));
        QVERIFY(h.settle());

        // Password reset.
        QVERIFY(h.clickItem(item(h, "loginForgot")));
        QTRY_COMPARE(nav.current(), QString("/forgot"));
        QTRY_VERIFY(shown(h, "forgotSend"));
        QVERIFY(h.settle());
        QVERIFY(type(h, "forgotEmail", "someone@shop.test"));
        QVERIFY(h.clickItem(item(h, "forgotSend")));
        QTRY_VERIFY(shown(h, "forgotSent"));
        QVERIFY(h.clickItem(item(h, "forgotSentBack")));
        QTRY_COMPARE(nav.current(), QString("/login"));
        QVERIFY(h.settle());

        // Registration with the demo choices.
        QVERIFY(h.clickItem(item(h, "loginRegister")));
        QTRY_COMPARE(nav.current(), QString("/register"));
        QTRY_VERIFY(shown(h, "registerNext"));
        QVERIFY(h.settle());
        QVERIFY(type(h, "registerName", "Lina Haddad"));
        QVERIFY(type(h, "registerEmail", "lina@fixit.test"));
        QVERIFY(type(h, "registerPassword", "fixit-2024"));
        QVERIFY(h.clickItem(item(h, "registerNext")));
        // The same "registerNext" button leads from the account to the store, the review and the
        // final sending. Waiting for each step's own item keeps a click from landing on the step
        // before.
        QTRY_VERIFY(shown(h, "registerStoreStep"));
        QTRY_VERIFY(shown(h, "registerType:phones"));
        QVERIFY(type(h, "registerStoreName", "Fix It Corner"));
        QVERIFY(type(h, "registerPhone", "0770 123 4567"));
        QVERIFY(h.clickItem(item(h, "registerType:phones")));
        // The answer has to be in place before the click, because the country is chosen in a sheet
        // that takes it from here.
        SheetHost::I().setScriptedAnswers({QVariant("964")});
        QVERIFY(h.clickItem(item(h, "registerCountry")));
        // The currency is never picked by the test: choosing 964 as the country sets it to IQD.
        QTRY_COMPARE(item(h, "registerCurrency")->property("value").toString(), QString("IQD"));
        SheetHost::I().setPresenter(nullptr);
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(shown(h, "registerReviewStep"));
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(shown(h, "registerSuccess"));
        // The number typed as "0770 123 4567" is sent in international form: the leading 0 goes
        // and the chosen country's +964 comes in front.
        QCOMPARE(service.last("auth_register").json().value("u_phone").toString(), QString("+964 770 123 4567"));
        QVERIFY(h.clickItem(item(h, "registerStart")));
        QTRY_COMPARE(nav.current(), QString("/app"));
        QCOMPARE(SessionService::I().storeName(), QString("Fix It Corner"));

        // The same account signs in again later.
        awaitTask(AppStorage::clearSession());
        // The test goes to the sign-in page itself, which keeps the same window instead of
        // starting the program again.
        nav.replaceAll("/login");
        QTRY_VERIFY(shown(h, "loginSubmit"));
        QVERIFY(h.settle());
        QVERIFY(type(h, "loginEmail", "lina@fixit.test"));
        QVERIFY(type(h, "loginPassword", "fixit-2024"));
        QVERIFY(h.clickItem(item(h, "loginSubmit")));
        QTRY_COMPARE(nav.current(), QString("/app"));
    }

    void thePingSendsEveryoneToMaintenanceAndBack()
    {
        setPingMode("maintenance");
        auto app = ScreenFixture::openApp({1200, 820});
        QVERIFY(app);
        QmlHarness &h = *app;
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/maintenance"), 5000);
        QTRY_VERIFY(shown(h, "maintenanceUntil"));
        QVERIFY(h.settle());
        h.grab("flow_maintenance_en_wide");
        // The mode has to change before the retry, which goes back to "/splash" and decides the
        // page anew from there.
        setPingMode("normal");
        QVERIFY(h.clickItem(item(h, "maintenanceRetry")));
        QTRY_COMPARE(nav.current(), QString("/splash"));
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
    }

    void aRequiredUpdateLocksTheProgram()
    {
        setPingMode("update");
        auto app = ScreenFixture::openApp({1200, 820});
        QVERIFY(app);
        QmlHarness &h = *app;
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/update"), 5000);
        QTRY_VERIFY(shown(h, "updateVersions"));
        QCOMPARE(item(h, "updateVersions")->property("text").toString(), QString("v2.1.2 → v2.2.0"));
        // The periodic check leaves "/update" alone.
        awaitTask(UpdateCheck::I().check());
        QCOMPARE(nav.current(), QString("/update"));
        // A single entry on the root stack means there is no page beneath "/update" to go back to.
        QCOMPARE(nav.rootDepth(), 1);
    }

    void aSignedInUserIsSentToMaintenanceByTheCheck()
    {
        auto app = ScreenFixture::openApp({1200, 820});
        QVERIFY(app);
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        // Puts the main page up by navigation alone, without the sign-in form. The mode changes
        // only afterwards, so the start itself still ends on "/login" and it is the later check
        // that moves the user.
        nav.replaceAll("/app");
        setPingMode("maintenance");
        awaitTask(UpdateCheck::I().check());
        QTRY_COMPARE(nav.current(), QString("/maintenance"));
    }
};

QTEST_MAIN(TestSignedOutFlow)
#include "tst_signed_out_flow.moc"
