// The push service against the loopback service: what a poll of "notifications_unread"
// shows, when the change counter moves and the first check after sign-in; the 60 s / 180 s
// polling interval with and without a push token; the device registration body (also after
// switching notifications off); a tap that waits for the shell; sign-out; the installation
// id and device description; analytics that never disturb.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/analytics/analytics.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/push/device_identity.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/notifications/notification_router.h"
#include "features/shell/shell_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {
// The local notifications service of the desktop, recording what it is asked to show.
struct FakeNotifications
{
    // Reports itself ready, says the app was not launched by a notification, and answers true to
    // any other method, such as "show" and "cancelAll". The calls stay recorded in `calls` for the
    // helpers below.
    FakeChannel channel{Channels::Notifications, [](const QString &method, const QVariant &) -> QVariant {
                            if (method == "initialize")
                                return QVariantMap{{"ready", true}};
                            if (method == "launchDetails")
                                return QVariantMap{{"launched", false}, {"payload", ""}};
                            return true;
                        }};
    // Keeps the arguments of the "show" calls in the order they were made, leaving out set-up and
    // cancel calls.
    QList<QVariantMap> shown() const
    {
        QList<QVariantMap> out;
        for (const auto &c : channel.calls) {
            if (c.method == "show")
                out.append(c.args.toMap());
        }
        return out;
    }
    // The order of the ids is part of the result: poll() compares it to prove that older entries
    // are shown before newer ones.
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (const auto &m : shown())
            ids.append(m.value("id").toInt());
        return ids;
    }
};

// A hosted messaging service that grants permission and hands out a token.
struct FakeMessaging
{
    FakeChannel init{Channels::MessagingInit, [](const QString &, const QVariant &) -> QVariant { return true; }};
    // Methods not named here, "deleteToken" among them, get an empty value. Their calls are still
    // recorded, which is how a test sees that the token was dropped.
    FakeChannel push{Channels::Push, [](const QString &method, const QVariant &) -> QVariant {
                         if (method == "requestPermission")
                             return QVariantMap{{"status", "authorized"}};
                         if (method == "apnsToken")
                             return QString("apns-1");
                         if (method == "token")
                             return QString("fcm-token-1");
                         return QVariant();
                     }};
};

// Builds one notification as the service lists it. The body is derived from the title, "A" giving
// "A body", so a test can tell the two fields apart. The id is a QVariant because some rows send
// it as text.
QVariantMap entry(const QVariant &id, const QString &title, const QVariantMap &data = {})
{
    return {{"id", id}, {"title", title}, {"body", title + " body"}, {"data", data}};
}

// The answer to a poll: the unread count, the newest id and the entries. Callers list the entries
// newest first, the order in which the push service has to cope with them.
TestReply unreadAnswer(int unread, const QVariant &lastId, const QVariantList &latest = {})
{
    return TestReply::ok({{"unread", unread}, {"last_id", lastId}, {"latest", latest}});
}
} // namespace


// Runs the one PushService instance against a scripted loopback service and fake platform
// channels. init() leaves it initialised, signed out and without a messaging service, so a test
// starts in polling mode unless it makes a FakeMessaging and initialises again. Most polling tests
// then call signedIn() to set a known last id and count, script the next answer, and compare what
// was shown, counted and sent.
class TestPushService : public QObject
{
    Q_OBJECT

    TestService service;
    // One instance for the whole process, so its state carries over between tests unless
    // resetForTests() runs.
    PushService &push = PushService::I();
    // Held by pointer so that a test can take the notification service away and init() can make a
    // new one after the registry reset.
    std::unique_ptr<FakeNotifications> notifications;

