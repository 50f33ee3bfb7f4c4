// The sales settings against the loopback service: how a reply reads (missing receipt,
// other papers, the automatic print switch), the save body, and the save that refreshes the
// profile so the Sales section follows.
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/settings/sales_settings_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

// Each test function starts from init(), which empties the service's scripts and request log and
// signs in again, so counts and last() speak of that test alone. reading() feeds replies straight
// to the static formOf() and needs no service. save() drives a controller through load, edit and
// two saves, and checks what was posted and what the session and the toast show afterwards.
class TestSalesSettings : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        // The tests compare literal texts such as "Saved", so the language is fixed before any of
        // them run.
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        // This has to come before the log is cleared: a late request from the previous test that
        // landed after the clear would be counted by the next one.
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin", {{"settings", true}, {"sales", true}});
        Toast::I().reset();
    }

    void reading_data()
    {
        // An empty reply fixes the defaults the other rows build on: selling off, paper roll_80,
        // no footer, automatic print on. A row then shows which values of a field count and which
        // fall back.
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("autoPrint");
        QTest::newRow("nothing") << QVariantMap{} << false << "roll_80" << "" << true;
        QTest::newRow("receipt not a map") << QVariantMap{{"enabled", "1"}, {"receipt", "x"}} << true << "roll_80" << "" << true;
        QTest::newRow("as sent") << QVariantMap{{"enabled", true},
                                                {"receipt", QVariantMap{{"paper", "a4"}, {"footer", "Bye"}, {"auto_print", false}}}}
                                 << true << "a4" << "Bye" << false;
        // The same 0 reads differently by field: `enabled` 0 turns selling off, while `auto_print`
        // 0 leaves printing on. In these rows a real false is what stops it.
        QTest::newRow("0 and \"0\" print") << QVariantMap{{"enabled", 0}, {"receipt", QVariantMap{{"auto_print", 0}}}}
                                           << false << "roll_80" << "" << true;
        // A null paper falls back to roll_80, whereas the empty text two rows below is kept as it
        // came.
        QTest::newRow("text false prints") << QVariantMap{{"receipt", QVariantMap{{"auto_print", "0"}, {"paper", QVariant()}}}}
                                           << false << "roll_80" << "" << true;
        QTest::newRow("another paper stands") << QVariantMap{{"receipt", QVariantMap{{"paper", "roll_110"}}}}
                                              << false << "roll_110" << "" << true;
        QTest::newRow("empty paper stands") << QVariantMap{{"receipt", QVariantMap{{"paper", ""}}}}
                                            << false << "" << "" << true;
    }
    void reading()
    {
        QFETCH(QVariantMap, reply);
        QFETCH(bool, enabled);
        QFETCH(QString, paper);
        QFETCH(QString, footer);
        QFETCH(bool, autoPrint);
        const SalesReceiptSettings form = SalesSettingsController::formOf(reply);
        QCOMPARE(form.enabled, enabled);
        QCOMPARE(form.paper, paper);
        QCOMPARE(form.footer, footer);
        QCOMPARE(form.autoPrint, autoPrint);
    }

    void save()
    {
        // init() signed in with sales granted and this profile takes it away, so can("sales")
        // turning false below proves that the session took the refreshed profile.
        QVariantMap me = ScreenFixture::profile("admin", {{"settings", true}, {"sales", false}});
        service.on("auth_me", TestReply::ok(me));
        // Load and save use the same endpoint and differ by method. The load reply has no
        // auto_print, so the true found in the posted receipt comes from the default.
        service.on("sales_settings", [](const RecordedRequest &r) {
            if (r.method == "POST")
                return TestReply::ok();
            return TestReply::ok({{"enabled", 1}, {"receipt", QVariantMap{{"paper", "roll_110"}, {"footer", "Hi"}}}});
        });
        SalesSettingsController c;
        c.start();
        // start() is not awaited, so the reply is polled for; the edits must follow it, or the
        // arriving reply could overwrite them.
        QTRY_VERIFY(c.hasReply());
        QVERIFY(c.enabled());
        c.setEnabled(false);
        c.setFooter("  Thanks, come again \n");
        awaitTask(c.saveTask());

        // `enabled` as 0 at the top level; the receipt as built, the untouched paper as it came.
        const RecordedRequest post = service.last("sales_settings");
        QCOMPARE(post.method, QString("POST"));
        const QVariantMap body = post.json();
        // The type is checked besides the value because toInt() gives 0 for a false as well.
        // `enabled` must travel as a number, auto_print below as a boolean.
        QCOMPARE(body.value("enabled").typeId(), QMetaType::LongLong);
        QCOMPARE(body.value("enabled").toInt(), 0);
        const QVariantMap receipt = body.value("receipt").toMap();
        QCOMPARE(receipt.value("paper").toString(), QString("roll_110"));
        QCOMPARE(receipt.value("footer").toString(), QString("Thanks, come again"));
        QCOMPARE(receipt.value("auto_print").typeId(), QMetaType::Bool);
        QCOMPARE(receipt.value("auto_print").toBool(), true);
        // The profile was refreshed: selling is gone from it.
        QCOMPARE(service.count("auth_me"), 1);
        QVERIFY(!SessionService::I().can("sales"));
        QCOMPARE(Toast::I().message(), QString("Saved"));
        QVERIFY(!c.saving());

        // Saved, but the refresh failing: its error and no success toast.
        service.on("auth_me", TestReply::refusal("server_busy", 500));
        Toast::I().reset();
        c.setFooter("");
        awaitTask(c.saveTask());
        // The post still went out with the cleared footer, so the failure comes from the profile
        // request that follows it.
        QCOMPARE(service.last("sales_settings").json().value("receipt").toMap().value("footer").toString(), QString());
        QVERIFY(!Toast::I().message().isEmpty());
        QVERIFY(Toast::I().message() != QString("Saved"));
        QCOMPARE(c.footer(), QString()); // the form keeps what the user set
    }
};

QTEST_MAIN(TestSalesSettings)
#include "tst_sales_settings.moc"
