// Sign-in and password reset against the loopback service: what is checked before a
// request, what is sent, what a success keeps and what a refusal shows.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/auth/forgot_controller.h"
#include "features/auth/login_controller.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

// Runs LoginController and ForgotController without any QML: a test scripts the service's reply,
// sets the fields, awaits submitTask() or sendTask(), then looks at the recorded request and at
// what the app kept or shows. The effects land in shared singletons (storage, session, navigation,
// toast), so init() clears them along with the scripts and the request log. Both controllers take
// their first e-mail from the stored last address when they are constructed, so a test that relies
// on it has to store it before creating one.
class TestAuthControllers : public QObject
{
    Q_OBJECT

private:
    TestService service;
    NavState &nav = NavState::I();
    QObject toastOverlay; // toasts are kept only while something can show them

    // Serves both as the body of a successful reply and, passed straight to save(), as a session
    // that already exists.
    static QVariantMap signInAnswer()
    {
        return {{"token", "tok-1"},
                {"user", QVariantMap{{"id", 7}, {"name", "Sam"}, {"role", "admin"}}},
                {"store", QVariantMap{{"name", "Fix It"}, {"currency", "USD"}}}};
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        // The address is taken from the service only after start() has succeeded.
        AppConfig::setServiceBase(service.base());
        awaitTask(SessionService::I().init());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        nav.resetForTests();
        // Leaves /login as the only route, which the later checks on depth and page id start from.
        nav.replaceAll("/login");
        awaitTask(AppStorage::clearSession());
        // An empty address keeps the e-mail of an earlier test from being prefilled in the next
        // controller.
        awaitTask(AppStorage::setLastEmail(QString()));
        Toast::I().reset();
    }

