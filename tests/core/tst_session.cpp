// The session: the profile readers' edge rules, acting as staff and going back, branch
// switch, sign-out (also offline and while acting), the refused-token hook, the answer
// cache on every identity change, and the scoped controllers.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTest>

namespace {
// An admin's profile as a reader sees it, with no "token" or "success" key, because signInOwner()
// adds those to turn it into a full answer. The role and isAdmin rows save it just as it stands.
QVariantMap ownerProfile()
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Owner"}, {"role", "admin"}}},
            {"store", QVariantMap{{"name", "Fix Shop"}, {"s_code", 1001}, {"currency", "TRY"}}},
            {"permissions", QVariantMap{{"sales", true}, {"users", true}}}};
}

// The reply to staff_login_as. Role and permissions differ from ownerProfile(), so a test can tell
// whose profile is loaded: "technician" here, "admin" there. The "acting_owner" block is half of
// what isActing() needs; the other half is a stored owner token.
QVariantMap staffAnswer()
{
    return {{"success", true},
            {"token", "staff-token:7"},
            {"user", QVariantMap{{"id", 7}, {"name", "Tech"}, {"role", "technician"}}},
            {"store", QVariantMap{{"name", "Fix Shop"}}},
            {"permissions", QVariantMap{{"sales", false}}},
            {"acting_owner", QVariantMap{{"id", 1}, {"name", "Owner"}}}};
}

// A port on 127.0.0.1 where nothing listens.
quint16 deadPort()
{
    // Port 0 lets the system pick a free port. The number has to be read before close(), because a
    // server that is not listening reports port 0.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

// Runs `f` while the service cannot be reached.
template<typename F>
void offline(F f)
{
    // The usual base comes back as soon as `f` returns, so callers await inside `f`. A task merely
    // started there would send its later requests to the working service again.
    const QString base = AppConfig::serviceBase();
    AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
    f();
    AppConfig::setServiceBase(base);
}

// An empty controller for the Scoped tests. Being a QObject lets QPointer and the destroyed signal
// show when Scoped deletes it.
class Probe : public QObject
{
    Q_OBJECT
};
// A second type beside Probe, to show that Scoped keeps one controller per type: two puts of Probe
// share an entry, while a put of this one adds another.
class OtherProbe : public QObject
{
    Q_OBJECT
};
} // namespace

// The tests share process-wide state: session, navigation, storage, cache and Scoped. They rely on
// init(), which Qt Test runs before each test function and each data row, to start signed out with
// no scripted replies.
class TestSession : public QObject
{
    Q_OBJECT

    TestService service;
    // This is the shared instance and not a fresh one per test, so what a test changes in it stays
    // until init() resets it.
    SessionService &session = SessionService::I();

    // Signed in as the owner with a stored profile, on the shell.
    void signInOwner()
    {
        // No request is sent: save() itself takes the token out of the answer and stores it apart
        // from the profile. Starting on "/app" matters to the callers, since a move to "/splash"
        // or "/login" then shows, and so does the lack of one after a failure.
        QVariantMap answer = ownerProfile();
        answer.insert("token", "owner-token:1");
        answer.insert("success", true);
        awaitTask(session.save(answer));
        NavState::I().replaceAll("/app");
    }

    // Acting as staff member 7 through the service.
    void enterStaff()
    {
        // The owner has to be signed in first, because entering staff moves the current token
        // aside as the owner token. Afterwards the token is "staff-token:7" and the owner token is
        // "owner-token:1".
        signInOwner();
        service.once("staff_login_as", TestReply::json(staffAnswer()));
        awaitTask(session.enterStaff(7));
        QVERIFY(session.isActing());
    }

