// The signed-out screens offscreen: the frame's two forms, the sign-in and registration
// rules as a person meets them, the language switch, and screenshots in English (wide,
// narrow) and Arabic.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_exception.h"
#include "core/theme/theme_service.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "support/await.h"
#include "support/screen_fixture.h"

#include <QTest>

// Each case scripts the service's replies, opens a page in a harness window, types and clicks by
// objectName, then compares the page with the route, the storage and the requests that arrived.
// Replies and transitions come through the event loop, so their first visible effect is awaited
// with a QTRY_ macro and what was set together with it is compared directly. Navigation, storage,
// session, language and sheets are process-wide singletons that outlive a case, so init() prepares
// them again each time. The window belongs to the case and closes when its unique_ptr leaves
// scope.
class TestAuthScreens : public QObject
{
    Q_OBJECT

private:
    // Declared before service, which is a reference into it: members are constructed in this
    // order.
    ScreenFixture fx;
    TestService &service = fx.service;
    NavState &nav = NavState::I();

    // A page of the module as the root screen shows it, in English.
    static std::unique_ptr<QmlHarness> openPage(const QByteArray &type, QSize size)
    {
        // The name "page" is how registrationSuccessScreenshots() gets from the window to the page
        // and its controller.
        return ScreenFixture::open(ScreenFixture::host(type, "objectName: \"page\""), size);
    }

    // A shown item by name anywhere in the visual tree (delegates of repeaters included;
    // pages hidden under the top one left out), else a hidden one.
    static QQuickItem *item(QmlHarness &h, const QString &name) { return h.findAny(name); }

    // A form field is a composite, and the item that takes the text is its descendant named
    // "fieldInput". The result is null for an unknown field as well as for a field without an
    // editor, so a caller that dereferences it needs a page known to have that field.
    static QQuickItem *editorOf(QmlHarness &h, const QString &field)
    {
        QQuickItem *f = item(h, field);
        return f ? f->findChild<QQuickItem *>("fieldInput") : nullptr;
    }

    // Clicks the editor as a person would, so that it has the focus when the keys arrive. False
    // means that the editor was missing or the click failed; the text that ends up in the field is
    // not compared here.
    static bool type(QmlHarness &h, const QString &field, const QString &text)
    {
        QQuickItem *editor = editorOf(h, field);
        if (!editor || !h.clickItem(editor))
            return false;
        // Typing adds to what is there, so the old text goes first: after "12345", a second call
        // with "123456" leaves "123456" and not both.
        editor->setProperty("text", QString());
        h.typeText(text);
        return true;
    }

    // Gives the message a person can read under a field. An absent or hidden message is an empty
    // string, while a missing field gives "<no field>", so that a misspelt name cannot pass a
    // comparison with the empty string.
    static QString shownError(QmlHarness &h, const QString &field)
    {
        QQuickItem *f = item(h, field);
        if (!f)
            return QStringLiteral("<no field>");
        const auto *e = f->findChild<QQuickItem *>("fieldError");
        // Visibility counts, not text: a hidden error item may still hold its last message.
        return e && e->isVisible() ? e->property("text").toString() : QString();
    }

    // Screenshots of the current page in English wide and narrow, then Arabic narrow and
    // wide; the window ends tall enough to reach every control without scrolling.
    static void shoot(QmlHarness &h, const QString &name)
    {
        // The language is set even for the first picture, because it is process-wide and the
        // caller may have left another one.
        AppTranslations::I().setLanguage("en");
        h.resize(QSize(1200, 820));
        // Each change of size or language settles before its grab, so that the picture does not
        // catch the layout halfway.
        QVERIFY(h.settle());
        h.grab(name + "_en_wide");
        h.resize(QSize(420, 860));
        QVERIFY(h.settle());
        h.grab(name + "_en_narrow");
        AppTranslations::I().setLanguage("ar");
        QVERIFY(h.settle());
        h.grab(name + "_ar_narrow");
        h.resize(QSize(1200, 820));
        QVERIFY(h.settle());
        h.grab(name + "_ar_wide");
        // Callers go on to compare English messages after the pictures, so the language has to be
        // put back here.
        AppTranslations::I().setLanguage("en");
        h.resize(QSize(1200, 1400));
        QVERIFY(h.settle());
    }