    void passwordLengthIsCheckedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        QTest::newRow("5 characters") << "a@b.co" << "12345" << false;
        QTest::newRow("6 characters") << "a@b.co" << "123456" << true;
        // Blanks count as characters and are not trimmed, so this password passes the local check
        // and is sent.
        QTest::newRow("6 blanks") << "a@b.co" << "      " << true;
        QTest::newRow("bad e-mail") << "a@b" << "123456" << false;
        QTest::newRow("empty e-mail") << "" << "123456" << false;
    }

    void passwordLengthIsCheckedBeforeAnyRequest()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, sent);
        // Even the accepted rows are refused by the service. Only whether a request left matters
        // here, and no session is started.
        service.on("auth_login", TestReply::refusal("invalid_credentials", 401));
        LoginController ctl;
        ctl.setEmail(email);
        ctl.setPassword(password);
        awaitTask(ctl.submitTask());
        QCOMPARE(service.count("auth_login"), sent ? 1 : 0);
        // A row that sends nothing has to say why at one of the two fields.
        if (!sent)
            QVERIFY(!ctl.emailError().isEmpty() || ctl.passwordError() == "At least 6 characters");
        // Holds for both outcomes: stopped by the local check or refused by the service.
        QVERIFY(!ctl.busy());
    }

    void signInSendsTrimmedEmailAndKeepsTheSession()
    {
        service.on("auth_login", TestReply::ok(signInAnswer()));
        LoginController ctl;
        ctl.setEmail("  owner@shop.test \t");
        ctl.setPassword(" pass word ");
        awaitTask(ctl.submitTask());

        const QVariantMap body = service.last("auth_login").json();
        QCOMPARE(body.value("email").toString(), QString("owner@shop.test"));
        // Only the e-mail is trimmed. The blanks around and inside the password belong to it and
        // are sent unchanged.
        QCOMPARE(body.value("password").toString(), QString(" pass word "));
        QCOMPARE(body.value("device_name").toString(), LoginController::deviceName());
        QCOMPARE(AppStorage::token(), QString("tok-1"));
        QCOMPARE(SessionService::I().storeName(), QString("Fix It"));
        // The trimmed form is what gets remembered, not the text as typed.
        QCOMPARE(AppStorage::lastEmail(), QString("owner@shop.test"));
        QCOMPARE(nav.current(), QString("/app"));
        // The app replaces the login page instead of being pushed on top of it, so there is no way
        // back to the form.
        QCOMPARE(nav.rootDepth(), 1);
        QVERIFY(ctl.errorText().isEmpty());
    }

    void aRefusedSignInShowsItsTextAndSignsNobodyOut()
    {
        // A session is stored already (for example a second account on this computer).
        awaitTask(SessionService::I().save(signInAnswer()));
        awaitTask(AppStorage::setLastEmail("before@shop.test"));
        // The id tells this login page from a new one at the same path. Comparing paths alone
        // would miss a page that was replaced by its twin.
        const int loginId = nav.currentId();
        service.on("auth_login", TestReply::refusal("invalid_credentials", 401));

        LoginController ctl;
        QCOMPARE(ctl.email(), QString("before@shop.test"));
        QSignalSpy failed(&ctl, &LoginController::failed);
        ctl.setEmail("other@shop.test");
        ctl.setPassword("wrong-pass");
        awaitTask(ctl.submitTask());
        QCOMPARE(ctl.errorText(), QString("Wrong email or password"));
        // A 401 on sign-in is about the typed credentials, so it must not end the session that is
        // already stored.
        QCOMPARE(AppStorage::token(), QString("tok-1"));
        QVERIFY(SessionService::I().loggedIn());
        QCOMPARE(nav.currentId(), loginId);
        // The remembered address changes only after a successful sign-in, while the form keeps
        // what was typed.
        QCOMPARE(AppStorage::lastEmail(), QString("before@shop.test"));
        QCOMPARE(ctl.email(), QString("other@shop.test"));
        QCOMPARE(ctl.password(), QString("wrong-pass"));

        // A second refusal replaces the text and shakes the banner again.
        service.on("auth_login", TestReply::refusal("no_such_code_in_tables", 400));
        awaitTask(ctl.submitTask());
        // A code without a text of its own falls back to the generic sentence.
        QCOMPARE(ctl.errorText(), QString("Something went wrong, please try again"));
        // The signal is sent once per refusal, even when the banner is already showing.
        QCOMPARE(failed.count(), 2);

        // A new attempt clears the banner before it checks the fields.
        ctl.setPassword("123");
        awaitTask(ctl.submitTask());
        // "123" is stopped by the length check, so no reply can have emptied this text.
        QCOMPARE(ctl.errorText(), QString());
    }

    void transportFailuresShowTheirText()
    {
        // The body is not JSON, so the failure has to be given a code on this side, here
        // "server_error".
        service.on("auth_login", TestReply::raw("<html>bad gateway</html>", "text/html", 502));
        LoginController ctl;
        ctl.setEmail("a@b.co");
        ctl.setPassword("123456");
        awaitTask(ctl.submitTask());
        QCOMPARE(ctl.errorText(), ApiException::errorText("server_error"));
        QVERIFY(!ctl.busy());
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "14.4" << "macos 14.4";
        // "macos " takes 6 of the 30 characters and leaves 24 for the version. The 28 characters
        // of the next row are cut to the same 24.
        QTest::newRow("exactly 30") << "123456789012345678901234" << "macos 123456789012345678901234";
        QTest::newRow("longer") << "1234567890123456789012345678" << "macos 123456789012345678901234";
        // Without a usable version the name is plain "Mac", not the prefix followed by "unknown"
        // or by nothing.
        QTest::newRow("unreadable") << "unknown" << "Mac";
        QTest::newRow("empty") << "" << "Mac";
    }

    void deviceName()
    {
        QFETCH(QString, os);
        QFETCH(QString, name);
        QCOMPARE(LoginController::deviceName(os), name);
        QVERIFY(LoginController::deviceName(os).size() <= 30);
    }

    void resetSendsTheTrimmedEmailAndShowsTheSentView()
    {
        awaitTask(AppStorage::setLastEmail("last@shop.test"));
        service.on("auth_forgot_password", TestReply::ok());
        ForgotController ctl;
        QCOMPARE(ctl.email(), QString("last@shop.test"));
        ctl.setEmail("  someone@shop.test  ");
        awaitTask(ctl.sendTask());
        // Compares the whole body, so any extra field in the request would fail here.
        QCOMPARE(service.last("auth_forgot_password").json(), (QVariantMap{{"email", "someone@shop.test"}}));
        QVERIFY(ctl.sent());
        QVERIFY(!ctl.busy());
        // Unlike a sign-in, asking for a reset does not change the remembered address.
        QCOMPARE(AppStorage::lastEmail(), QString("last@shop.test"));
    }

    void aRefusedResetKeepsTheFormAndToasts()
    {
        service.on("auth_forgot_password", TestReply::refusal("too_many_attempts", 429));
        ForgotController ctl;
        ctl.setEmail("someone@shop.test");
        awaitTask(ctl.sendTask());
        QVERIFY(!ctl.sent());
        QCOMPARE(ctl.email(), QString("someone@shop.test"));
        // The refusal is shown as a toast. It is kept only because initTestCase() attached an
        // overlay object; without one it would just be logged.
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), ApiException::errorText("too_many_attempts"));

        ctl.setEmail("not an address");
        awaitTask(ctl.sendTask());
        // Still the one request from before: the invalid address is stopped at the field and never
        // sent.
        QCOMPARE(service.count("auth_forgot_password"), 1);
        QCOMPARE(ctl.emailError(), QString("Enter a valid email"));
    }
};

QTEST_MAIN(TestAuthControllers)
#include "tst_auth_controllers.moc"
