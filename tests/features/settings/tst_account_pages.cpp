// The own account against the loopback demo service: the password checks and body, the
// change refused and taken (then signing in with the new password); account deletion's
// scope by role, its body, inline and toast errors by code, and the local sign-out without
// the service call; the referral figures, the withdrawal rule, body and dialog, copying and
// sharing.
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/settings/delete_account_controller.h"
#include "features/settings/profile_controller.h"
#include "features/settings/referral_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_own_account.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Takes the fixture's profile for the role and replaces its token and user. Id and email are the
// same for every role, so accounts differ here only in role, token and, where given, name.
QVariantMap demoProfile(const QString &role, const QString &token, const QString &name = "Demo Owner")
{
    QVariantMap p = ScreenFixture::profile(role);
    p.insert("token", token);
    p.insert("user", QVariantMap{{"id", 1}, {"name", name}, {"email", "x@demo.test"}, {"role", role}});
    return p;
}
const QString kOwner = "demo-token:1";
// Also stands for an account whose referral balance is under the minimum, which withdrawFlow
// relies on.
const QString kTech = "demo-tech:3";
} // namespace

// The session, toast, sheet host and demo account are shared by all tests here, so each test leans
// on init() putting them back and can then run alone or in any order.
class TestAccountPages : public QObject
{
    Q_OBJECT

    TestService service;
    // A member, so that the object given to Toast in initTestCase() outlives that function and is
    // still there for every test.
    QObject toastOverlay;

    // Role and token are passed separately and need not agree: the role is what the app believes,
    // the token is what the service sees. scopeByRole uses this to sign in a cashier with the
    // technician's token.
    void signIn(const QString &role, const QString &token) { ScreenFixture::signIn(demoProfile(role, token)); }

private slots:
    // The order counts: storage is awaited before anything else is set up, and the service is
    // started before its base is handed to AppConfig, so that requests made later reach the
    // loopback service.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        // The language is fixed because most expected messages below are written out in English.
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Qt Test runs this before every test function and before every data row, so each row starts
    // from the same demo account and an empty request list.
    void init()
    {
        // Waits first, so that a request still under way from the test before cannot land in the
        // list after it is cleared and upset a count.
        QVERIFY(Quiet::settled(service));
        // Drops replies set by a single test, such as the one deletionWithoutPurgeDate puts on
        // account_delete, before the demo data is installed again.
        service.clearScripts();
        service.requests.clear();
        DemoData::install(service, 4);
        // Puts back the password that passwordChangeFlow changes; the deletion rows after it count
        // on demo1234 being right.
        DemoOwnAccount::reset();
        SessionService::I().resetForTests();
        Toast::I().reset();
        // Removes the presenter left by setScriptedAnswers, so that answers not used up by one
        // test are not given to the next.
        SheetHost::I().setPresenter(nullptr);
    }