    // Signed in with the first check done: last id `lastId`, unread `unread`.
    void signedIn(qint64 lastId, int unread)
    {
        // The replies are scripted before signing in, since both requests follow from it.
        service.on("devices_register", TestReply::ok({{"push_server", false}, {"unread", unread}}));
        service.on("notifications_unread", unreadAnswer(unread, lastId));
        awaitTask(push.onSignedIn());
        // The first check may still be running when onSignedIn() returns, so its result is waited
        // for. Without this a test could script its next answer too early and have the first check
        // use it up.
        QTRY_COMPARE(push.lastId(), lastId);
        QTRY_COMPARE(service.count("notifications_unread"), 1);
        // Forgets the requests of the sign-in, so counts in the tests start from 0. The scripted
        // replies stay in force until a test replaces them.
        service.requests.clear();
    }

private slots:
    void initTestCase()
    {
        // The failures checked below are logged at debug level.
        QLoggingCategory::setFilterRules(QStringLiteral("morvelta.push.debug=true\nmorvelta.device.debug=true"));
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        // The registry is cleared first and the fake made next, because push.init() further down
        // already talks to the notifications channel.
        ChannelRegistry::I().reset();
        notifications = std::make_unique<FakeNotifications>();
        NavState::I().resetForTests();
        Scoped::clear();
        SessionService::I().resetForTests();
        awaitTask(AppStorage::clearSession());
        // Switching notifications off is stored, so a test that did so would silence the ones
        // after it.
        awaitTask(AppStorage::setPushEnabled(true));
        DeviceIdentity::resetForTests();
        push.resetForTests();
        // Set after the reset and before init(), so that the service starts with the test's
        // delays.
        push.setDelays(60, 0);
        awaitTask(push.init());
    }

    void cleanup()
    {
        // Signing out comes before the fake goes away, since it sends "cancelAll" to the
        // notifications channel. It also stops polling, so no poll runs into the next test.
        awaitTask(push.onSignedOut());
        push.close();
        notifications.reset();
    }

    // No FakeMessaging exists here, so messaging stays unready while local notifications work.
    // That combination is the one in which polling has to bring the notifications themselves.
    void startUpWithoutMessaging()
    {
        QVERIFY(push.registered());
        QVERIFY(push.localReady());
        QVERIFY(!push.messagingReady()); // "not configured" here: polling carries it
        QVERIFY(push.pollingNeeded());
        QCOMPARE(notifications->channel.methods().first(), QString("initialize"));
    }

    // On the first check after sign-in, entries that were already waiting must not pop up as new.
    // The check takes over id 15 and count 7, shows neither entry and leaves the change counter
    // alone.
    void firstCheckOnlySetsTheStart()
    {
        const QVariantList latest{entry(15, "New repair"), entry(14, "Older")};
        // The registration reports 1 unread and the poll 7. Once the poll is in, its number
        // stands.
        service.on("devices_register", TestReply::ok({{"unread", 1}}));
        service.on("notifications_unread", unreadAnswer(7, 15, latest));
        const int bump = push.bump();
        awaitTask(push.onSignedIn());
        QTRY_COMPARE(push.lastId(), 15);
        QCOMPARE(push.unread(), 7);
        QCOMPARE(push.bump(), bump);
        QVERIFY(notifications->shown().isEmpty());
        // A since_id of 0 tells the service that nothing is known yet.
        QCOMPARE(service.last("notifications_unread").query.value("since_id").toString(), QString("0"));
    }

    void poll_data()
    {
        QTest::addColumn<int>("startUnread");
        QTest::addColumn<TestReply>("answer");
        QTest::addColumn<QList<int>>("shown");
        // How far the change counter moves during the check. It moves by one per check that
        // changed something, not once per entry.
        QTest::addColumn<int>("bumps");
        QTest::addColumn<qint64>("lastId");
        QTest::addColumn<int>("unread");

        // The entries arrive as 12, 11 and are shown as 11, 12. Both together move the counter
        // once.
        QTest::newRow("two new, shown oldest first")
            << 2 << unreadAnswer(4, 12, {entry(12, "B"), entry(11, "A")}) << QList<int>{11, 12} << 1 << qint64(12) << 4;
        // The last id stays 10 but the count falls from 5 to 3, and a changed count alone is
        // enough to move the counter.
        QTest::newRow("read on another device") << 5 << unreadAnswer(3, 10) << QList<int>{} << 1 << qint64(10) << 3;
        QTest::newRow("nothing changed") << 5 << unreadAnswer(5, 10) << QList<int>{} << 0 << qint64(10) << 5;
        // The reverse case: the count stays 5, as when one entry was read and another came in, and
        // the new id alone moves the counter.
        QTest::newRow("new id without a count change")
            << 5 << unreadAnswer(5, 11, {entry(11, "A")}) << QList<int>{11} << 1 << qint64(11) << 5;
        // 4294967297 is 2^32 + 1. The last id has to keep the full 64-bit value, while the id of a
        // shown notification is an int and keeps the low bits, which gives 1.
        QTest::newRow("id beyond 31 bits") << 0 << unreadAnswer(1, qint64(4294967297), {entry(qint64(4294967297), "Big")})
                                           << QList<int>{1} << 1 << qint64(4294967297) << 1;
        // Ids sent as text count as numbers, both in last_id and in the entry.
        QTest::newRow("ids as text") << 0 << unreadAnswer(1, "13", {entry("13", "T")}) << QList<int>{13} << 1
                                     << qint64(13) << 1;
        // "_offline" marks an answer from the cache. Its higher count and id are ignored; taking
        // over last id 20 would skip real entries between 10 and 20.
        QTest::newRow("cached copy changes nothing")
            << 5 << TestReply::ok({{"_offline", true}, {"unread", 9}, {"last_id", 20}}) << QList<int>{} << 0
            << qint64(10) << 5;
        QTest::newRow("failure changes nothing") << 5 << TestReply::raw("<html>", "text/html", 500) << QList<int>{}
                                                 << 0 << qint64(10) << 5;
    }

