// The required-update screen, the update offer and the maintenance screen offscreen, with
// screenshots in English (wide, narrow) and Arabic.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/update/update_check.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"

#include <QTest>

// Loads the update and maintenance screens in an offscreen window, clicks their buttons and checks
// the outcome: the link handed to the launcher, the stored version or the route. Each test opens a
// page with its arguments written as QML text and finds items by object name. A fake launcher
// channel records links instead of opening them. The fixture supplies the local service and is
// reset before each test, while animations stay off for the whole run.
class TestUpdateScreens : public QObject
{
    Q_OBJECT

private:
    ScreenFixture fx;
    // Refers into fx, so fx has to be declared before it: members are initialised in the order of
    // declaration.
    TestService &service = fx.service;
    NavState &nav = NavState::I();

    static std::unique_ptr<QmlHarness> openPage(const QByteArray &type, const QByteArray &props, QSize size)
    {
        // The properties are pasted into the QML source as they are, so the callers have to write
        // valid QML, with quotes escaped.
        return ScreenFixture::open(ScreenFixture::host(type, "objectName: \"page\"; " + props), size);
    }

    static QQuickItem *item(QmlHarness &h, const QString &name)
    {
        // Gives null for an item that is missing or hidden; the tests use this to check that
        // something is not shown.
        return h.findVisible(name);
    }

    static void shoot(QmlHarness &h, const QString &name)
    {
        AppTranslations::I().setLanguage("en");
        h.resize(QSize(1200, 820));
        // A failed QVERIFY leaves only this helper, not the test that called it. Settling before
        // each grab lets the new size or language reach the layout first.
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
        // Goes back to English for the caller, which carries on with the same window at its wide
        // size.
        AppTranslations::I().setLanguage("en");
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        QVERIFY(fx.start());
        awaitTask(SessionService::I().init());
        // Without animations the grabs show final states, and clicks meet items already in place.
        Motion::I().setEnabled(false);
    }

    void init()
    {
        fx.reset();
    }

    void requiredUpdateOpensTheDownloadPage()
    {
        // Takes the launcher's place while it is in scope: it answers true and keeps each call, so
        // the link can be read back.
        FakeChannel launcher(Channels::UrlLauncher, [](const QString &, const QVariant &) { return QVariant(true); });
        nav.replaceAll("/update", QVariantMap{{"min", "2.2.0"}, {"url", "https://morvelta.app/mac"}});
        auto screen = openPage("UpdatePage", "routeArgs: ({ min: \"2.2.0\", url: \"https://morvelta.app/mac\" })", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        // The running version stands on the left and the required minimum from the route's
        // arguments on the right.
        QCOMPARE(item(h, "updateVersions")->property("text").toString(), QString("v2.1.2 → v2.2.0"));
        shoot(h, "update_required");
        QVERIFY(h.clickItem(item(h, "updateButton")));
        QTRY_COMPARE(launcher.calls.size(), 1);
        QCOMPARE(launcher.calls[0].args.toMap().value("url").toString(), QString("https://morvelta.app/mac"));
        // Opening the download page does not leave the screen: the update is still required.
        QCOMPARE(nav.current(), QString("/update"));
    }

    void withoutADownloadPageTheButtonContactsSupport()
    {
        awaitTask(AppStorage::setWaMode("web"));
        FakeChannel launcher(Channels::UrlLauncher, [](const QString &, const QVariant &) { return QVariant(true); });
        auto screen = openPage("UpdatePage", "routeArgs: ({ min: \"2.2.0\", url: \"\" })", {420, 860});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QVERIFY(h.clickItem(item(h, "updateButton")));
        QTRY_COMPARE(launcher.calls.size(), 1);
        const QString opened = launcher.calls[0].args.toMap().value("url").toString();
        // Support may be reached by chat or by mail, so either kind of link passes.
        QVERIFY2(opened.contains("whatsapp") || opened.startsWith("mailto:"), qPrintable(opened));
    }

    void theOfferDialog()
    {
        nav.replaceAll("/app");
        // An empty page is enough here, as the dialog is opened above it by the offer.
        auto screen = openPage("Rectangle", "color: AppColors.canvas", {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        UpdateCheck::I().resetForTests();
        // offer() is not awaited: the dialog stays open until a button is clicked, and the test
        // has to go on to click it.
        UpdateCheck::I().offer(VersionPing::fromJson({{"updates", QVariantMap{{"mac", QVariantMap{{"latest", "2.3.0"}, {"url", "https://u"}}}}}}), 0);
        QTRY_VERIFY(item(h, "updateOfferDialog"));
        QVERIFY(h.settle());
        h.grab("update_offer_en_wide");
        AppTranslations::I().setLanguage("ar");
        h.resize(QSize(420, 860));
        QVERIFY(h.settle());
        h.grab("update_offer_ar_narrow");
        QVERIFY(h.clickItem(item(h, "updateLater")));
        QTRY_COMPARE(AppStorage::updateSkipped(), QString("2.3.0"));
        // The dialog closes in its own time after the version is stored, so this is waited for
        // too.
        QTRY_VERIFY(!item(h, "updateOfferDialog"));
    }

    void maintenanceShowsItsMessageAndLeavesWhenOver()
    {
        nav.replaceAll("/maintenance", QVariantMap{{"on", true}});
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", true}}}}).after(200));
        auto screen = openPage("MaintenancePage",
                             "routeArgs: ({ on: true, message: \"  Moving to a faster server  \", until: \"2025-03-01T09:30:00Z\" })",
                             {1200, 820});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QCOMPARE(item(h, "maintenanceMessage")->property("text").toString(), QString("Moving to a faster server"));
        QVERIFY(item(h, "maintenanceUntil"));
        shoot(h, "maintenance");

        // "Try again" while maintenance goes on: busy, then the page stays.
        QVERIFY(h.clickItem(item(h, "maintenanceRetry")));
        // A count of 1 also shows that neither opening the page nor taking the screenshots sent a
        // ping.
        QTRY_COMPARE(service.count("ping"), 1);
        // The busy state has to end before the next click, since a retry during a check sends
        // nothing.
        QTRY_VERIFY(!item(h, "maintenanceRetry")->property("busy").toBool());
        QCOMPARE(nav.current(), QString("/maintenance"));

        // Over: back to the splash.
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}}}));
        QVERIFY(h.clickItem(item(h, "maintenanceRetry")));
        QTRY_COMPARE(nav.current(), QString("/splash"));
    }

    void maintenanceWithoutMessageShowsTheStandardText()
    {
        auto screen = openPage("MaintenancePage", "routeArgs: ({ on: true, until: \"soon\" })", {420, 860});
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QCOMPARE(item(h, "maintenanceMessage")->property("text").toString(), AppTranslations::I().tr("mnt.text"));
        // "soon" is no date, so the end time is left out instead of being shown as raw text.
        QVERIFY(!item(h, "maintenanceUntil"));
        h.grab("maintenance_standard_en_narrow");
    }
};

QTEST_MAIN(TestUpdateScreens)
#include "tst_update_screens.moc"
