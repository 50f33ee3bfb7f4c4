// The language and appearance sheets: what a choice changes, what it sends, and the sheets
// themselves on screen.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/push/push_service.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/settings/appearance_sheets.h"
#include "support/await.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"

#include <QTest>

using ShownItems::within;

// Runs showLanguageSheet() and showThemeSheet() and follows a choice to the three places it can
// reach: the stored setting, the live interface and the requests the test service records. Most
// tests replace the sheet with scripted answers, and the last one opens the real sheets over the
// login page and taps them. Storage, translations, session and sheet host are shared by the whole
// process, so init() starts each test signed out, with English stored and /login as the route.
class TestAppearanceSheets : public QObject
{
    Q_OBJECT

private:
    ScreenFixture fx;
    TestService &service = fx.service;

    // Gives null when no such item is visible, so the same call serves to wait for a sheet to open
    // and to wait for it to close.
    static QQuickItem *item(QmlHarness &h, const QString &name) { return h.findVisible(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        awaitTask(SessionService::I().init());
        Motion::I().setEnabled(false);
    }

    void init()
    {
        fx.reset();
        awaitTask(AppStorage::setLocale("en"));
        ScreenFixture::signOut();
        NavState::I().replaceAll("/login");
    }

    void languagesInTheirFixedOrder()
    {
        QStringList codes, names;
        for (const QVariant &l : AppearanceSheets::languages()) {
            codes << l.toMap().value("code").toString();
            names << l.toMap().value("name").toString();
        }
        // The order is part of what is checked, not just the set of codes, and each language is
        // named in its own writing.
        QCOMPARE(codes, (QStringList{"ar", "tr", "en", "fr", "de"}));
        QCOMPARE(names, (QStringList{"العربية", "Türkçe", "English", "Français", "Deutsch"}));
    }

    void theCurrentLanguageChangesNothing()
    {
        awaitTask(SessionService::I().save({{"token", "tok"}, {"user", QVariantMap{{"name", "Sam"}}}}));
        // The stored locale and the live language differ on purpose. The sheet must report the
        // live one as current, and picking it must not write it over the stored "tr".
        awaitTask(AppStorage::setLocale("tr"));
        AppTranslations::I().setLanguage("en");
        // Answers are used up in order: first the current language, then an invalid QVariant,
        // which stands for a dismissed sheet.
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant("en"), QVariant()});
        awaitTask(showLanguageSheet());
        QCOMPARE(presenter->requests[0].args.value("current").toString(), QString("en"));
        awaitTask(showLanguageSheet()); // dismissed
        QCOMPARE(AppStorage::locale(), QString("tr"));
        QCOMPARE(AppTranslations::I().language(), QString("en"));
        // The zero is read only after a round trip, so a request that was still on its way would
        // be counted.
        fx.roundTrip();
        QCOMPARE(service.requests.size(), 0);
    }

    // Without a session the choice still changes both the live language and the stored one, but
    // there is no account or device to tell about it.
    void signedOutTheSwitchSendsNothing()
    {
        SheetHost::I().setScriptedAnswers({QVariant("de")});
        awaitTask(showLanguageSheet());
        QCOMPARE(AppTranslations::I().language(), QString("de"));
        QCOMPARE(AppStorage::locale(), QString("de"));
        fx.roundTrip();
        QCOMPARE(service.requests.size(), 0);
    }

    void signedInAFailedRefreshStillRegistersTheDevice()
    {
        awaitTask(SessionService::I().save({{"token", "tok"}, {"user", QVariantMap{{"name", "Sam"}}}}));
        // The profile refresh gets an HTML error page instead of JSON, so it fails while the
        // device registration can still succeed.
        service.on("auth_me", TestReply::raw("<html>down</html>", "text/html", 502));
        service.on("devices_register", TestReply::ok());
        service.on("notifications_unread", TestReply::ok({{"count", 0}}));
        awaitTask(PushService::I().init());
        awaitTask(PushService::I().onSignedIn());
        // Signing in registers the device once. Waiting for that here makes the second
        // registration below attributable to the change of language.
        QTRY_COMPARE(service.count("devices_register"), 1);

        SheetHost::I().setScriptedAnswers({QVariant("fr")});
        awaitTask(showLanguageSheet());
        QCOMPARE(AppTranslations::I().language(), QString("fr"));
        QCOMPARE(AppStorage::locale(), QString("fr"));
        // The refresh has already been sent when the sheet's task ends, so its count is read
        // directly. The second registration may arrive later and is polled for.
        QCOMPARE(service.count("auth_me"), 1);
        // The header carries the new language, so the switch has to happen before the refresh is
        // sent.
        QCOMPARE(service.last("auth_me").header("x-lang"), QByteArray("fr"));
        QTRY_COMPARE(service.count("devices_register"), 2);
        QCOMPARE(service.last("devices_register").header("x-lang"), QByteArray("fr"));
        // The stored profile survived the failed refresh.
        QCOMPARE(AppStorage::token(), QString("tok"));
        // Ends the push work and its signed-in state here, since the service is a singleton that
        // later tests share.
        PushService::I().close();
        awaitTask(PushService::I().onSignedOut());
    }

    void themeChoice()
    {
        awaitTask(AppStorage::setThemeMode("auto"));
        // The three answers are the mode already in use, a different one and a dismissal. Only the
        // second may change what is stored.
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant("auto"), QVariant("dark"), QVariant()});
        awaitTask(showThemeSheet());
        QCOMPARE(presenter->requests[0].args.value("current").toString(), QString("auto"));
        QCOMPARE(AppStorage::themeMode(), QString("auto"));
        awaitTask(showThemeSheet());
        QCOMPARE(AppStorage::themeMode(), QString("dark"));
        awaitTask(showThemeSheet()); // dismissed
        QCOMPARE(AppStorage::themeMode(), QString("dark"));
        // The dark mode chosen above would otherwise stay on for the tests that follow.
        awaitTask(ThemeService::I().setMode("light"));
    }

    void themeIcon_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("icon");
        QTest::newRow("light") << "light" << QString(QChar(0xe472));
        QTest::newRow("dark") << "dark" << QString(QChar(0xe330));
        QTest::newRow("auto") << "auto" << QString(QChar(0xe18c));
        // An unknown mode gets the same icon as auto.
        QTest::newRow("anything else") << "sepia" << QString(QChar(0xe18c));
    }

    void themeIcon()
    {
        QFETCH(QString, mode);
        QFETCH(QString, icon);
        QCOMPARE(::themeIcon(mode), icon);
    }

    void pillReadsTheInterfaceLanguage()
    {
        // init() stored "en", so "TR" can only come from the language in use.
        AppTranslations::I().setLanguage("tr");
        QCOMPARE(AppearanceSheets::pillCode(), QString("TR"));
    }

    void theSheetsOnScreen()
    {
        auto screen = ScreenFixture::open(ScreenFixture::host("LoginPage"));
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QVERIFY(h.clickItem(item(h, "authLanguagePill")));
        QTRY_VERIFY(item(h, "languageSheet"));
        QVERIFY(h.settle());
        // The keys open on the language in use, so Enter keeps it.
        QTRY_VERIFY(within(h.view().activeFocusItem(), item(h, "language:en")));
        h.grab("language_sheet_en_wide");
        h.resize(QSize(420, 860));
        QVERIFY(h.settle());
        h.grab("language_sheet_en_narrow");
        // Tapping Arabic switches the whole interface at once.
        QVERIFY(h.clickItem(item(h, "language:ar")));
        QTRY_COMPARE(AppTranslations::I().language(), QString("ar"));
        QCOMPARE(AppStorage::locale(), QString("ar"));
        // The choice closes the sheet by itself. Only then is the pill tapped again, so that the
        // next wait cannot be met by the old sheet.
        QTRY_VERIFY(!item(h, "languageSheet"));
        QVERIFY(h.clickItem(item(h, "authLanguagePill")));
        QTRY_VERIFY(item(h, "languageSheet"));
        QVERIFY(h.settle());
        // The starting focus follows the new language, so it is worked out anew each time the
        // sheet opens.
        QTRY_VERIFY(within(h.view().activeFocusItem(), item(h, "language:ar")));
        h.grab("language_sheet_ar_narrow");
        // Closes the sheet without an answer, through the request that belongs to this very item.
        SheetHost::I().dismiss(SheetHost::I().requestOf(item(h, "languageSheet")));
        QTRY_VERIFY(!item(h, "languageSheet"));

        // Starts from light so that tapping auto at the end is a real change.
        awaitTask(AppStorage::setThemeMode("light"));
        AppearanceSheets::I().theme();
        QTRY_VERIFY(item(h, "themeSheet"));
        QVERIFY(h.settle());
        h.grab("theme_sheet_ar_narrow");
        // The language changes while the theme sheet is open, so its texts have to follow in
        // place.
        AppTranslations::I().setLanguage("en");
        h.resize(QSize(1200, 820));
        QVERIFY(h.settle());
        h.grab("theme_sheet_en_wide");
        h.resize(QSize(420, 860));
        QVERIFY(h.settle());
        h.grab("theme_sheet_en_narrow");
        QVERIFY(h.clickItem(item(h, "theme:auto")));
        // The tap only answers the sheet, and the mode is stored afterwards, so the value is
        // polled for.
        QTRY_COMPARE(AppStorage::themeMode(), QString("auto"));
    }
};

QTEST_MAIN(TestAppearanceSheets)
#include "tst_appearance_sheets.moc"