    void poll()
    {
        QFETCH(int, startUnread);
        QFETCH(TestReply, answer);
        QFETCH(QList<int>, shown);
        QFETCH(int, bumps);
        QFETCH(qint64, lastId);
        QFETCH(int, unread);

        signedIn(10, startUnread);
        QCOMPARE(push.unread(), startUnread);
        // The counter is compared as a difference, because its value at this point depends on what
        // ran before.
        const int bump = push.bump();
        service.on("notifications_unread", answer);
        awaitTask(push.check());
        // The request must carry the last id from before the check, so that the service answers
        // with what came after 10.
        QCOMPARE(service.last("notifications_unread").query.value("since_id").toString(), QString("10"));
        QCOMPARE(notifications->shownIds(), shown);
        QCOMPARE(push.bump() - bump, bumps);
        QCOMPARE(push.lastId(), lastId);
        QCOMPARE(push.unread(), unread);
    }

    // The payload of a shown notification is what a later tap hands back, so it must hold all that
    // routing needs. It is JSON text made of the entry's data plus the notification's own id.
    void localNotificationCarriesTheEntry()
    {
        signedIn(10, 0);
        const QVariantMap data{{"go", "repair"}, {"id", 57}};
        service.on("notifications_unread", unreadAnswer(1, 11, {entry(11, "Ready for pickup", data)}));
        awaitTask(push.check());
        QCOMPARE(notifications->shown().size(), 1);
        const QVariantMap shown = notifications->shown().first();
        QCOMPARE(shown.value("title").toString(), QString("Ready for pickup"));
        QCOMPARE(shown.value("body").toString(), QString("Ready for pickup body"));
        const QVariantMap payload = QJsonDocument::fromJson(shown.value("payload").toString().toUtf8()).toVariant().toMap();
        QCOMPARE(payload.value("go").toString(), QString("repair"));
        QCOMPARE(payload.value("id").toInt(), 57);
        // The entry's number 11 is added as the text "11" under "n_id", apart from "id", which
        // stays the repair's 57.
        QCOMPARE(payload.value("n_id").toString(), QString("11"));
    }

    void switchedOffShowsNothingButStillCounts()
    {
        signedIn(10, 0);
        // Besides storing the choice, this registers the device again, so the service learns of it
        // at once. The body read below comes from that request.
        awaitTask(push.setEnabled(false));
        QVERIFY(!AppStorage::pushEnabled());
        const QVariantMap body = service.last("devices_register").json();
        QCOMPARE(body.value("push_enabled").toInt(), 0);
        QCOMPARE(body.value("push_token").toString(), QString());
        QCOMPARE(body.value("push_provider").toString(), QString("poll"));
        service.on("notifications_unread", unreadAnswer(6, 12, {entry(12, "B"), entry(11, "A")}));
        awaitTask(push.check());
        QCOMPARE(push.unread(), 6);
        QCOMPARE(push.lastId(), 12);
        QVERIFY(notifications->shown().isEmpty());
        // Polling has to go on while notifications are off, since it is what keeps the unread
        // count current.
        QVERIFY(push.polling());
    }