    // A cache entry under the current token; returns its key.
    static QString cacheSomething()
    {
        // Call this after signing in, and keep the returned key. The key depends on the token, so
        // one built again after an identity change would miss the old entry even if it were still
        // there, and the test would prove nothing.
        const QString key = ApiCache::key("repairs_list", {});
        ApiCache::write(key, QVariantMap{{"data", QVariantList{1, 2}}});
        return key;
    }

private slots:
    // Storage and cache are ready before a test touches the session, and the base address is taken
    // once the service has started. The two limits must stay above the delays that tests script
    // with after(), or a late reply would turn into a failure.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
    }

    void init()
    {
        // Scripts and recorded requests go first, so count() and last() speak of the current test
        // alone.
        service.clearScripts();
        service.requests.clear();
        NavState::I().resetForTests();
        session.resetForTests();
        // The wait between leaving for a new root and deleting the scoped controllers. It is kept
        // small here; scopedControllersGoAfterTheScreensLeave() raises it to 600 to measure it.
        session.setClearDelay(40);
        awaitTask(AppStorage::clearSession());
        // This raw entry is removed by name as well as the session, since tests check that it is
        // gone once acting ends. Both removals come before session.init(), so that it starts from
        // empty storage.
        awaitTask(AppStorage::removeRaw("owner_profile"));
        awaitTask(session.init());
        Scoped::clear();
        // The language ends up in page addresses and pageUrls() switches it to "de", so it is put
        // back for the next test.
        AppTranslations::I().setLanguage("en");
    }

    // --- readers ---

    void readers_data()
    {
        // "what" names a reader, with its argument after a colon: "can:sales" calls can("sales"),
        // while a bare "warrantyDays" reads the property of that name.
        QTest::addColumn<QVariantMap>("profile");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QVariant>("expected");

        const QVariantMap none;
        // can() and canOr() differ when the entry is absent: can() refuses and canOr() allows.
        // Once an entry is present, both grant on a real true and refuse otherwise.
        QTest::newRow("no permissions: can") << none << "can:sales" << QVariant(false);
        QTest::newRow("no permissions: canOr") << none << "canOr:repairs_edit" << QVariant(true);
        const QVariantMap editOff{{"permissions", QVariantMap{{"repairs_edit", false}}}};
        QTest::newRow("edit false: can") << editOff << "can:repairs_edit" << QVariant(false);
        QTest::newRow("edit false: canOr") << editOff << "canOr:repairs_edit" << QVariant(false);
        // The permission test is on the type as well as the value. QVariant::toBool() would turn
        // both 1 and "true" into true, so a reader built on it alone would fail these rows.
        const QVariantMap loose{{"permissions", QVariantMap{{"sales", 1}, {"debts", "true"}, {"users", true},
                                                            {"repairs_edit", 1}}}};
        QTest::newRow("1 is not true") << loose << "can:sales" << QVariant(false);
        QTest::newRow("'true' is not true") << loose << "can:debts" << QVariant(false);
        QTest::newRow("true grants") << loose << "can:users" << QVariant(true);
        QTest::newRow("canOr present 1") << loose << "canOr:repairs_edit" << QVariant(false);

        QTest::newRow("field absent") << none << "showField:st_rejected" << QVariant(true);
        // Field visibility leans the other way from permissions: a real false hides the field,
        // while 0 and the text "false" leave it shown, just as an absent entry does.
        const QVariantMap fields{{"field_show", QVariantMap{{"st_rejected", false}, {"photo", 0}, {"imei", "false"}}}};
        QTest::newRow("field false") << fields << "showField:st_rejected" << QVariant(false);
        QTest::newRow("field 0 still shown") << fields << "showField:photo" << QVariant(true);
        QTest::newRow("field 'false' still shown") << fields << "showField:imei" << QVariant(true);

        // Only the days vary between rows. "on" is a real true and "approval" is the number 1, so
        // one profile shows that warrantyOn accepts the first and approvalOn rejects the second.
        auto warranty = [](const QVariant &days) {
            return QVariantMap{{"warranty", QVariantMap{{"on", true}, {"days", days}, {"approval", 1}}}};
        };
        // A whole number of days counts whether it comes as text, integer or real. A fraction is
        // not rounded or cut: 30.5 gives 0, the same as no warranty block at all.
        QTest::newRow("days text 30") << warranty("30") << "warrantyDays" << QVariant(30);
        QTest::newRow("days number 30") << warranty(30) << "warrantyDays" << QVariant(30);
        QTest::newRow("days real 30.0") << warranty(30.0) << "warrantyDays" << QVariant(30);
        QTest::newRow("days text 30.5") << warranty("30.5") << "warrantyDays" << QVariant(0);
        QTest::newRow("days real 30.5") << warranty(30.5) << "warrantyDays" << QVariant(0);
        QTest::newRow("days missing") << none << "warrantyDays" << QVariant(0);
        QTest::newRow("warranty on true") << warranty(1) << "warrantyOn" << QVariant(true);
        QTest::newRow("approval 1 is off") << warranty(1) << "approvalOn" << QVariant(false);

        // The default WhatsApp number stands in when the support block is absent or empty. A block
        // with other content but no number gives an empty text, whereas the e-mail address falls
        // back to its default even then.
        QTest::newRow("no support block") << none << "supportWhatsApp" << QVariant("905550001122");
        QTest::newRow("empty support block")
            << QVariantMap{{"support", QVariantMap{}}} << "supportWhatsApp" << QVariant("905550001122");
        const QVariantMap support{{"support", QVariantMap{{"telegram", "https://t.me/mv"}}}};
        QTest::newRow("block without whatsapp") << support << "supportWhatsApp" << QVariant("");
        QTest::newRow("email default") << support << "supportEmail" << QVariant("help@example.test");
        QTest::newRow("telegram") << support << "supportTelegram" << QVariant("https://t.me/mv");

        QTest::newRow("role") << ownerProfile() << "role" << QVariant("admin");
        QTest::newRow("admin") << ownerProfile() << "isAdmin" << QVariant(true);
        QTest::newRow("no role") << none << "role" << QVariant("");
        // Four entries go in, two of them maps, so the count is 2. The text and the number are
        // skipped without dropping the maps around them.
        QTest::newRow("branches skip non-maps")
            << QVariantMap{{"branches", QVariantList{QVariantMap{{"s_code", 1}}, "x", 3, QVariantMap{{"s_code", 2}}}}}
            << "branches" << QVariant(2);
        QTest::newRow("branches not a list") << QVariantMap{{"branches", "x"}} << "branches" << QVariant(0);
        // The profile alone does not make a session an acting one. init() has cleared the stored
        // owner token, so there is nobody to go back to and isActing stays false.
        QTest::newRow("acting without owner token")
            << QVariantMap{{"acting_owner", QVariantMap{{"id", 1}}}} << "isActing" << QVariant(false);
    }

    void readers()
    {
        QFETCH(QVariantMap, profile);
        QFETCH(QString, what);
        QFETCH(QVariant, expected);
        // The defaults are shared by the whole process, so each row sets them before reading
        // instead of relying on an earlier test.
        SessionService::defaults().supportWhatsApp = "905550001122";
        SessionService::defaults().supportEmail = "help@example.test";
        awaitTask(session.save(profile));
        // Everything after the first colon, or an empty text when there is none:
        // "canOr:repairs_edit" gives "repairs_edit".
        const QString name = what.section(':', 1);
        QVariant got;
        // The colon belongs to the prefix. Without it "canOr:sales" would match this branch too
        // and test the wrong reader.
        if (what.startsWith("can:"))
            got = session.can(name);
        else if (what.startsWith("canOr:"))
            got = session.canOr(name);
        else if (what.startsWith("showField:"))
            got = session.showField(name);
        else if (what == "branches")
            got = int(session.branches().size());
        else
            got = session.property(what.toLatin1().constData());
        // Both sides are compared as text, which lets one column hold flags, numbers and strings.
        // A flag still differs from a number, as true reads "true" and 1 reads "1".
        QCOMPARE(got.toString(), expected.toString());
    }

    void pageUrls()
    {
        SessionService::defaults().webHost = "web.example.test";
        AppTranslations::I().setLanguage("de");
        // With an empty profile there are no links to use, so the address is built from webHost
        // and the language. "deletion" becomes the path "delete-account", while "terms" keeps its
        // own name.
        awaitTask(session.save({}));
        QCOMPARE(session.pageUrl("deletion"), QString("https://web.example.test/delete-account?setlang=de&app=1"));
        QCOMPARE(session.pageUrl("terms"), QString("https://web.example.test/terms?setlang=de&app=1"));
        // A link given as text replaces the whole address, with no language query added. The 5
        // under "privacy" is not text, so that page falls back to the built address.
        awaitTask(session.save({{"app_mode", QVariantMap{{"links", QVariantMap{{"terms", "https://x.test/t"},
                                                                                 {"privacy", 5}}}}}}));
        QCOMPARE(session.pageUrl("terms"), QString("https://x.test/t"));
        QVERIFY(session.pageUrl("privacy").startsWith("https://web.example.test/privacy?"));
    }

    void saveKeepsTokenAndDropsEnvelope()
    {
        // save() splits the answer: the token goes to storage, the "success" flag is dropped, and
        // the rest becomes the profile both in memory and on disk.
        awaitTask(session.save({{"success", true}, {"token", "t:1"}, {"user", QVariantMap{{"id", 3}}}}));
        QCOMPARE(AppStorage::token(), QString("t:1"));
        QVERIFY(session.loggedIn());
        QVERIFY(!session.profile().contains("token"));
        QVERIFY(!session.profile().contains("success"));
        QCOMPARE(AppStorage::profile().value().value("user").toMap().value("id").toInt(), 3);
        // An answer without a text token keeps the stored one.
        awaitTask(session.save({{"token", 5}, {"user", QVariantMap{{"id", 4}}}}));
        QCOMPARE(AppStorage::token(), QString("t:1"));
    }

    // --- acting as staff ---

    void enterStaffAndBackRestoresOwnersProfile()
    {
        signInOwner();
        // Made while the owner's token is current, so the later read with this key looks for the
        // owner's own entry, not for one under the staff token.
        const QString ownerKey = cacheSomething();
        service.once("staff_login_as", TestReply::json(staffAnswer()));
        awaitTask(session.enterStaff(7));
        QCOMPARE(service.last("staff_login_as").json().value("user_id").toInt(), 7);
        QCOMPARE(AppStorage::token(), QString("staff-token:7"));
        QCOMPARE(AppStorage::ownerToken(), QString("owner-token:1"));
        QVERIFY(session.isActing());
        QCOMPARE(session.role(), QString("technician"));
        // A change of identity leaves "/app" for "/splash", so the app starts over instead of
        // keeping screens filled for the other user.
        QCOMPARE(NavState::I().current(), QString("/splash"));
        QVERIFY(!ApiCache::read(ownerKey));

        // Back to the owner while the service cannot be reached.
        offline([this] { awaitTask(session.backToOwner()); });
        // The staff_login_back request could not succeed here. Going back works all the same,
        // because the owner's token and profile were kept on the device while acting.
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
        QVERIFY(AppStorage::ownerToken().isEmpty());
        QVERIFY(!session.isActing());
        // The owner's own profile and permissions, not the staff member's.
        QCOMPARE(session.role(), QString("admin"));
        QVERIFY(session.can("users"));
        // The stored copy is checked besides the one in memory: if the staff profile stayed on
        // disk, it would be there again at the next start.
        const QVariantMap stored = AppStorage::profile().value();
        QCOMPARE(stored.value("user").toMap().value("role").toString(), QString("admin"));
        QVERIFY(!stored.contains("acting_owner"));
        QVERIFY(!AppStorage::raw("owner_profile").isValid());
        QCOMPARE(NavState::I().current(), QString("/splash"));
    }

    void twoQuickBackToOwnerCallsSendOneRequest()
    {
        enterStaff();
        // The delay keeps the first request open while the second call comes in; with an immediate
        // reply the two calls might not overlap.
        service.on("staff_login_back", TestReply::ok().after(150));
        // A QCoro task runs from the call up to its first suspension, not from the await, so
        // busy() is already true on the next line.
        auto first = session.backToOwner();
        QVERIFY(session.busy());
        auto second = session.backToOwner();
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        QCOMPARE(service.count("staff_login_back"), 1);
        QVERIFY(!session.busy());
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
    }

    void enterStaffFailureChangesNothing()
    {
        signInOwner();
        const QString key = cacheSomething();
        // The refusal is a 403 and not a 401, which would bring in the refused-token hook. The
        // error reaches the caller with the service's code, and token, cache and route stay as
        // they were.
        service.once("staff_login_as", TestReply::refusal("forbidden", 403));
        const auto e = awaitThrows<ApiException>(session.enterStaff(7));
        QCOMPARE(e.code, QString("forbidden"));
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
        QVERIFY(AppStorage::ownerToken().isEmpty());
        QVERIFY(ApiCache::read(key));
        QCOMPARE(NavState::I().current(), QString("/app"));
    }

    void backToOwnerWithoutOwnerTokenSignsOut()
    {
        // The profile says "acting" but no owner token is stored. With no one to return to, going
        // back ends in a full sign-out at "/login".
        awaitTask(session.save({{"token", "lonely:1"}, {"acting_owner", QVariantMap{{"id", 1}}}}));
        service.on("staff_login_back", TestReply::ok());
        awaitTask(session.backToOwner());
        QVERIFY(AppStorage::token().isEmpty());
        QVERIFY(session.profile().isEmpty());
        QCOMPARE(NavState::I().current(), QString("/login"));
    }

    // --- sign-out ---

    void signOutWhileActingGoesBackToTheOwner()
    {
        enterStaff();
        service.on("staff_login_back", TestReply::ok());
        service.on("auth_logout", TestReply::ok());
        // While acting, logout() means leaving the staff member: it takes the way of
        // backToOwner(), and the zero count below shows that no sign-out request goes out.
        awaitTask(session.logout());
        QCOMPARE(service.count("auth_logout"), 0);
        QCOMPARE(service.count("staff_login_back"), 1);
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
        QCOMPARE(NavState::I().current(), QString("/splash"));
    }

    void signOutOfflineStillEndsAtLogin()
    {
        signInOwner();
        const QString key = cacheSomething();
        int pushSignOuts = 0;
        // The hook is a coroutine that counts and ends without suspending. It has to run once even
        // though the sign-out request fails.
        session.onSignedOut = [&pushSignOuts]() -> QCoro::Task<void> {
            ++pushSignOuts;
            co_return;
        };
        offline([this] { awaitTask(session.logout()); });
        QCOMPARE(pushSignOuts, 1);
        QVERIFY(AppStorage::token().isEmpty());
        QVERIFY(!AppStorage::profile());
        QVERIFY(session.profile().isEmpty());
        QVERIFY(!ApiCache::read(key));
        QCOMPARE(NavState::I().current(), QString("/login"));
    }

    void signOutSendsInstallationId()
    {
        signInOwner();
        awaitTask(AppStorage::setInstallationId("0123456789abcdef"));
        // The service refuses the sign-out itself. This must not keep the user signed in, so the
        // end is "/login" as after a success.
        service.on("auth_logout", TestReply::refusal("unauthorized", 401));
        awaitTask(session.logout());
        QCOMPARE(service.last("auth_logout").json().value("installation_id").toString(), QString("0123456789abcdef"));
        QCOMPARE(NavState::I().current(), QString("/login"));
    }

    void signOutWithoutCallingTheService()
    {
        enterStaff();
        // With false no request is sent, and the sign-out is complete even while acting: both
        // tokens and the kept owner profile go. Compare logout() without an argument, which would
        // return to the owner.
        awaitTask(session.logout(false));
        QCOMPARE(service.count("auth_logout"), 0);
        QCOMPARE(service.count("staff_login_back"), 0);
        QVERIFY(AppStorage::token().isEmpty());
        QVERIFY(AppStorage::ownerToken().isEmpty());
        QVERIFY(!AppStorage::raw("owner_profile").isValid());
        QCOMPARE(NavState::I().current(), QString("/login"));
    }

    // --- refused token ---

    void refusedTokenSignsOutOnce()
    {
        signInOwner();
        service.on("repairs_detail", TestReply::refusal("unauthorized", 401));
        // The test never calls the session here. The client reports the 401 to it, and the caller
        // still gets the exception, so both ways have to work for one failed request.
        awaitThrows<ApiException>(ApiClient::I().get("repairs_detail", {{"id", 3}}));
        QVERIFY(AppStorage::token().isEmpty());
        QVERIFY(session.profile().isEmpty());
        QCOMPARE(NavState::I().current(), QString("/login"));
        // The route reads "/login" before and after a second refusal, so it could not show a
        // rebuild. The entry's id would change if the page were replaced.
        const int loginEntry = NavState::I().currentId();
        // Already at "/login": a second refusal does not rebuild it.
        session.onUnauthorized();
        QCOMPARE(NavState::I().currentId(), loginEntry);
    }

    void refusedTokenWhileActingGoesBack()
    {
        enterStaff();
        service.on("staff_login_back", TestReply::ok());
        service.on("repairs_detail", TestReply::refusal("unauthorized", 401));
        awaitThrows<ApiException>(ApiClient::I().get("repairs_detail", {{"id", 3}}));
        // Going back needs a request of its own and the failed call does not wait for it, so the
        // owner's token may return a little later.
        QTRY_COMPARE(AppStorage::token(), QString("owner-token:1"));
        QCOMPARE(service.count("staff_login_back"), 1);
    }

    void refusedTokenDuringBackToOwnerIsIgnored()
    {
        enterStaff();
        // The staff token is refused while going back: the owner stays signed in.
        service.on("staff_login_back", TestReply::refusal("unauthorized", 401).after(100));
        // The refusal arrives while backToOwner() is still running. The hook must then neither
        // start a second way back nor clear the token that is being restored.
        awaitTask(session.backToOwner());
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
        QCOMPARE(NavState::I().current(), QString("/splash"));
    }

    // --- the cache on every identity change ---

    void cacheClearedOnIdentityChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("enter staff") << "enterStaff";
        QTest::newRow("back to owner") << "backToOwner";
        QTest::newRow("switch branch") << "switchBranch";
        QTest::newRow("sign out") << "logout";
        QTest::newRow("refused token") << "unauthorized";
    }

    void cacheClearedOnIdentityChange()
    {
        QFETCH(QString, change);
        // Going back is possible only from an acting session; the other changes start from the
        // owner.
        if (change == "backToOwner")
            enterStaff();
        else
            signInOwner();
        // Taken after the setup, because entering staff clears the cache and the key belongs to
        // the token current at this point.
        const QString key = cacheSomething();
        // Without this check a write that stored nothing would let the final checks pass.
        QVERIFY(ApiCache::read(key));
        service.on("staff_login_as", TestReply::json(staffAnswer()));
        service.on("staff_login_back", TestReply::ok());
        service.on("auth_logout", TestReply::ok());
        service.on("branches", TestReply::ok({{"token", "owner-token:2"}, {"user", QVariantMap{{"id", 1}}}}));
        if (change == "enterStaff")
            awaitTask(session.enterStaff(7));
        else if (change == "backToOwner")
            awaitTask(session.backToOwner());
        else if (change == "switchBranch")
            awaitTask(session.switchBranch(2002));
        else if (change == "logout")
            awaitTask(session.logout());
        else
            session.onUnauthorized();
        // The last row calls onUnauthorized(), which gives no task to await, so the clearing gets
        // time to finish.
        QTRY_VERIFY(!ApiCache::read(key));
        // The whole cache has to go and not just this one entry, because other answers belong to
        // the old identity as well.
        QVERIFY(ApiCache::index().isEmpty());
    }

    void switchBranchEndsActingAndRestarts()
    {
        enterStaff();
        // The branch answer carries a new token and a user but no "acting_owner". It replaces the
        // staff token, and the kept owner token is dropped since there is nothing left to go back
        // to.
        service.once("branches", TestReply::ok({{"token", "owner-token:2"}, {"user", QVariantMap{{"id", 1}}}}));
        awaitTask(session.switchBranch(2002));
        const QVariantMap body = service.last("branches").json();
        QCOMPARE(body.value("action").toString(), QString("switch"));
        QCOMPARE(body.value("s_code").toInt(), 2002);
        QCOMPARE(AppStorage::token(), QString("owner-token:2"));
        QVERIFY(AppStorage::ownerToken().isEmpty());
        QVERIFY(!session.isActing());
        QCOMPARE(NavState::I().current(), QString("/splash"));
    }

    void switchBranchFailureChangesNothing()
    {
        signInOwner();
        const QString key = cacheSomething();
        service.once("branches", TestReply::refusal("invalid_id"));
        awaitThrows<ApiException>(session.switchBranch(9));
        QCOMPARE(AppStorage::token(), QString("owner-token:1"));
        QVERIFY(ApiCache::read(key));
        QCOMPARE(NavState::I().current(), QString("/app"));
    }

    // --- scoped controllers ---

    void scopedFindsOrCreates()
    {
        int made = 0;
        auto make = [&made] {
            ++made;
            return new Probe();
        };
        // The factory runs when no controller of the type exists yet. The second put returns the
        // first object, so `made` stays at 1.
        Probe *a = Scoped::put<Probe>(make);
        Probe *b = Scoped::put<Probe>(make);
        QCOMPARE(a, b);
        QCOMPARE(made, 1);
        QVERIFY(Scoped::put<OtherProbe>() != nullptr);
        QCOMPARE(Scoped::size(), 2);
        // A QPointer turns null when its object is deleted, so the check after clear() proves
        // deletion and not just removal from the list.
        QPointer<Probe> watch(a);
        Scoped::clear();
        QVERIFY(watch.isNull());
        QCOMPARE(Scoped::size(), 0);
        QVERIFY(Scoped::find<Probe>() == nullptr);
    }

    // Removing one type deletes only that controller; the next put makes a fresh one.
    void scopedRemovesOneType()
    {
        QPointer<Probe> a(Scoped::put<Probe>());
        QPointer<OtherProbe> other(Scoped::put<OtherProbe>());
        // The pointer is checked with no event loop in between, so remove() has to delete the
        // controller at once.
        Scoped::remove<Probe>();
        QVERIFY(a.isNull());
        QVERIFY(!other.isNull());
        QVERIFY(Scoped::find<Probe>() == nullptr);
        QCOMPARE(Scoped::size(), 1);
        Scoped::remove<Probe>(); // nothing registered: nothing happens
        Probe *fresh = Scoped::put<Probe>();
        QVERIFY(fresh != nullptr);
        QCOMPARE(Scoped::find<Probe>(), fresh);
        Scoped::clear();
    }

    void scopedControllersGoAfterTheScreensLeave()
    {
        signInOwner();
        session.setClearDelay(600);
        QPointer<Probe> list(Scoped::put<Probe>());
        service.on("auth_logout", TestReply::ok());
        // Timed from the navigation that starts the wait to the controller's deletion.
        QElapsedTimer sinceLogin;
        qint64 goneAfter = -1;
        // With `list` as context this connection ends when the controller does. The timer starts
        // inside the signal, at the moment the root is replaced.
        connect(&NavState::I(), &NavState::rootReplaced, list, [&] { sinceLogin.start(); });
        // The two negative values tell failures apart: -1 means the controller was not deleted, -2
        // that it went before any navigation. Neither can pass the check for at least 600.
        connect(list, &QObject::destroyed, this, [&] { goneAfter = sinceLogin.isValid() ? sinceLogin.elapsed() : -2; });
        awaitTask(session.logout());
        QCOMPARE(NavState::I().current(), QString("/login"));
        QVERIFY(!list.isNull()); // still there while the old screens leave
        QTRY_VERIFY(list.isNull());
        // The time was taken in the destroyed handler, so the polling interval of the line above
        // adds nothing to it.
        QVERIFY2(goneAfter >= 600, qPrintable(QString::number(goneAfter)));
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