    // The scripted answer to "lookup_signup". Country ids are numbers here, while the scripted
    // sheet answers below name them as strings such as "90"; both must stand for the same entry.
    // The last store type has no device list, which the page has to accept.
    static QVariantMap choices()
    {
        return {{"store_types", QVariantList{QVariantMap{{"key", "phones"}, {"label", "Phones & tablets"},
                                                         {"devices", QVariantList{"iPhone", "Galaxy", "iPad"}}},
                                             QVariantMap{{"key", "pc"}, {"label", "Computers"}, {"devices", QVariantList{"Laptop"}}},
                                             QVariantMap{{"key", "all"}, {"label", "Everything electronic"}}}},
                {"countries", QVariantList{QVariantMap{{"id", 90}, {"code", "TR"}, {"name", "Türkiye"}, {"flag", "🇹🇷"},
                                                       {"calling_code", "+90"}, {"currency", "TRY"}},
                                           QVariantMap{{"id", 1}, {"code", "US"}, {"name", "United States"}, {"flag", "🇺🇸"},
                                                       {"calling_code", "+1"}, {"currency", "USD"}}}},
                {"currencies", QVariantMap{{"TRY", "Turkish lira"}, {"USD", "US dollar"}}}};
    }

private slots:
    // The fixture starts first, and the session is awaited so that no case begins while it is
    // still loading.
    void initTestCase()
    {
        QVERIFY(fx.start());
        awaitTask(SessionService::I().init());
        // Off for the whole run, since no case here switches it on again.
        Motion::I().setEnabled(false);
    }

    // Qt Test runs this before each test function. The route is put on "/login" because several
    // cases compare it with that value or navigate away from it, and a case that needs a session
    // saves its own afterwards.
    void init()
    {
        fx.reset();
        service.on("lookup_signup", TestReply::ok(choices()));
        nav.replaceAll("/login");
        ScreenFixture::signOut();
    }

    void theFrameIsWideFrom900Pixels()
    {
        // Opened exactly at the limit: 900 is already wide and 899, further down, is the first
        // narrow width.
        auto screen = openPage("LoginPage", {900, 800});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QVERIFY(h.find("authWide")->isVisible());
        QVERIFY(!h.find("authNarrow")->isVisible());
        QVERIFY(!h.find("authTopLogo")->isVisible());
        QVERIFY(h.find("authBrandPanel")->isVisible());
        // The sign-in page has nowhere to go back to; the reset page shows the same button.
        QVERIFY(!h.find("authBack")->isVisible());
        h.resize(QSize(899, 800));
        // Checked directly after the resize without waiting, so the layout has to switch within
        // the resize itself.
        QVERIFY(!h.find("authWide")->isVisible());
        QVERIFY(h.find("authNarrow")->isVisible());
        QVERIFY(h.find("authTopLogo")->isVisible());
        QVERIFY(h.find("authLanguagePill")->isVisible());
        // The same form moved into the narrow card.
        QVERIFY(h.find("loginSubmit")->isVisible());
    }