    // --- profile ---

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QStringList>("errors"); // "key=message"
        // There is no confirm error in this row because an empty confirmation equals an empty new
        // password. The list also fixes the order, cur before next.
        QTest::newRow("all empty") << "" << "" << ""
                                   << QStringList{"cur=This field is required", "next=At least 6 characters"};
        // This row and the one after it hold the edge of the length rule: five characters fail,
        // six pass.
        QTest::newRow("five is short") << "old" << "12345" << "12345" << QStringList{"next=At least 6 characters"};
        QTest::newRow("six passes") << "old" << "123456" << "123456" << QStringList{};
        // Nothing is trimmed: one blank counts as a current password, and six blanks meet the
        // length of six.
        QTest::newRow("blanks are text") << " " << "      " << "      " << QStringList{};
        QTest::newRow("mismatch") << "old" << "123456" << "123457" << QStringList{"confirm=Passwords do not match"};
        QTest::newRow("case differs") << "old" << "abcdef" << "ABCDEF" << QStringList{"confirm=Passwords do not match"};
    }
    void passwordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QStringList, errors);
        // The check is static and needs neither a session nor the service, so the rows try the
        // rule alone.
        const PasswordErrors got = ProfileController::fieldErrors(current, next, confirm);
        QStringList flat;
        // Builds "key=message" in the order of keys(), so one comparison covers which fields fail,
        // their order and their texts. A key other than confirm or cur is read as next; a new
        // field would need its own branch here.
        for (const QString &key : got.keys())
            flat.append(key + '=' + (key == "confirm" ? got.confirm : key == "cur" ? got.cur : got.next));
        QCOMPARE(flat, errors);
    }

    void passwordChangeFlow()
    {
        signIn("admin", kOwner);
        ProfileController c;
        // The switch starts on; the last attempt below turns it off to see the other value sent.
        QVERIFY(c.logoutOthers());
        // Counts the signal that tells the page to empty its fields. It must stay at 0 after a
        // refusal and reach 1 only once the change is taken.
        QSignalSpy emptied(&c, &ProfileController::passwordChanged);

        // A mismatch is caught here: nothing is sent.
        QVERIFY(!awaitTask(c.changeTask("demo1234", "newpass1", "newpass2")));
        QCOMPARE(c.errors().keys(), QStringList{"confirm"});
        // Makes a full trip to the service before counting, so that a request sent by mistake
        // would have been recorded by then.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("auth_change_password"), 0);

        // A wrong current password: the service refuses, the toast says why.
        QVERIFY(!awaitTask(c.changeTask("wrong", "newpass1", "newpass1")));
        // The confirm error from the attempt before is gone, and the service's refusal is not put
        // on a field.
        QVERIFY(c.errors().isEmpty());
        QCOMPARE(Toast::I().message(), QString("Current password is incorrect"));
        QCOMPARE(emptied.size(), 0);
        // A refusal must release the busy state too, or the next attempt could not be told from
        // one still running.
        QVERIFY(!c.busy());

        // Taken, sent as typed (blanks kept), the switch as 0.
        c.setLogoutOthers(false);
        // The leading blank is in both the new password and its confirmation, so they match and
        // the blank must reach the service.
        QVERIFY(awaitTask(c.changeTask("demo1234", " newpass1", " newpass1")));
        // The whole map is compared, so a missing or additional key fails as well as a wrong
        // value.
        QCOMPARE(service.last("auth_change_password").json(),
                 (QVariantMap{{"current_password", "demo1234"}, {"new_password", " newpass1"},
                              {"new_password_confirm", " newpass1"}, {"logout_others", 0}}));
        QCOMPARE(emptied.size(), 1);
        QCOMPARE(Toast::I().message(), QString("Password changed successfully"));
        QVERIFY(SessionService::I().loggedIn()); // the session is untouched

        // The next sign-in takes the new password only.
        const ApiException refused = awaitThrows<ApiException>(
            ApiClient::I().post("auth_login", {{"email", "owner@demo.test"}, {"password", "demo1234"}}));
        QCOMPARE(refused.code, QString("invalid_credentials"));
        // The blank belongs to the password: the sign-in works with " newpass1" exactly as it was
        // sent above.
        const QVariantMap in = awaitTask(ApiClient::I().post("auth_login", {{"email", "owner@demo.test"}, {"password", " newpass1"}}));
        QCOMPARE(in.value("token").toString(), kOwner);
    }

    void identityAndSignOut()
    {
        // A name of blanks only has no first letter, so the initial falls back to "?".
        ScreenFixture::signIn(demoProfile("technician", kTech, "  "));
        ProfileController c;
        QCOMPARE(c.initial(), QString("?"));
        QCOMPARE(c.roleKey(), QString("role.technician"));
        // The name begins with a plain e followed by a combining accent, two code units that read
        // as one letter. The initial must keep both and upper-case the e; taking only the first
        // unit would lose the accent. The same controller is asked again, so it has to follow the
        // new session.
        ScreenFixture::signIn(demoProfile("technician", kTech, QString::fromUtf8("e\u0301lodie")));
        QCOMPARE(c.initial(), QString::fromUtf8("E\u0301"));

        // Declined: still signed in, nothing sent.
        SheetHost::I().setScriptedAnswers({false});
        awaitTask(c.signOutTask());
        QVERIFY(SessionService::I().loggedIn());
        Quiet::roundTrip(service);
        QCOMPARE(service.count("auth_logout"), 0);

        // The returned presenter keeps the requests it was shown, which lets the test see that the
        // question was marked as dangerous.
        auto presenter = SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.signOutTask());
        QCOMPARE(presenter->requests.first().args.value("danger").toBool(), true);
        // An ordinary sign-out tells the service once, unlike the one after a deletion, where this
        // count stays at 0.
        QCOMPARE(service.count("auth_logout"), 1);
        QVERIFY(!SessionService::I().loggedIn());
    }

    // --- account deletion ---

    void scopeByRole()
    {
        // Only admin starts at the whole store; technician and an empty role both start at the
        // narrower scope.
        QCOMPARE(DeleteAccountController::initialScope("admin"), QString("store"));
        QCOMPARE(DeleteAccountController::initialScope("technician"), QString("user"));
        QCOMPARE(DeleteAccountController::initialScope(""), QString("user"));

        // Signing in comes before the controller is made, since its first scope follows the role
        // in the session.
        signIn("cashier", kTech);
        DeleteAccountController staff;
        QVERIFY(!staff.canChooseScope());
        // The setter itself turns the store down for someone who may not choose, so the rule does
        // not rest on the page hiding the option.
        staff.setScope("store");
        QCOMPARE(staff.scope(), QString("user"));

        signIn("admin", kOwner);
        DeleteAccountController owner;
        QVERIFY(owner.canChooseScope());
        QCOMPARE(owner.scope(), QString("store"));
        // Ticked before the scope changes, to see that the change does not undo the tick.
        owner.setConfirmed(true);
        owner.setScope("user");
        QCOMPARE(owner.scope(), QString("user"));
        QVERIFY(owner.confirmed()); // the tick stays

        // The password goes out as typed, blanks included, while the reason loses blanks and line
        // breaks at both ends: "  moving on \n" becomes "moving on".
        QCOMPARE(DeleteAccountController::body("  pw ", "user", "  moving on \n"),
                 (QVariantMap{{"password", "  pw "}, {"scope", "user"}, {"reason", "moving on"}}));
    }

    void refusals_data()
    {
        // In each row one of the two texts is filled: a wrong password belongs under the field,
        // the other codes go to a toast.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("toast");
        QTest::newRow("wrong password") << "wrong_password" << "Wrong password" << "";
        QTest::newRow("not admin") << "not_admin" << "" << "Only the store owner can delete the whole store.";
        QTest::newRow("last admin") << "last_admin" << ""
                                    << "You are the only admin: add another admin first, or delete the whole store.";
        QTest::newRow("already pending") << "already_pending" << "" << "A deletion is already scheduled for this account.";
        QTest::newRow("not found") << "not_found" << "" << "Account not found.";
        // A code with no deletion text of its own gets the general message for that code.
        QTest::newRow("general code") << "forbidden" << "" << "You do not have permission for this";
        // The expected text comes from errorText itself, so this row checks that a transport error
        // ends up in the toast, not how it is worded.
        QTest::newRow("transport") << "timeout" << "" << ApiException::errorText("timeout");
    }
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, toast);
        // An exception built from the bare code is enough here; how the real service answers is
        // tried in deletionByService.
        const DeleteRefusal shown = DeleteAccountController::refusal(ApiException(code));
        QCOMPARE(shown.field, field);
        QCOMPARE(shown.toast, toast);
    }

    void deletionStopsEarly()
    {
        signIn("admin", kOwner);
        DeleteAccountController c;
        // An empty list of answers means that a dialog, if shown, is dismissed; the presenter
        // still records that it was asked.
        auto presenter = SheetHost::I().setScriptedAnswers({});
        // Empty password: inline, no dialog.
        c.setConfirmed(true);
        awaitTask(c.deleteTask("", ""));
        QCOMPARE(c.passwordError(), QString("This field is required"));
        // Not ticked: nothing either.
        c.setConfirmed(false);
        awaitTask(c.deleteTask("demo1234", ""));
        // The second attempt has a password, so the error left by the first must be cleared even
        // though the attempt goes no further.
        QVERIFY(c.passwordError().isEmpty());
        QVERIFY(presenter->requests.isEmpty());
        // Ticked, the dialog dismissed.
        c.setConfirmed(true);
        awaitTask(c.deleteTask("demo1234", ""));
        // One request after three attempts: only the last one got as far as asking. Its title
        // speaks of the store because an admin's scope starts there.
        QCOMPARE(presenter->requests.size(), 1);
        QCOMPARE(presenter->requests.first().args.value("title").toString(), QString("Delete the whole store?"));
        Quiet::roundTrip(service);
        QCOMPARE(service.count("account_delete"), 0);
        QVERIFY(SessionService::I().loggedIn());
    }

    void deletionByService_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("technician") << "technician" << kTech << "user" << "demo1234" << "" << "" << true;
        QTest::newRow("owner, store") << "admin" << kOwner << "store" << "demo1234" << "" << "" << true;
        // The token is the only admin's, so removing just that account is refused although the
        // password is right.
        QTest::newRow("owner alone, user") << "admin" << kOwner << "user" << "demo1234" << ""
                                           << "You are the only admin: add another admin first, or delete the whole store."
                                           << false;
        // The same password with a blank in front is wrong, which shows that it is neither trimmed
        // by the app nor by the service.
        QTest::newRow("wrong password") << "technician" << kTech << "user" << " demo1234" << "Wrong password" << ""
                                        << false;
        // The role is the same as in the first row and only the token differs, so this refusal
        // comes from the service and not from the app.
        QTest::newRow("acting staff") << "technician" << "demo-staff:2" << "user" << "demo1234" << ""
                                      << "Account not found." << false;
    }
    void deletionByService()
    {
        QFETCH(QString, role);
        QFETCH(QString, token);
        QFETCH(QString, scope);
        QFETCH(QString, password);
        QFETCH(QString, field);
        QFETCH(QString, toast);
        QFETCH(bool, signedOut);
        signIn(role, token);
        DeleteAccountController c;
        // For the technician this sets the value already there; for the owner it moves from store
        // to user in the row that asks for it.
        c.setScope(scope);
        c.setConfirmed(true);
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.deleteTask(password, " no longer needed "));
        // Read for refused rows too: each row passes the local checks and the dialog, so a body
        // was sent whatever the answer.
        const QVariantMap sent = service.last("account_delete").json();
        QCOMPARE(sent, (QVariantMap{{"password", password}, {"scope", scope}, {"reason", "no longer needed"}}));
        QCOMPARE(c.passwordError(), field);
        QCOMPARE(SessionService::I().loggedIn(), !signedOut);
        QVERIFY(!c.busy());
        if (signedOut) {
            QCOMPARE(Toast::I().kind(), QString("success"));
            QVERIFY(Toast::I().message().startsWith("Deletion scheduled. Your data will be erased on "));
            // The dash is what the message shows when the date is missing, as in
            // deletionWithoutPurgeDate, so its absence means a date was filled in.
            QVERIFY(!Toast::I().message().contains("—"));
            // The round trip gives a stray auth_logout time to arrive before it is counted.
            Quiet::roundTrip(service);
            QCOMPARE(service.count("auth_logout"), 0);
        } else if (!toast.isEmpty()) {
            QCOMPARE(Toast::I().message(), toast);
        } else {
            // No toast since init() reset it: a wrong password shows only under the field.
            QCOMPARE(Toast::I().entry(), 0);
        }
    }

    void deletionWithoutPurgeDate()
    {
        signIn("technician", kTech);
        // Replaces the demo service's answer with a success that carries no date. The deletion
        // still counts as taken, so the sign-out must follow.
        service.on("account_delete", TestReply::ok());
        DeleteAccountController c;
        c.setConfirmed(true);
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.deleteTask("pw", ""));
        QCOMPARE(Toast::I().message(), QString("Deletion scheduled. Your data will be erased on —."));
        QVERIFY(!SessionService::I().loggedIn());
    }

    // --- referral ---

    void withdrawRule_data()
    {
        // The rule the rows pin down: the balance must be above 0 and at least the minimum. 50
        // against 50 passes and 49.99 fails; 0 against 0 fails although it meets the minimum, and
        // 0.01 passes.
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("equal to the minimum") << 50.0 << 50.0 << true;
        QTest::newRow("above") << 125.5 << 50.0 << true;
        QTest::newRow("below") << 49.99 << 50.0 << false;
        QTest::newRow("nothing with no minimum") << 0.0 << 0.0 << false;
        QTest::newRow("some with no minimum") << 0.01 << 0.0 << true;
    }
    void withdrawRule()
    {
        QFETCH(double, available);
        QFETCH(double, minimum);
        QFETCH(bool, enabled);
        QCOMPARE(ReferralController::canWithdraw(available, minimum), enabled);
    }

    void referralView()
    {
        signIn("admin", kOwner);
        ReferralController c;
        awaitTask(c.loadTask());
        // The view holds finished texts and flags, so the figures are compared as the page shows
        // them.
        const ReferralView v = c.shown();
        QCOMPARE(v.code, QString("MORV-DEMO1"));
        QCOMPARE(v.available, QString("$125.50"));
        // A whole amount drops its cents, while 125.5 is written out as $125.50.
        QCOMPARE(v.minimum, QString("$50"));
        // 125.5 is above the minimum of 50, so the button is enabled.
        QVERIFY(v.canWithdraw);
        const QVariantList people = v.people;
        QCOMPARE(people.size(), 3);
        QCOMPARE(people.at(1).value<ReferredShop>().commission, QString("$79.60")); // sent as text
        QVERIFY(people.at(0).value<ReferredShop>().confirmed);
        QVERIFY(!people.at(2).value<ReferredShop>().confirmed);
        const QVariantList requests = v.withdrawals;
        QStringList statuses;
        // Each withdrawal becomes its status key, with "+" when it is flagged as paid, so one list
        // checks order, status and flag. Only the paid statuses may carry the "+".
        for (const QVariant &w : requests)
            statuses.append(w.value<ReferralWithdrawal>().status + (w.value<ReferralWithdrawal>().paid ? "+" : ""));
        QCOMPARE(statuses, (QStringList{"ref.st_paid+", "ref.st_paid+", "ref.st_rejected", "ref.st_pending"}));

        // No minimum: bare numbers, enabled exactly above 0; dates "—" when missing.
        const ReferralView bare = ReferralController::view(
            {{"available", 3}, {"withdrawals", QVariantList{QVariantMap{{"amount", "x"}}}}});
        QCOMPARE(bare.available, QString("3"));
        QCOMPARE(bare.minimum, QString("0"));
        QVERIFY(bare.canWithdraw);
        QCOMPARE(bare.withdrawals.first().value<ReferralWithdrawal>().requested, QString("—"));
        // An empty answer counts as a balance of 0, so nothing can be withdrawn.
        QVERIFY(!ReferralController::view({}).canWithdraw);
    }

    void withdrawBody()
    {
        // Outer blanks go, the blanks inside stay, and Arabic digits become Latin ones.
        QCOMPARE(ReferralController::withdrawBody(QString::fromUtf8("  IBAN TR١٢ ٣٤ \n")).value(),
                 (QVariantMap{{"payout_info", "IBAN TR12 34"}}));
        // Blanks alone give no body at all, which is why the "only blanks" row of withdrawFlow
        // sends nothing.
        QVERIFY(!ReferralController::withdrawBody(" \n ").has_value());
    }

    void withdrawFlow_data()
    {
        // The answer is a QVariant because the dialog can give back a text, false when cancelled,
        // or nothing when dismissed.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("sent") << kOwner << QVariant(" PayPal shop@demo.test ") << true << "Request sent";
        QTest::newRow("only blanks") << kOwner << QVariant("   ") << false << "";
        QTest::newRow("cancelled") << kOwner << QVariant(false) << false << "";
        QTest::newRow("dismissed") << kOwner << QVariant() << false << "";
        // This one is sent: withdrawTask does not stop a low balance itself, and the service's
        // refusal becomes the toast.
        QTest::newRow("below the minimum") << kTech << QVariant("IBAN") << true
                                           << "Your balance is below the minimum withdrawal";
    }
    void withdrawFlow()
    {
        QFETCH(QString, token);
        QFETCH(QVariant, answer);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        // The role is worked out from the token so that the two agree.
        signIn(token == kOwner ? "admin" : "technician", token);
        ReferralController c;
        awaitTask(c.loadTask());
        auto presenter = SheetHost::I().setScriptedAnswers({answer});
        awaitTask(c.withdrawTask());
        QCOMPARE(presenter->requests.first().name, QString("WithdrawDialog"));
        Quiet::roundTrip(service);
        // Loading the page and asking for a withdrawal use the same action name, so the POSTs are
        // picked out by method; counting all requests would include the loads.
        const QList<RecordedRequest> posts = [&] {
            QList<RecordedRequest> out;
            for (const RecordedRequest &r : service.requestsTo("referral"))
                if (r.method == "POST")
                    out.append(r);
            return out;
        }();
        QCOMPARE(posts.size(), sent ? 1 : 0);
        QCOMPARE(Toast::I().message(), toast);
        if (sent && toast == "Request sent") {
            QCOMPARE(posts.first().json(), (QVariantMap{{"payout_info", "PayPal shop@demo.test"}}));
            // The page reloads and shows the request.
            QTRY_COMPARE(c.shown().withdrawals.size(), 5);
            QVERIFY(!c.shown().canWithdraw);
        }
    }

    void copyAndShare()
    {
        signIn("admin", kOwner);
        // Both channels are faked before the controller is used, so the calls are recorded here
        // and answered with true.
        FakeChannel clipboard(QString::fromLatin1(Channels::Clipboard), [](const QString &, const QVariant &) { return true; });
        FakeChannel share(QString::fromLatin1(Channels::Share), [](const QString &, const QVariant &) { return true; });
        ReferralController c;
        awaitTask(c.loadTask());
        c.copyCode();
        QCOMPARE(Toast::I().message(), QString("Copied"));
        c.copyLink();
        c.share();
        // The calls may arrive after the methods return, hence the wait. They keep their order,
        // the code first and the link second.
        QTRY_COMPARE(clipboard.calls.size(), 2);
        QCOMPARE(clipboard.calls.at(0).args.toMap().value("text").toString(), QString("MORV-DEMO1"));
        QCOMPARE(clipboard.calls.at(1).args.toMap().value("text").toString(), QString("https://morvelta.app/r/MORV-DEMO1"));
        // The shared text is the invitation, a line break and the same link that copyLink puts on
        // the clipboard.
        QTRY_COMPARE(share.calls.size(), 1);
        QCOMPARE(share.calls.first().args.toMap().value("text").toString(),
                 QString("Try Morvelta to easily manage your repair shop:\nhttps://morvelta.app/r/MORV-DEMO1"));
    }
};

QTEST_MAIN(TestAccountPages)
#include "tst_account_pages.moc"
