// The notification router: every kind of payload lands on its screen, section or link on a
// mounted shell; record kinds without an id do nothing; links follow the http(s)-with-host
// rule; "update" opens only the desktop download page of the ping, else the inbox; a tap
// while signed out does nothing after the wait.
#include "core/nav/app_nav.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/notifications/notification_router.h"
#include "features/shell/shell_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

#include <memory>


// Each case mounts a fresh shell, hands a payload to NotificationRouter::open() and then reads the
// outcome in two places: the page stacks kept by NavState and the calls a fake launcher channel
// has recorded. A payload that must lead nowhere is proved by both staying as they were. NavState,
// the stored token, the channel registry and the loopback service outlive a single case, so init()
// puts them back to a known start: signed in, shell on the dashboard, no scripted replies. Cases
// that need no shell or no token take these away themselves.
class TestNotificationRouter : public QObject
{
    Q_OBJECT

    TestService service;
    // The process-wide instance, so pages pushed by one case would still be there in the next
    // without the reset in init().
    NavState &nav = NavState::I();
    // Stands for the object that owns the mounted shell. Destroying it takes the shell away: after
    // navigator.reset() the shell depth reads 0.
    std::unique_ptr<QObject> navigator;
    std::unique_ptr<FakeChannel> launcher;

    // Collects the "url" argument of each recorded launcher call, whatever the method. A call
    // without a url would add an empty text, so an empty list proves the launcher was not called.
    QStringList launched() const
    {
        QStringList out;
        for (const auto &c : launcher->calls)
            out.append(c.args.toMap().value("url").toString());
        return out;
    }

