// The connection check screen against the loopback service: every step's state and hint
// on screen, the summary, the copy button, and screenshots.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "features/diagnostics/connection_check_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"

#include <QTest>

// Opens the connection check page in a window against the loopback service and reads the result
// off the screen. A test first sets the two static host names and the replies to the four
// requests, since the checks start as the page opens, then waits for the summary item, which marks
// the end of the run. Steps are numbered 0 to 5, and an item's object name carries its step's
// number. One test arranges failures in five steps, the other lets all six pass and then runs them
// again from the page's button.
class TestConnectionCheckPage : public QObject
{
    Q_OBJECT

private:
    ScreenFixture fx;
    TestService &service = fx.service;

    // Gives null when no visible item has this name, which the tests use to show that a hint is
    // absent. A name that must be there has to be checked or awaited before its properties are
    // read.
    static QQuickItem *item(QmlHarness &h, const QString &name) { return h.findVisible(name); }

    static std::unique_ptr<QmlHarness> openPage()
    {
        return ScreenFixture::open(ScreenFixture::host("ConnectionCheckPage", {}, ScreenFixture::Toasts), {1200, 1500});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        Motion::I().setEnabled(false);
        // Keeps a name lookup that gets no answer well inside the 8000 ms the tests wait for the
        // summary.
        ConnectionCheckController::setLookupLimitMs(1500);
    }

    void init()
    {
        fx.reset();
        NavState::I().replaceAll("/connection-check");
    }

    void everyFailingStepShowsItsHint()
    {
        // A space and an exclamation mark cannot be part of a host name, so steps 0 and 1 fail
        // whatever network the machine has.
        ConnectionCheckController::setPublicHost("no host!");
        ConnectionCheckController::setServiceHost("no host!");
        service.on("ping", TestReply::ok({{"api_version", "7"}}));
        // Status 200 makes the transport succeed, so it is the HTML body that must fail the step.
        // The same kind of body gives another hint on the login step: hint_blocked instead of
        // hint_html.
        service.on("lookup_signup", TestReply::raw("<html>Moved</html>", "text/html", 200));
        service.on("auth_login", TestReply::raw("<html>captcha</html>", "text/html", 200));
        service.on("health", TestReply::ok({{"steps", QVariantList{QVariantMap{{"step", "table users"}, {"ok", false},
                                                                               {"error", "missing"}}}}}));
        auto screen = openPage();
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QTRY_VERIFY_WITH_TIMEOUT(item(h, "diagSummary"), 8000);
        // The index is the step number. The empty entry at 2 is the ping step, which passes even
        // in this run, so its hint must not be visible.
        const QStringList hints{"diag.hint_internet", "diag.hint_dns", "", "diag.hint_html", "diag.hint_blocked",
                                "diag.hint_health"};
        for (int i = 0; i < 6; ++i) {
            QQuickItem *hint = item(h, QStringLiteral("diagHint%1").arg(i));
            if (hints[i].isEmpty()) {
                QVERIFY(!hint);
                continue;
            }
            QVERIFY2(hint, qPrintable(hints[i]));
            QCOMPARE(hint->property("text").toString(), AppTranslations::I().tr(hints[i]));
        }
        QVERIFY(item(h, "diagDetail2")->property("text").toString().endsWith("api_version 7"));
        QVERIFY(item(h, "diagDetail5")->property("text").toString().contains("✗ table users\n   missing"));
        QCOMPARE(item(h, "diagSummaryText")->property("text").toString(), AppTranslations::I().tr("diag.has_problem"));
        h.grab("connection_check_failing_en_wide");
        h.resize(QSize(420, 1800));
        QVERIFY(h.settle());
        h.grab("connection_check_failing_en_narrow");
        AppTranslations::I().setLanguage("ar");
        QVERIFY(h.settle());
        h.grab("connection_check_failing_ar_narrow");
        h.resize(QSize(1200, 1500));
        QVERIFY(h.settle());
        h.grab("connection_check_failing_ar_wide");

        // The report goes to the clipboard.
        FakeChannel clipboard(Channels::Clipboard, [](const QString &, const QVariant &) { return QVariant(true); });
        // The fake channel has to exist before the click, and it takes the copy only while it is
        // in scope.
        QVERIFY(h.clickItem(item(h, "diagCopy")));
        QTRY_COMPARE(clipboard.calls.size(), 1);
        QVERIFY(clipboard.calls[0].args.toMap().value("text").toString().contains("[FAIL] "));
    }

    void aWorkingServiceIsAllGreen()
    {
        ConnectionCheckController::setPublicHost("127.0.0.1");
        ConnectionCheckController::setServiceHost({});
        service.on("ping", TestReply::ok({{"api_version", "7"}}));
        service.on("lookup_signup", TestReply::ok({{"store_types", QVariantList{}}, {"countries", QVariantList{}}}));
        // A 400 refusal is the good answer here: it shows that the login request got through to
        // the service, so the step must pass without a hint.
        service.on("auth_login", TestReply::refusal("missing_credentials", 400));
        service.on("health", TestReply::ok({{"steps", QVariantList{QVariantMap{{"step", "database"}, {"ok", true}}}}}));
        auto screen = openPage();
        QVERIFY(screen);
        QmlHarness &h = *screen;
        QTRY_VERIFY_WITH_TIMEOUT(item(h, "diagSummary"), 8000);
        QCOMPARE(item(h, "diagSummaryText")->property("text").toString(), AppTranslations::I().tr("diag.all_ok"));
        for (int i = 0; i < 6; ++i)
            QVERIFY(!item(h, QStringLiteral("diagHint%1").arg(i)));
        h.grab("connection_check_ok_en_wide");

        // "Test again" runs every step once more.
        const int pings = service.count("ping");
        QVERIFY(h.clickItem(item(h, "diagAgain")));
        // Health is the last step, so once its second call is counted the ping of the same run has
        // been counted too and can be compared without waiting.
        QTRY_COMPARE(service.count("health"), 2);
        QCOMPARE(service.count("ping"), pings + 1);
    }
};

QTEST_MAIN(TestConnectionCheckPage)
#include "tst_connection_check_page.moc"