    void registrationBody()
    {
        // Sixteen hex digits, a form that is accepted as it stands. installationId() below covers
        // a stored id that gets replaced.
        awaitTask(AppStorage::setInstallationId("0123456789abcdef"));
        AppTranslations::I().setLanguage("fr");
        // Registered after init() has reset DeviceIdentity, so the model and version are read from
        // this handler and not from an earlier test's answer.
        ChannelRegistry::I().registerMethodChannel(Channels::DeviceInfo, [](QString, QVariant) -> QCoro::Task<QVariant> {
            co_return QVariantMap{{"model", "MacBookPro18,3"}, {"systemVersion", "14.4.1"}};
        });
        service.on("devices_register", TestReply::ok({{"push_server", true}, {"unread", 4}}));
        service.on("notifications_unread", unreadAnswer(4, 3));
        awaitTask(push.onSignedIn());
        // The language goes back before the first comparison: a failing QCOMPARE leaves the
        // function at once and would otherwise leave French set for the tests that follow.
        AppTranslations::I().setLanguage("en");
        const QVariantMap body = service.last("devices_register").json();
        QCOMPARE(body.value("installation_id").toString(), QString("0123456789abcdef"));
        QCOMPARE(body.value("platform").toString(), QString("macos"));
        QCOMPARE(body.value("client").toString(), QString("macos_app"));
        QCOMPARE(body.value("model").toString(), QString("MacBookPro18,3"));
        // The patch number is cut off: "14.4.1" is sent as "macOS 14.4".
        QCOMPARE(body.value("os_version").toString(), QString("macOS 14.4"));
        QCOMPARE(body.value("app_version").toString(), QString("2.1.2"));
        QCOMPARE(body.value("lang").toString(), QString("fr"));
        QVERIFY(!body.value("tz").toString().isEmpty());
        QCOMPARE(body.value("push_token").toString(), QString());
        QCOMPARE(body.value("push_provider").toString(), QString("poll"));
        QCOMPARE(body.value("push_enabled").toInt(), 1);
        QVERIFY(push.pushServer());
        QCOMPARE(push.polling(), true);
        // The service says it can push, but this device has no token, so the short interval of 60
        // s stays.
        QCOMPARE(push.pollInterval(), 60'000);
    }

    // Registration and polling must not depend on each other: after a status 500 for the device,
    // the count still arrives by polling.
    void registrationFailureIsQuiet()
    {
        service.on("devices_register", TestReply::refusal("server_error", 500));
        service.on("notifications_unread", unreadAnswer(2, 5));
        awaitTask(push.onSignedIn());
        QVERIFY(push.polling()); // polling starts all the same
        QTRY_COMPARE(push.unread(), 2);
    }

    void withAPushTokenPollingOnlyCounts()
    {
        FakeMessaging messaging;
        // init() has already initialised the service without messaging, so it is reset and
        // initialised again now that the fake is there.
        push.resetForTests();
        push.setDelays(60, 0);
        awaitTask(push.init());
        QVERIFY(push.messagingReady());
        signedIn(10, 0);
        QVERIFY(push.hasPushToken());
        QVERIFY(!push.pollingNeeded());
        QCOMPARE(push.pollInterval(), 180'000);
        // signedIn() cleared the request log, the registration at sign-in included. Registering
        // once more gives a body to look at.
        awaitTask(push.registerDevice());
        const QVariantMap body = service.last("devices_register").json();
        QCOMPARE(body.value("push_token").toString(), QString("fcm-token-1"));
        QCOMPARE(body.value("push_provider").toString(), QString("fcm"));

        const int bump = push.bump();
        service.on("notifications_unread", unreadAnswer(2, 12, {entry(12, "B"), entry(11, "A")}));
        awaitTask(push.check());
        QVERIFY(notifications->shown().isEmpty()); // pushes bring those
        // New entries still move the change counter and the last id; just the local notification
        // is left out, as it would double the push.
        QCOMPARE(push.bump() - bump, 1);
        QCOMPARE(push.lastId(), 12);

        // Switching off drops the token; the service learns an empty one.
        awaitTask(push.setEnabled(false));
        QVERIFY(!push.hasPushToken());
        // Dropping the token takes a call to the messaging service as well as forgetting it here.
        QVERIFY(messaging.push.methods().contains("deleteToken"));
        QCOMPARE(service.last("devices_register").json().value("push_token").toString(), QString());
        QCOMPARE(service.last("devices_register").json().value("push_provider").toString(), QString("poll"));
    }

    void pushMessagesCountAndTokensRegister()
    {
        FakeMessaging messaging;
        push.resetForTests();
        awaitTask(push.init());
        signedIn(10, 3);
        const int bump = push.bump();
        EventChannel *events = ChannelRegistry::I().events(Channels::PushEvents);
        // A push message raises the count from 3 to 4 right away, without waiting for a poll. The
        // plain comparisons after it hold because the event is handled within send().
        events->send(QVariantMap{{"type", "message"}});
        QCOMPARE(push.unread(), 4);
        QCOMPARE(push.bump() - bump, 1);
        // A replaced token has to reach the service, or pushes would go on to the old one. The
        // expected count is 1 because signedIn() cleared the earlier registration.
        events->send(QVariantMap{{"type", "token"}, {"token", "fcm-token-2"}});
        QTRY_COMPARE(service.count("devices_register"), 1);
        QCOMPARE(service.last("devices_register").json().value("push_token").toString(), QString("fcm-token-2"));
    }

    void tapWaitsForTheShell()
    {
        // Stored for the router, which does nothing without a token. The push service itself is
        // not signed in yet, so the tap has to wait.
        awaitTask(AppStorage::setToken("tok:1"));
        NotificationRouter::setWait(10, 50);
        QObject navigator;
        // A tap on a local notification before anyone is signed in.
        ChannelRegistry::I().events(Channels::NotificationTaps)->send(
            QVariantMap{{"payload", R"({"go":"repair","id":"57","n_id":"11"})"}});
        // The payload text has been parsed into a map and kept until onShellReady() picks it up.
        QVERIFY(push.pendingPayload().has_value());
        QCOMPARE(push.pendingPayload()->value("id").toString(), QString("57"));

        NavState::I().mountShell(&navigator);
        ShellController *shell = ShellController::put();
        service.on("notifications_unread", unreadAnswer(0, 0));
        service.on("devices_register", TestReply::ok());
        awaitTask(push.onShellReady());
        // The pending tap is taken before its page opens, so a second onShellReady() could not
        // open it again.
        QVERIFY(!push.pendingPayload().has_value());
        QCOMPARE(NavState::I().shellCurrent(), QString("/dashboard")); // not at once
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
        const QVariantMap props = NavState::I().entries("shell").last().toMap().value("props").toMap();
        // The page may still be a placeholder, whose properties sit one level down under "args".
        QCOMPARE((props.contains("ticketId") ? props : props.value("args").toMap()).value("ticketId").toInt(), 57);
        QCOMPARE(shell->section(), QString("/repairs"));

        // Signed in and on the shell, a tap opens at once and checks the count.
        awaitTask(push.onSignedIn());
        QTRY_COMPARE(service.count("notifications_unread"), 1);
        service.requests.clear();
        // This time the id is a number and nothing is left pending, because the service is signed
        // in and the shell is mounted.
        ChannelRegistry::I().events(Channels::NotificationTaps)->send(QVariantMap{{"payload", R"({"go":"trading","id":9})"}});
        QVERIFY(!push.pendingPayload().has_value());
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/trading/detail"));
        QTRY_COMPARE(service.count("notifications_unread"), 1);
        // The navigator is a local object, so the shell is unmounted before it goes out of scope.
        NavState::I().unmountShell(&navigator);
        // The wait is shared by the whole process, so a longer one is put back for the tests after
        // this.
        NotificationRouter::setWait(250, 40);
    }

    // Nobody is signed in here, so both taps have to wait. There is room for one payload, and the
    // last tap is the one the user means.
    void aNewerTapReplacesAnOlderOne()
    {
        push.open({{"go", "reports"}});
        push.open({{"go", "expenses"}});
        QCOMPARE(push.pendingPayload()->value("go").toString(), QString("expenses"));
    }

    // Sign-out must leave nothing of the account behind: polling stops, the count and last id
    // return to 0 and shown notifications are cancelled. A last id kept at 10 would hide the next
    // account's entries with lower ids.
    void signOutForgetsTheDevice()
    {
        signedIn(10, 4);
        QVERIFY(push.polling());
        awaitTask(push.onSignedOut());
        QVERIFY(!push.polling());
        QVERIFY(!push.signedIn());
        QCOMPARE(push.unread(), 0);
        QCOMPARE(push.lastId(), 0);
        QVERIFY(notifications->channel.methods().contains("cancelAll"));
        // Signed out, a check asks nothing.
        awaitTask(push.check());
        // signedIn() cleared the log, so 0 means that neither the sign-out nor the check sent a
        // poll.
        QCOMPARE(service.count("notifications_unread"), 0);
    }

    void lateAnswersAfterSignOutChangeNothing_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("poll") << "notifications_unread";
        QTest::newRow("registration") << "devices_register";
    }

    // An answer in flight while the account signs out (and the next one signs in) is dropped.
    void lateAnswersAfterSignOutChangeNothing()
    {
        QFETCH(QString, endpoint);
        signedIn(10, 4);
        // Both replies are held back for 300 ms, long enough to sign out while the one under test
        // is on its way.
        service.on("notifications_unread", unreadAnswer(9, 99).after(300));
        service.on("devices_register", TestReply::ok({{"push_server", true}, {"unread", 9}}).after(300));
        const int bump = push.bump();
        auto late = endpoint == "notifications_unread" ? push.check() : push.registerDevice();
        // Waits until the request has reached the service. Signing out earlier could stop it from
        // being sent, and the test would then prove nothing about late answers.
        QTRY_COMPARE(service.count(endpoint), 1);
        awaitTask(push.onSignedOut());
        QCOMPARE(push.unread(), 0);
        // The late answer, with count 9 and id 99, has been dealt with once this returns, so the
        // comparisons after it see its full effect.
        awaitTask(std::move(late));
        QCOMPARE(push.unread(), 0);
        QCOMPARE(push.lastId(), 0);
        QCOMPARE(push.bump(), bump);
        QVERIFY(!push.pushServer());

        // The next account starts from the beginning.
        service.on("devices_register", TestReply::ok({{"unread", 1}}));
        service.on("notifications_unread", unreadAnswer(1, 5));
        // Cleared after the late request has ended, so that the first poll in the log belongs to
        // the next account.
        service.requests.clear();
        awaitTask(push.onSignedIn());
        QTRY_COMPARE(push.lastId(), 5);
        QCOMPARE(service.requestsTo("notifications_unread").first().query.value("since_id").toString(), QString("0"));
    }

    // Goes through SessionService rather than calling push.onSignedOut(), which checks that the
    // two are connected. push.init() in init() runs after the session's reset, so the link has to
    // survive that order.
    void sessionSignOutReachesThePushService()
    {
        signedIn(10, 4);
        awaitTask(AppStorage::setToken("tok:1"));
        service.on("auth_logout", TestReply::ok());
        awaitTask(SessionService::I().logout());
        QVERIFY(!push.signedIn());
        QVERIFY(!push.polling());
        QCOMPARE(push.unread(), 0);
    }

    // The new count arrives well before the 60 s poll is due, so it can come only from the check
    // that resuming sets off.
    void resumeChecksWhileSignedIn()
    {
        signedIn(10, 1);
        service.on("notifications_unread", unreadAnswer(3, 10));
        ChannelRegistry::I().events(Channels::LifecycleEvents)->send(QVariantMap{{"state", "resumed"}});
        QTRY_COMPARE(push.unread(), 3);
    }

    void localNotificationsUnavailable()
    {
        notifications.reset(); // no desktop notification service
        push.resetForTests();
        // The expected messages are announced before init() logs them; announced later, they would
        // not be matched.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^local notifications unavailable: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^messaging service not configured"));
        awaitTask(push.init());
        QVERIFY(!push.localReady());
        signedIn(10, 0);
        service.on("notifications_unread", unreadAnswer(1, 11, {entry(11, "A")}));
        awaitTask(push.check());
        QCOMPARE(push.unread(), 1); // the count still arrives
        // Put back so that the sign-out in cleanup() finds a notifications channel again.
        notifications = std::make_unique<FakeNotifications>();
    }

    void installationId()
    {
        // Twelve characters instead of sixteen, so the stored id is not accepted and a new one is
        // made.
        awaitTask(AppStorage::setInstallationId("abc123456789"));
        const QString id = DeviceIdentity::installationId();
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(id).hasMatch());
        // The new id is returned at once while storing it may take a moment longer, hence the
        // wait.
        QTRY_COMPARE(AppStorage::installationId(), id);
        QCOMPARE(DeviceIdentity::installationId(), id); // kept from now on
    }