    // A page property of the shell's top page (inside "args" while a placeholder stands in).
    QVariant topProp(const QString &name) const
    {
        // last() needs a non-empty list, so this may be called only while a shell with at least
        // one page is mounted.
        const QVariantMap props = nav.entries("shell").last().toMap().value("props").toMap();
        return props.contains(name) ? props.value(name) : props.value("args").toMap().value(name);
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
        // Tries 10 ms apart keep the cases that wait for a missing shell, or check that nothing
        // happens, short.
        NotificationRouter::setWait(10, 20);
        nav.setShellWait(10, 20);
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        // The registry is emptied before the fake launcher is made. In the other order the reset
        // would run on a registry that already knows the new fake.
        ChannelRegistry::I().reset();
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher,
                                                 [](const QString &, const QVariant &) -> QVariant { return true; });
        nav.resetForTests();
        // Set again after resetForTests(), so the short wait holds whatever the reset does to it.
        nav.setShellWait(10, 20);
        Scoped::clear();
        awaitTask(AppStorage::setToken("tok:1"));
        navigator = std::make_unique<QObject>();
        nav.mountShell(navigator.get());
        // kinds() reads the section through ShellController::find(), which needs a controller put
        // here first.
        ShellController::put();
    }

    void cleanup()
    {
        navigator.reset();
        launcher.reset();
    }

    void kinds_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("top");      // the shell's top page afterwards
        QTest::addColumn<QString>("prop");     // a page property to check
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("section");  // the shell's section afterwards

        // The id arrives as the text "57" and must reach the page as the number 57.
        QTest::newRow("repair by text id") << QVariantMap{{"go", "repair"}, {"id", "57"}} << "/repairs/detail"
                                           << "ticketId" << QVariant(57) << "/repairs";
        // "route" stands in for a missing "go". The page is /trading/detail, yet the section is
        // /products, so the section can't be derived from the first part of the page's path.
        QTest::newRow("trading by route") << QVariantMap{{"route", "trading"}, {"id", 9}} << "/trading/detail"
                                          << "deviceId" << QVariant(9) << "/products";
        // A part needs no id: it opens the product list on its "parts" tab rather than a record.
        QTest::newRow("part") << QVariantMap{{"go", "part"}} << "/products" << "initialTab" << QVariant("parts")
                              << "/products";
        QTest::newRow("expenses") << QVariantMap{{"go", "expenses"}} << "/expenses" << "" << QVariant() << "/expenses";
        QTest::newRow("reports") << QVariantMap{{"go", "reports"}} << "/reports" << "" << QVariant() << "/reports";
        QTest::newRow("profile") << QVariantMap{{"go", "profile"}} << "/settings/profile" << "" << QVariant()
                                 << "/settings";
        QTest::newRow("unknown kind") << QVariantMap{{"go", "party"}} << "/notifications" << "" << QVariant()
                                      << "/dashboard";
        // Neither "id" nor "n_id" picks a screen without a kind, so the inbox opens and the
        // section stays on the dashboard.
        QTest::newRow("no kind") << QVariantMap{{"id", 4}, {"n_id", "12"}} << "/notifications" << "" << QVariant()
                                 << "/dashboard";
        QTest::newRow("go wins over route") << QVariantMap{{"go", "reports"}, {"route", "repair"}, {"id", 3}}
                                            << "/reports" << "" << QVariant() << "/reports";
    }

    void kinds()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(QString, top);
        QFETCH(QString, prop);
        QFETCH(QVariant, value);
        QFETCH(QString, section);
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson(payload)));
        QTRY_COMPARE(nav.shellCurrent(), top);
        // An empty prop marks rows whose page has no property to check.
        if (!prop.isEmpty())
            QCOMPARE(topProp(prop), value);
        QTRY_COMPARE(ShellController::find()->section(), section);
        QVERIFY(launched().isEmpty());
    }

    void recordsWithoutAnIdDoNothing_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::newRow("trading without id") << QVariantMap{{"go", "trading"}};
        // Ids must be whole numbers above 0. The rows try both sides of that rule: 0, -3 and "5a",
        // which must not be read as 5.
        QTest::newRow("repair id 0") << QVariantMap{{"go", "repair"}, {"id", 0}};
        QTest::newRow("repair id not whole") << QVariantMap{{"go", "repair"}, {"id", "5a"}};
        QTest::newRow("repair negative id") << QVariantMap{{"go", "repair"}, {"id", -3}};
        QTest::newRow("url that is no web address") << QVariantMap{{"go", "url"}, {"url", "javascript:alert(1)"}};
        // The scheme is fine here but the host between the slashes is empty, which is enough to
        // refuse the link.
        QTest::newRow("url without host") << QVariantMap{{"go", "url"}, {"url", "https:///x"}};
        QTest::newRow("url missing") << QVariantMap{{"go", "url"}};
    }

    void recordsWithoutAnIdDoNothing()
    {
        QFETCH(QVariantMap, payload);
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson(payload)));
        QVERIFY(Quiet::pastTimers(60)); // a few of its 10 ms tries have run
        // Depth 1 means the dashboard alone. The depth is checked besides the current page because
        // a second dashboard on top would look the same by name.
        QCOMPARE(nav.shellDepth(), 1);
        QCOMPARE(nav.shellCurrent(), QString("/dashboard"));
        QVERIFY(launched().isEmpty());
    }

    void webLinkOpensOutside()
    {
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson({{"go", "url"}, {"url", "https://example.test/promo?a=1"}})));
        // Comparing the whole list checks two things: the link went out once, and its query "?a=1"
        // came through unchanged.
        QCOMPARE(launched(), QStringList{"https://example.test/promo?a=1"});
        QCOMPARE(nav.shellDepth(), 1);
    }

    void update_data()
    {
        QTest::addColumn<TestReply>("ping");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("top");

        const QVariantMap phoneStores{{"ios", "https://apps.apple.test/app"}, {"android", "https://play.test/app"}};
        // Phone store links are present in this reply too, and the mac page must win over them.
        QTest::newRow("desktop download page")
            << TestReply::ok({{"updates", QVariantMap{{"mac", QVariantMap{{"url", "https://morvelta.test/dl/mac"}}}}},
                              {"store_urls", phoneStores}})
            << "https://morvelta.test/dl/mac" << "/dashboard";
        QTest::newRow("only phone stores: the inbox")
            << TestReply::ok({{"store_urls", phoneStores}}) << "" << "/notifications";
        QTest::newRow("download page that is no web link")
            << TestReply::ok({{"updates", QVariantMap{{"mac", QVariantMap{{"url", "file:///tmp/x.dmg"}}}}}}) << ""
            << "/notifications";
        QTest::newRow("ping fails") << TestReply::raw("<html>", "text/html", 500) << "" << "/notifications";
    }

    void update()
    {
        QFETCH(TestReply, ping);
        QFETCH(QString, opened);
        QFETCH(QString, top);
        service.on("ping", ping);
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson({{"go", "update"}})));
        // For the download row the dashboard is already on top before the tap, so this passes at
        // once. That row relies on open() having finished by the time it is awaited.
        QTRY_COMPARE(nav.shellCurrent(), top);
        QCOMPARE(launched(), opened.isEmpty() ? QStringList() : QStringList{opened});
        // One ping per tap, also when it fails with status 500: the failure leads to the inbox
        // without a second request.
        QCOMPARE(service.count("ping"), 1);
    }

    void signedOutDoesNothing()
    {
        awaitTask(AppStorage::setToken(""));
        navigator.reset(); // nor is there a shell
        service.on("ping", TestReply::ok());
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson({{"go", "repair"}, {"id", 5}})));
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson({{"go", "update"}})));
        QCOMPARE(nav.shellDepth(), 0);
        QCOMPARE(nav.rootDepth(), 0);
        // The update tap must stop before its request, not just before navigating.
        QCOMPARE(service.count("ping"), 0);
        QVERIFY(launched().isEmpty());
    }

    void waitsForTheShell()
    {
        navigator.reset();
        QObject later;
        // The shell appears 50 ms into the wait, after several of the 10 ms tries have found none.
        // `later` serves as the timer's context and as the shell's owner.
        QTimer::singleShot(50, &later, [&] { nav.mountShell(&later); });
        awaitTask(NotificationRouter::open(NotificationTarget::fromJson({{"go", "trading"}, {"id", 3}})));
        QTRY_COMPARE(nav.shellCurrent(), QString("/trading/detail"));
        // The page must land on the shell's stack; a root depth of 0 shows it was not pushed over
        // the shell.
        QCOMPARE(nav.rootDepth(), 0);
        nav.unmountShell(&later);
    }
};

QTEST_MAIN(TestNotificationRouter)
#include "tst_notification_router.moc"