    void aShortPasswordIsRefusedBeforeAnyRequest()
    {
        // Scripted to succeed although the first attempt must not get this far: a request that
        // slipped out would be counted and would change the route, not be hidden behind a refusal.
        service.on("auth_login", TestReply::ok({{"token", "t"}}));
        auto screen = openPage("LoginPage", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QVERIFY(type(h, "loginEmail", " owner@shop.test "));
        QVERIFY(type(h, "loginPassword", "12345"));
        QVERIFY(h.click("loginSubmit"));
        QTRY_COMPARE(shownError(h, "loginPassword"), QString("At least 6 characters"));
        // Gives a request that was sent by mistake time to arrive. Without it a count of 0 could
        // just mean "not yet".
        fx.roundTrip();
        QCOMPARE(service.count("auth_login"), 0);
        h.grab("login_short_password");

        // Six characters is the smallest length accepted, one more than the attempt above.
        QVERIFY(type(h, "loginPassword", "123456"));
        QVERIFY(h.click("loginSubmit"));
        QTRY_COMPARE(service.count("auth_login"), 1);
        // The e-mail was typed with a space on both sides and is sent without them.
        QCOMPARE(service.last("auth_login").json().value("email").toString(), QString("owner@shop.test"));
        QTRY_COMPARE(nav.current(), QString("/app"));
        // The address is remembered after a successful sign-in; the reset page fills its field
        // from the same value.
        QCOMPARE(AppStorage::lastEmail(), QString("owner@shop.test"));
    }

    void aRefusedSignInShowsTheBannerAndKeepsTheSession()
    {
        // init() has signed out, so a session is saved here to have something that the refusal
        // could destroy.
        awaitTask(SessionService::I().save({{"token", "kept"}, {"user", QVariantMap{{"name", "Sam"}}}}));
        // A 401 on the sign-in call means a wrong password, not an expired session, so it must not
        // lead to the sign-out that a 401 might cause elsewhere.
        service.on("auth_login", TestReply::refusal("invalid_credentials", 401));
        auto screen = openPage("LoginPage", {420, 860});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        // Looked at before the attempt too, so that the later check proves a change.
        QVERIFY(!h.find("loginErrorBanner")->isVisible());
        QVERIFY(type(h, "loginEmail", "owner@shop.test"));
        QVERIFY(type(h, "loginPassword", "wrong-password"));
        QVERIFY(h.click("loginSubmit"));
        QTRY_VERIFY(h.find("loginErrorBanner")->isVisible());
        QCOMPARE(h.find("loginErrorText")->property("text").toString(), QString("Wrong email or password"));
        QCOMPARE(nav.current(), QString("/login"));
        // The refusal must leave the stored token as well as the session in memory untouched.
        QCOMPARE(AppStorage::token(), QString("kept"));
        QVERIFY(SessionService::I().loggedIn());
        QVERIFY(h.settle());
        h.grab("login_refused_en_narrow");
    }

    void loginLinksOpenResetAndRegistration()
    {
        auto screen = openPage("LoginPage", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QVERIFY(h.click("loginForgot"));
        QTRY_COMPARE(nav.current(), QString("/forgot"));
        // The page is hosted alone, so the first link changed only the route and the page is still
        // there to click. Resetting the route makes the second link start from the same place.
        nav.replaceAll("/login");
        QVERIFY(h.click("loginRegister"));
        QTRY_COMPARE(nav.current(), QString("/register"));
    }

    void loginScreenshots()
    {
        auto screen = openPage("LoginPage", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        shoot(h, "login");
    }

    void forgotSendsAndConfirms()
    {
        // Must be stored before the page opens, because the form is filled from it on opening.
        awaitTask(AppStorage::setLastEmail("last@shop.test"));
        service.on("auth_forgot_password", TestReply::ok());
        auto screen = openPage("ForgotPage", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QCOMPARE(editorOf(h, "forgotEmail")->property("text").toString(), QString("last@shop.test"));
        QVERIFY(h.find("authBack")->isVisible());
        // The pictures change size and language with the form open, and the request below shows
        // that the address survives this.
        shoot(h, "forgot");
        QVERIFY(h.click("forgotSend"));
        QTRY_VERIFY(h.find("forgotSent")->isVisible());
        // Awaited separately, since the form may leave later than the confirmation appears.
        QTRY_VERIFY(!h.find("forgotForm")->isVisible());
        QCOMPARE(service.last("auth_forgot_password").json().value("email").toString(), QString("last@shop.test"));
        shoot(h, "forgot_sent");
    }

    // Walks the three steps in order: refused and then filled account, refused and then filled
    // store, and a submission that the service refuses. The messages of the first two come from
    // the page itself, the last one from the service's answer.
    void registrationChecksEachStepAndShowsServerErrors()
    {
        // Field errors come as a map from field key to error code; the page has to find the field
        // for "u_email" and turn "email_exists" into a sentence.
        service.on("auth_register", TestReply::refusal("validation_failed", 422,
                                                       {{"errors", QVariantMap{{"u_email", "email_exists"}}}}));
        auto screen = openPage("RegisterPage", {1200, 900});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        // Also leaves the window 1400 high, so the clicks that follow reach their buttons without
        // scrolling.
        shoot(h, "register_account");

        // Step 0 refuses empty fields.
        QVERIFY(h.click("registerNext"));
        // Only the first message is awaited, because one click sets all three. An empty password
        // gets the length message, not the required one.
        QTRY_COMPARE(shownError(h, "registerName"), QString("This field is required"));
        QCOMPARE(shownError(h, "registerEmail"), QString("This field is required"));
        QCOMPARE(shownError(h, "registerPassword"), QString("At least 6 characters"));
        h.grab("register_account_checks_en_wide");
        QVERIFY(type(h, "registerName", "Sam Taylor"));
        QVERIFY(type(h, "registerEmail", "sam@shop.test"));
        QVERIFY(type(h, "registerPassword", "Secret-pass1"));
        // The strength bar fades in, so the label is read once it is almost opaque.
        QTRY_VERIFY(h.find("strengthBar")->opacity() > 0.99);
        QCOMPARE(h.find("strengthLabel")->property("text").toString(), QString("Strong"));
        QVERIFY(h.click("registerNext"));
        QTRY_VERIFY(h.find("registerStoreStep")->isVisible());
        QTRY_VERIFY(!h.find("registerAccountStep")->isVisible());
        shoot(h, "register_store");

        // Step 1 asks for a type, a country and a currency.
        QVERIFY(type(h, "registerStoreName", "Fix It"));
        // A national number with its leading zero; the request at the end shows what becomes of
        // it.
        QVERIFY(type(h, "registerPhone", "0555 123 4567"));
        QVERIFY(h.click("registerNext"));
        QTRY_VERIFY(h.find("registerTypeError")->isVisible());
        QCOMPARE(h.find("registerTypeError")->property("text").toString(), QString("Please choose one"));
        // A picker keeps its message in a child of its own, "pickerError", not in the "fieldError"
        // of a text field.
        QCOMPARE(h.find("registerCountry")->findChild<QQuickItem *>("pickerError")->property("text").toString(),
                 QString("Choose your country"));
        QCOMPARE(h.find("registerCurrency")->findChild<QQuickItem *>("pickerError")->property("text").toString(),
                 QString("Choose a currency"));
        h.grab("register_store_checks_en_wide");

        QVERIFY(h.clickItem(item(h, "registerType:phones")));
        // Has to be set before the click, since the sheet takes its answer when it opens. One
        // answer is enough: Türkiye brings its currency TRY along, so no second sheet is opened.
        SheetHost::I().setScriptedAnswers({QVariant("90")});
        QVERIFY(h.click("registerCountry"));
        QTRY_COMPARE(h.find("registerCountry")->property("value").toString(), QString("Türkiye"));
        QTRY_COMPARE(h.find("registerCurrency")->property("value").toString(), QString("TRY"));
        QVERIFY(h.click("registerNext"));
        QTRY_VERIFY(h.find("registerReviewStep")->isVisible());
        shoot(h, "register_review");

        // The service refuses the e-mail: back to the account step with the message under it.
        QVERIFY(h.click("registerNext"));
        // The submission was sent from the third step; an error on an account field leads two
        // steps back.
        QTRY_VERIFY(h.find("registerAccountStep")->isVisible());
        QTRY_COMPARE(shownError(h, "registerEmail"), ApiException::errorText("email_exists"));
        // The zero of "0555 123 4567" is dropped and the chosen country's "+90" put in front.
        QCOMPARE(service.last("auth_register").json().value("u_phone").toString(), QString("+90 555 123 4567"));
        h.grab("register_server_error_en_wide");
        // Typing in the field removes the service's message.
        QVERIFY(type(h, "registerEmail", "sam2@shop.test"));
        // Typing alone is enough, with no new submission.
        QTRY_COMPARE(shownError(h, "registerEmail"), QString());
    }

    void registrationSucceedsIntoTheStore()
    {
        // The whole program: splash, sign-in, then the registration pushed over it.
        service.on("auth_register", TestReply::ok({{"token", "new-store"}, {"store", QVariantMap{{"name", "Fix It"}}}}));
        auto app = ScreenFixture::openApp({1200, 1400});
        QVERIFY(app);
        QmlHarness &h = *app;
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/login"), 5000);
        // The page may not exist yet, so the pointer is looked up and tested again on each try
        // before it is used.
        QTRY_VERIFY(item(h, "loginRegister") && item(h, "loginRegister")->isVisible());
        // From here on items are found through item(): the sign-in page stays below the
        // registration, and both have names in common such as "authBack". The shown one must win.
        QVERIFY(h.clickItem(item(h, "loginRegister")));
        QTRY_COMPARE(nav.current(), QString("/register"));
        QTRY_VERIFY(item(h, "registerNext") && item(h, "registerNext")->isVisible());
        QVERIFY(h.settle()); // the page's transition

        QVERIFY(type(h, "registerName", "Sam Taylor"));
        QVERIFY(type(h, "registerEmail", "sam@shop.test"));
        QVERIFY(type(h, "registerPassword", "secret1"));
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(item(h, "registerStoreStep")->isVisible());
        QVERIFY(type(h, "registerStoreName", "Fix It"));
        // Starts with a plus, unlike the number in the case above, so it already carries its
        // country code.
        QVERIFY(type(h, "registerPhone", "+90 555 123 4567"));
        QVERIFY(h.clickItem(item(h, "registerType:pc")));
        SheetHost::I().setScriptedAnswers({QVariant("1"), QVariant("USD")});
        QVERIFY(h.clickItem(item(h, "registerCountry")));
        QTRY_COMPARE(item(h, "registerCurrency")->property("value").toString(), QString("USD"));
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(item(h, "registerReviewStep")->isVisible());
        // Back from the confirmation goes one step back, not off the screen.
        QVERIFY(h.clickItem(item(h, "authBack")));
        QTRY_VERIFY(item(h, "registerStoreStep")->isVisible());
        QCOMPARE(nav.current(), QString("/register"));
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(item(h, "registerReviewStep")->isVisible());
        QVERIFY(h.clickItem(item(h, "registerNext")));
        QTRY_VERIFY(item(h, "registerSuccess")->isVisible());
        // Compared without waiting: the token has to be stored by the time the success panel
        // shows.
        QCOMPARE(AppStorage::token(), QString("new-store"));
        // The chosen id, 1, is what is sent, not the country's name or code.
        QCOMPARE(service.last("auth_register").json().value("s_country").toInt(), 1);
        h.grab("register_success_app_en_wide");
        // After success the back button closes the screen and shows the sign-in below it.
        QVERIFY(h.clickItem(item(h, "authBack")));
        QTRY_COMPARE(nav.current(), QString("/login"));
        // The registration was taken off the stack, leaving the sign-in alone; a new sign-in
        // pushed on top would give the same route but a greater depth.
        QCOMPARE(nav.rootDepth(), 1);
    }

    // Reaches the success panel without filling in the form, by calling the page's controller
    // directly.
    void registrationSuccessScreenshots()
    {
        service.on("auth_register", TestReply::ok({{"token", "new-store"}}));
        auto screen = openPage("RegisterPage", {1200, 1400});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        auto *page = h.find("page");
        QObject *ctl = nullptr;
        for (QObject *c : page->children()) {
            // Only the start of the class name is compared, because QML may append a suffix of its
            // own to the class name of an object it creates.
            if (QByteArray(c->metaObject()->className()).startsWith("RegisterController"))
                ctl = c;
        }
        QVERIFY(ctl);
        // goTo() moves to the last step without checking the earlier ones, and next() submits from
        // there with empty fields. Both are called by name, so they must stay invokable.
        QMetaObject::invokeMethod(ctl, "goTo", Q_ARG(int, 2));
        QMetaObject::invokeMethod(ctl, "next");
        QTRY_VERIFY(h.find("registerSuccess")->isVisible());
        shoot(h, "register_success");
        QVERIFY(h.click("registerStart"));
        QTRY_COMPARE(nav.current(), QString("/app"));
    }

    void switchingToArabicMirrorsTheScreen()
    {
        auto screen = openPage("LoginPage", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QQuickItem *brand = h.find("authBrandPanel");
        // Taken before the switch, as the position to compare with afterwards.
        const qreal englishX = brand->mapToScene(QPointF(0, 0)).x();
        QCOMPARE(h.find("languagePillCode")->property("text").toString(), QString("EN"));
        SheetHost::I().setScriptedAnswers({QVariant("ar")});
        QVERIFY(h.click("authLanguagePill"));
        QTRY_COMPARE(AppTranslations::I().language(), QString("ar"));
        QCOMPARE(AppStorage::locale(), QString("ar"));
        QTRY_COMPARE(h.find("languagePillCode")->property("text").toString(), QString("AR"));
        // The brand panel must change sides. More than 300 pixels rules out a small shift without
        // tying the check to exact widths.
        QTRY_VERIFY(brand->mapToScene(QPointF(0, 0)).x() > englishX + 300);
        QCOMPARE(h.find("loginTitle")->property("text").toString(), AppTranslations::I().tr("auth.login_title"));
        // Signed out, nothing goes to the service.
        QCOMPARE(service.requests.size(), 0);
        h.grab("login_switched_ar_wide");
    }

    // Shows the brand items outside any page. Mirroring is bound to the language and inherited by
    // the children, so the change to Arabic below turns the whole scene, and whatever keeps its
    // direction does so by itself.
    void brandPieces()
    {
        QmlHarness h(QSize(640, 360));
        QVERIFY(h.loadInline("import QtQuick\nimport Morvelta\nItem {\n"
                             "  LayoutMirroring.enabled: AppTranslations.rtl\n  LayoutMirroring.childrenInherit: true\n"
                             "  AuroraBackground { anchors.fill: parent\n"
                             "    Column { x: 24; y: 24; spacing: 18\n"
                             "      AppLogo { objectName: \"logo\"; size: 36 }\n"
                             "      AppLogo { size: 30; showMark: false }\n"
                             "      Row { spacing: 12; AppLogo { size: 72; showWordmark: false }\n"
                             "            MvMarkPainter { width: 120; height: 60 } RepairPulse { size: 120 } }\n"
                             "      Rectangle { width: 420; height: 60; radius: 12; color: \"white\"\n"
                             "        LegalConsent { objectName: \"consent\"; anchors.centerIn: parent; width: 400 } } } } }\n"));
        h.grab("brand_pieces_en");
        // The wordmark reads left to right in Arabic too.
        AppTranslations::I().setLanguage("ar");
        QVERIFY(h.settle());
        QQuickItem *logo = h.find("logo");
        QQuickItem *mark = logo->findChild<QQuickItem *>("logoMark");
        QQuickItem *word = logo->findChild<QQuickItem *>("logoWordmark");
        // Scene coordinates are compared, because x within a mirrored parent would not tell which
        // item is further left.
        QVERIFY(mark->mapToScene(QPointF(0, 0)).x() < word->mapToScene(QPointF(0, 0)).x());
        const QList<QQuickItem *> parts = word->childItems(); // "Morve", then "lta"
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.first()->property("text").toString(), QString("Morve"));
        QVERIFY(parts.first()->mapToScene(QPointF(0, 0)).x() < parts.last()->mapToScene(QPointF(0, 0)).x());
        // In the item each link carries a style of its own, so the check stops where the colours
        // would begin.
        QVERIFY(h.find("consent")->property("text").toString().contains("<a href=\"terms\" style="));
        h.grab("brand_pieces_ar");
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output is included below; without it
// the meta-object would be missing at link time.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