    void deviceDescription_data()
    {
        QTest::addColumn<DeviceInfo>("info");
        QTest::addColumn<QString>("label");
        // The label joins a name chosen by the client with the model; without a model the
        // separator goes too.
        QTest::newRow("mac with model") << DeviceInfo{{}, "macos_app", "Mac14,2", {}} << "Mac · Mac14,2";
        QTest::newRow("mac without model") << DeviceInfo{{}, "macos_app", "", {}} << "Mac";
        QTest::newRow("ipad") << DeviceInfo{{}, "ipad_app", "iPad13,1", {}} << "iPad · iPad13,1";
        // "kiosk" is a client without a name of its own, so the label falls back to the first
        // field, "web".
        QTest::newRow("other client") << DeviceInfo{"web", "kiosk", {}, {}} << "web";
    }

    void deviceDescription()
    {
        QFETCH(DeviceInfo, info);
        QFETCH(QString, label);
        QCOMPARE(info.label(), label);
    }

    // No device channel is registered, so reading the details fails. The model and version stay
    // empty instead of raising an error, and the platform is still known since it does not come
    // from the channel.
    void deviceInfoFailureGivesEmptyTexts()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^info failed: "));
        const DeviceInfo info = awaitTask(DeviceIdentity::info());
        QCOMPARE(info.model, QString());
        QCOMPARE(info.osVersion, QString());
        QCOMPARE(info.platform, QString("macos"));
        // A version without a minor number gets ".0", and a third number is cut off, so the text
        // has two parts in both cases.
        QCOMPARE(DeviceIdentity::osVersion("13"), QString("macOS 13.0"));
        QCOMPARE(DeviceIdentity::osVersion("12.6.3"), QString("macOS 12.6"));
    }

    void deviceInfoIsReusedWhole()
    {
        FakeChannel device(Channels::DeviceInfo, [](const QString &, const QVariant &) -> QVariant {
            return QVariantMap{{"model", "Mac14,2"}, {"systemVersion", "14.1.2"}};
        });
        // Drops what an earlier read may have kept, so that the first pass of the loop has to ask
        // the channel.
        DeviceIdentity::resetForTests();
        for (int i = 0; i < 3; ++i) {
            const DeviceInfo info = awaitTask(DeviceIdentity::info());
            QCOMPARE(info.model, QString("Mac14,2"));
            QCOMPARE(info.osVersion, QString("macOS 14.1"));
            QCOMPARE(info.platform, QString("macos"));
        }
        QCOMPARE(awaitTask(DeviceIdentity::label()), QString("Mac · Mac14,2"));
        // Three info() calls and one label() share a single read. Each pass compares all three
        // fields, so a reused answer that lost one of them would show up.
        QCOMPARE(device.calls.size(), 1); // read once per run
    }

    void analyticsNeverDisturbs()
    {
        Analytics::resetForTests();
        QVERIFY(!Analytics::ready());
        QVERIFY(Analytics::observers().isEmpty());

        // With a messaging service, route changes become screen views; the analytics
        // channel's "not configured" answer is swallowed.
        FakeMessaging messaging;
        // Throws on each call, as a channel without configuration does. The call is recorded all
        // the same, which lets the test see the screen view that was tried.
        FakeChannel analytics(Channels::Analytics, [](const QString &m, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::NotConfigured, m);
        });
        // Analytics becomes ready through push.init(), and only with messaging there, so the
        // service is initialised again with both fakes in place.
        push.resetForTests();
        awaitTask(push.init());
        QVERIFY(Analytics::ready());
        const QList<QObject *> observers = Analytics::observers();
        QCOMPARE(observers.size(), 1);
        // The screen view follows from the route change alone; the test never calls Analytics to
        // report it.
        NavState::I().replaceAll("/login");
        QTRY_COMPARE(analytics.calls.size(), 1);
        QCOMPARE(analytics.calls.first().args.toMap().value("screen_name").toString(), QString("/login"));
        QCOMPARE(qobject_cast<AnalyticsObserver *>(observers.first())->reported(), QStringList{"/login"});
        // Takes the analytics state back down, so later tests don't report their route changes.
        Analytics::resetForTests();
    }
};

QTEST_MAIN(TestPushService)
#include "tst_push_service.moc"
