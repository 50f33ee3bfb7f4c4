// The team, the role permissions, the store profile and the branches against the loopback
// demo service: the user form's checks and bodies (new, edit with and without a password,
// own account) and its save; the team list, the block question and status body, the photo
// and opening a staff account; the permission answer's loading rules, the dirty flag and the
// save body; the store body with and without a country, the pickers and the upload path;
// the branch actions, the switcher built from the session's branch list and the switch toast.
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/account_email.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/settings/branches_page.h"
#include "features/settings/store_settings_page.h"
#include "features/settings/team_pages.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kOwner = "demo-token:1";

// insert() replaces a token the demo profile may already have, so the session signed in before
// each test carries kOwner.
QVariantMap teamPagesOwnerProfile()
{
    QVariantMap p = DemoData::profile();
    p.insert("token", kOwner);
    return p;
}

// Gives "key=text" entries in the order of keys(), so one comparison covers which fields failed
// and with what text. Keys other than email and name read errors.pass, so a further field in the
// form needs its own branch here.
QStringList teamPagesFlat(const UserFormErrors &errors)
{
    QStringList out;
    for (const QString &key : errors.keys())
        out.append(key + '=' + (key == "email" ? errors.email : key == "name" ? errors.name : errors.pass));
    return out;
}

// Finds a member by id instead of by position, so the tests do not depend on the list's order. An
// id that is not there gives a default-made TeamMember.
TeamMember userOf(const QVariantList &rows, qint64 id)
{
    for (const QVariant &v : rows)
        if (v.value<TeamMember>().id == id)
            return v.value<TeamMember>();
    return {};
}
} // namespace

// The controllers run against the loopback service filled with demo data, while sheets are
// answered from scripted lists and the file chooser by a fake channel. A test usually awaits a
// task, then looks at the request sent, the toast, the controller and the session. Toast, session
// and sheet host are singletons, which is why init() puts them back before each test.
class TestTeamPages : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;
    // Holds the pictures made by picture(); the directory is removed together with the test
    // object.
    QTemporaryDir dir;

    // A picture on disk for the file chooser to give.
    QString picture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        // The size is part of the name, so pictures of different sizes do not overwrite one
        // another within a run.
        const QString path = dir.filePath(QStringLiteral("pic-%1x%2.png").arg(w).arg(h));
        img.save(path);
        return path;
    }

    // The sheets asked for since the last setScriptedAnswers(): the tests index from 0 again after
    // each new script.
    QList<SheetRequest> asked() const { return SheetHost::I().scriptedRequests(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
        SessionService::I().setClearDelay(0);
    }

    void init()
    {
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        // The demo data goes in after clearScripts(), so the clearing cannot remove it. Tests then
        // put their own answers over it with on() for lasting ones and once() for a single
        // request.
        DemoData::install(service, 2);
        SessionService::I().resetForTests();
        ScreenFixture::signIn(teamPagesOwnerProfile());
        Toast::I().reset();
        SheetHost::I().setPresenter(nullptr);
    }

    // Qt runs cleanup() after a failed test too, so a check that returns early does not leave its
    // scripted answers to the next one.
    void cleanup() { SheetHost::I().setPresenter(nullptr); }

    // --- user form ---

    void accountEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ali@shop.com" << true;
        QTest::newRow("spaces around") << "  ali@shop.com " << true;
        QTest::newRow("dotted local and subdomain") << "ali.b.c@mail.shop.co" << true;
        // Blanks are accepted inside a quoted local part; the same blank without quotes is refused
        // further down.
        QTest::newRow("quoted local with blanks") << "\"ali baba\"@shop.com" << true;
        QTest::newRow("bracketed ip") << "ali@[10.0.0.1]" << true;
        QTest::newRow("hyphen label") << "ali@my-shop.io" << true;
        // The last label needs at least two letters and nothing but letters: "shop.co" passes,
        // "shop.c" and "shop.c0m" do not. The bracketed address above is exempt.
        QTest::newRow("one-letter last label") << "ali@shop.c" << false;
        QTest::newRow("no dot in domain") << "ali@localhost" << false;
        QTest::newRow("double dot in local") << "ali..b@shop.com" << false;
        QTest::newRow("leading dot") << ".ali@shop.com" << false;
        QTest::newRow("blank inside") << "ali b@shop.com" << false;
        QTest::newRow("comma") << "ali,b@shop.com" << false;
        QTest::newRow("digits in last label") << "ali@shop.c0m" << false;
        QTest::newRow("non-ascii domain") << QString::fromUtf8("ali@shöp.com") << false;
        QTest::newRow("empty") << "" << false;
        // The plain check lets these through; accounts do not.
        QTest::newRow("bracket in local") << "a(b@shop.com" << false;
    }
    void accountEmail()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        // An empty text means the address is valid. Every refused address, the empty one included,
        // gets the same message.
        QCOMPARE(accountEmailError(email).isEmpty(), valid);
        if (!valid)
            QCOMPARE(accountEmailError(email), QString("Enter a valid email"));
    }

    void userFormChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("new, all good") << "Ali" << "ali@shop.com" << "secret" << true << QStringList{};
        QTest::newRow("new, empty password") << "Ali" << "ali@shop.com" << "" << true
                                             << QStringList{"pass=At least 6 characters"};
        // The password is measured as typed, so six blanks reach the minimum of 6, while the name
        // is trimmed first and three blanks count as empty.
        QTest::newRow("new, blanks count") << "Ali" << "ali@shop.com" << "      " << true << QStringList{};
        // When editing, an empty password means leave it as it is. As soon as something is typed
        // the minimum applies, so five characters are refused in the next row.
        QTest::newRow("edit, no password") << "Ali" << "ali@shop.com" << "" << false << QStringList{};
        QTest::newRow("edit, five typed") << "Ali" << "ali@shop.com" << "12345" << false
                                          << QStringList{"pass=At least 6 characters"};
        QTest::newRow("name of spaces") << "   " << "ali@shop.com" << "" << false
                                        << QStringList{"name=This field is required"};
        // The errors are listed in the order of keys(), email before name, and not in the order of
        // the arguments.
        QTest::newRow("everything wrong") << "" << "ali@shop.c" << "1" << true
                                          << QStringList{"email=Enter a valid email", "name=This field is required",
                                                         "pass=At least 6 characters"};
    }
    void userFormChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, isNew);
        QFETCH(QStringList, errors);
        QCOMPARE(teamPagesFlat(UserFormController::fieldErrors(name, email, password, isNew)), errors);
    }

    void userFormBodies_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QVariantMap>("body");
        const QVariantMap tech{{"u_id", 3}, {"u_role", "technician"}, {"u_name", "Tarek"}};
        // An empty record gives a body without id and with the password under `password`. Name and
        // email are trimmed and a phone of blanks is sent as empty text, but the leading blank of
        // " pass 1" stays, since it belongs to the password.
        QTest::newRow("new") << QVariantMap() << " pass 1"
                             << QVariantMap{{"name", "Ali"}, {"email", "ali@shop.com"}, {"phone", ""}, {"role", "cashier"},
                                            {"password", " pass 1"}};
        QTest::newRow("edit without password")
            << tech << "" << QVariantMap{{"id", 3}, {"name", "Ali"}, {"email", "ali@shop.com"}, {"phone", ""}, {"role", "cashier"}};
        // For an existing account the key is `new_password`. With nothing typed the key is left
        // out altogether, as the row above expects, rather than sent empty.
        QTest::newRow("edit with password")
            << tech << "newpass"
            << QVariantMap{{"id", 3}, {"name", "Ali"}, {"email", "ali@shop.com"}, {"phone", ""}, {"role", "cashier"},
                           {"new_password", "newpass"}};
    }
    void userFormBodies()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, password);
        QFETCH(QVariantMap, body);
        // The record says technician and Tarek while the body must say cashier and Ali: the record
        // supplies the id, and the form's arguments supply the rest.
        QCOMPARE(UserFormController::saveBody(TeamMember::fromJson(record), "  Ali ", " ali@shop.com ", "  ", "cashier", password), body);
    }

    void userFormRoles()
    {
        UserFormController form;
        QCOMPARE(form.role(), QString("technician")); // a new account
        QVERIFY(form.isNew());
        form.setMember(TeamMember::fromJson({{"u_id", 5}, {"u_role", "cashier"}}));
        QCOMPARE(form.role(), QString("cashier"));
        QVERIFY(!form.isNew());
        form.setMember(TeamMember::fromJson({{"u_id", 7}}));
        QCOMPARE(form.role(), QString("technician")); // no role in the record
        // The own account sends its role unchanged (the form shows no role cards).
        form.setMember(TeamMember::fromJson({{"u_id", 1}, {"u_role", "admin"}, {"is_me", true}}));
        QVERIFY(form.isMe());
        // The empty password passes because this is an existing account, and the posted body then
        // has no new_password.
        QVERIFY(awaitTask(form.saveTask("Demo Owner", "owner@demo.test", "", "")));
        QCOMPARE(service.last("users_save").json().value("role").toString(), QString("admin"));
        QVERIFY(!service.last("users_save").json().contains("new_password"));
    }

    void userFormSave()
    {
        UserFormController form;
        QSignalSpy saved(&form, &UserFormController::saved);

        // Refused locally: nothing is sent.
        QVERIFY(!awaitTask(form.saveTask("Lina", "lina@shop.c", "", "123")));
        QCOMPARE(form.errors().keys(), (QStringList{"email", "pass"}));
        // A count of 0 proves little right after the call, since a request could still be on its
        // way. The round trip gives it time to arrive before the count is read.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("users_save"), 0);

        // Refused by the service: the toast says why, the form stays as it was.
        form.setRole("cashier");
        // The address passes the local checks but is already taken in the demo data, so this
        // refusal comes from the service. The field errors of the first try must be gone by then.
        QVERIFY(!awaitTask(form.saveTask("Lina", "omar@demo.test", "", "secret1")));
        QVERIFY(form.errors().isEmpty());
        QCOMPARE(Toast::I().message(), ApiException::errorText("email_exists"));
        QCOMPARE(saved.size(), 0);
        QVERIFY(!form.busy());

        // Taken: the new cashier is on the list.
        QVERIFY(awaitTask(form.saveTask(" Lina ", " lina@shop.com ", "+1 555", "secret1")));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(Toast::I().message(), QString("Saved"));
        // The list is read back through a separate controller, so the checks cover what the
        // service stored, trimmed name and email included, and not what the form still holds.
        TeamController team;
        awaitTask(team.loadTask());
        const QVariantList rows = team.users();
        const TeamMember lina = rows.last().value<TeamMember>();
        QCOMPARE(lina.name, QString("Lina"));
        QCOMPARE(lina.email, QString("lina@shop.com"));
        QCOMPARE(lina.role, QString("cashier"));
        QVERIFY(lina.active());
    }

    // --- team page ---

    void teamRows()
    {
        // The flags are read leniently: the number 1 and the text "true" both count as true.
        // Compare the permission matrix below, where they do not.
        const QVariantList rows = TeamController::rows(
            {QVariantMap{{"u_id", 9}, {"u_name", "A"}, {"u_status", "active"}, {"is_me", 1}, {"can_enter", "true"}},
             QVariantMap{{"u_id", 10}, {"u_status", "pending"}}});
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].value<TeamMember>().active());
        QVERIFY(rows[0].value<TeamMember>().isMe);
        QVERIFY(rows[0].value<TeamMember>().canEnter);
        // Any status but "active" shows as blocked, and its button activates.
        QVERIFY(!rows[1].value<TeamMember>().active());
        // statusBody() carries the status to change to, not the present one: a pending account
        // sends "active", an active one "blocked".
        QCOMPARE(rows[1].value<TeamMember>().statusBody(),
                 (QVariantMap{{"id", 10}, {"status", "active"}}));
    }

    void teamLoadKeepsListOnFailedReload()
    {
        TeamController team;
        // The refusal is used up by the first load, so the second load below reaches the demo
        // data. With no list yet, a failure shows the error view.
        service.once("users_list", TestReply::refusal("server_error", 500));
        awaitTask(team.loadTask());
        QVERIFY(team.showError());
        awaitTask(team.loadTask());
        QVERIFY(!team.showError());
        QCOMPARE(team.users().size(), 6);
        const TeamMember me = userOf(team.users(), 1);
        QVERIFY(me.isMe);
        // The own account cannot be entered, while the staff account with id 5 can.
        QVERIFY(!me.canEnter);
        QVERIFY(userOf(team.users(), 5).canEnter);
        QVERIFY(!userOf(team.users(), 6).active());
        // A failed reload keeps the list and shows no error view.
        service.once("users_list", TestReply::dropped());
        awaitTask(team.loadTask());
        QCOMPARE(team.users().size(), 6);
        QVERIFY(!team.showError());
    }

    void blockAndActivate()
    {
        TeamController team;
        awaitTask(team.loadTask());
        // A copy of the row as it is now, active. It does not follow later reloads, which matters
        // for the calls below.
        const TeamMember omar = userOf(team.users(), 5);

        // Dismissed: nothing is sent.
        SheetHost::I().setScriptedAnswers({QVariant()});
        // An invalid QVariant as the answer means the sheet was dismissed. The question was still
        // asked once, but no status request followed.
        awaitTask(team.toggleTask(omar));
        QCOMPARE(service.count("users_status"), 0);
        QCOMPARE(asked().size(), 1);
        QCOMPARE(asked()[0].args.value("title").toString(), QString("Block this account?"));
        QCOMPARE(asked()[0].args.value("text").toString(), QString("Omar Nasser"));
        QCOMPARE(asked()[0].args.value("ok").toString(), QString("Block"));
        QVERIFY(asked()[0].args.value("danger").toBool());

        // Confirmed: blocked, saved, reloaded.
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(team.toggleTask(omar));
        QCOMPARE(service.last("users_status").json(), (QVariantMap{{"id", 5}, {"status", "blocked"}}));
        QCOMPARE(Toast::I().message(), QString("Saved"));
        QVERIFY(!userOf(team.users(), 5).active());

        // The blocked one is asked about activation, without the danger look.
        SheetHost::I().setScriptedAnswers({true});
        // The row is looked up again because `omar` still says active and would bring up the block
        // question instead.
        awaitTask(team.toggleTask(userOf(team.users(), 5)));
        QCOMPARE(asked()[0].args.value("title").toString(), QString("Activate this account?"));
        QVERIFY(!asked()[0].args.value("danger").toBool());
        QCOMPARE(service.last("users_status").json().value("status").toString(), QString("active"));
        QVERIFY(userOf(team.users(), 5).active());

        // A refusal shows a toast and reloads nothing.
        const int lists = service.count("users_list");
        // The account is active again at this point, so the old copy `omar` matches the list and
        // asks to block; the refusal then comes from the service after a confirmed question.
        service.once("users_status", TestReply::refusal("forbidden", 403));
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(team.toggleTask(omar));
        QCOMPARE(Toast::I().message(), ApiException::errorText("forbidden"));
        QCOMPARE(service.count("users_list"), lists);
    }

    void formResultReloads()
    {
        TeamController team;
        awaitTask(team.loadTask());
        const int lists = service.count("users_list");
        // The answers are used in order: the first form is dismissed, the second reports a save.
        // The list is fetched again after the second alone.
        SheetHost::I().setScriptedAnswers({QVariant(), true});
        // An empty member opens the form for a new account.
        awaitTask(team.formTask({}));
        QCOMPARE(service.count("users_list"), lists); // dismissed
        awaitTask(team.formTask(userOf(team.users(), 3)));
        QCOMPARE(service.count("users_list"), lists + 1);
        QCOMPARE(asked().size(), 2);
        QCOMPARE(asked()[0].name, QString("UserFormSheet"));
        QCOMPARE(asked()[1].args.value("member").value<TeamMember>().id, 3);
    }

    void photoOfOwnAccountRefreshesProfile()
    {
        // The file chooser is answered through this channel with the path of a freshly written
        // picture. The fake lives until the end of the test, and its answer is exchanged below.
        FakeChannel panels(Channels::FilePanels, [this](const QString &, const QVariant &) { return picture(2000, 1000); });
        TeamController team;
        awaitTask(team.loadTask());

        // Another account: uploaded with its id, no profile refresh.
        const int mes = service.count("auth_me");
        awaitTask(team.photoTask(userOf(team.users(), 3)));
        const RecordedRequest up = service.last("users_photo");
        QVERIFY(up.header("content-type").startsWith("multipart/form-data"));
        // The match includes the blank line before the value and the line end after it, so an id
        // such as 30 would not pass for 3.
        QVERIFY(up.body.contains("name=\"user_id\"\r\n\r\n3\r\n"));
        QVERIFY(up.body.contains("name=\"photo\""));
        QCOMPARE(Toast::I().message(), QString("Photo saved"));
        QVERIFY(!userOf(team.users(), 3).photoUrl.isEmpty());
        // The refresh for the own account runs in the background, so an unwanted one might not
        // have been sent yet. The round trip lets it show up before the count is compared.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("auth_me"), mes);

        // The own account: the profile follows in the background.
        awaitTask(team.photoTask(userOf(team.users(), 1)));
        // photoTask() finishes without waiting for the profile, so the session's photo is polled
        // for. It must then equal the one in the reloaded list.
        QTRY_VERIFY(!SessionService::I().photoUrl().isEmpty());
        QCOMPARE(SessionService::I().photoUrl(), userOf(team.users(), 1).photoUrl);

        // Nothing picked: nothing sent.
        panels.setAnswer([](const QString &, const QVariant &) { return QString(); });
        const int uploads = service.count("users_photo");
        awaitTask(team.photoTask(userOf(team.users(), 3)));
        QCOMPARE(service.count("users_photo"), uploads);
    }

    void enterStaffAccount()
    {
        TeamController team;
        awaitTask(team.loadTask());
        const TeamMember tech = userOf(team.users(), 2);
        // The first question is answered with no and the second with yes, so the first enterTask()
        // must leave the login count at 0.
        SheetHost::I().setScriptedAnswers({false, true});
        awaitTask(team.enterTask(tech));
        QCOMPARE(service.count("staff_login_as"), 0);
        QVERIFY(asked()[0].args.value("text").toString().startsWith("Open Demo Technician's account?"));
        awaitTask(team.enterTask(tech));
        QCOMPARE(service.last("staff_login_as").json().value("user_id").toInt(), 2);
        QVERIFY(SessionService::I().isActing());
        QCOMPARE(Toast::I().message(), QString("You are now in Demo Technician's account"));
        // The session outlives the test function, so the acting state is ended here instead of
        // being left to the next test.
        awaitTask(SessionService::I().backToOwner());
    }

    // --- permissions ---

    void permissionAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("matrix"); // role:key=value, sorted
        QTest::addColumn<QString>("scope");  // "-" for none
        // In the matrix a JSON true grants and nothing else does: the number 1 and the text "true"
        // both become false. The key list is looser and turns the number 3 into "3".
        QTest::newRow("exact true only")
            << QByteArray(R"({"success":true,"keys":["sales",3],"matrix":{"cashier":{"sales":true,"debts":1,"x":"true"},)"
                          R"("viewer":{"sales":true}},"repairs_scope":"view"})")
            << false << QStringList{"sales", "3"} << "cashier:debts=0 cashier:sales=1 cashier:x=0 viewer:sales=1" << "view";
        // A scope of the wrong type counts as no scope and the load still succeeds. Wrong shapes
        // in `keys` or in a role, as in the next rows, fail the whole load.
        QTest::newRow("scope not a text")
            << QByteArray(R"({"success":true,"keys":[],"matrix":{},"repairs_scope":2})") << false << QStringList{} << ""
            << "-";
        QTest::newRow("keys not a list")
            << QByteArray(R"({"success":true,"keys":{"a":1},"matrix":{}})") << true << QStringList{} << "" << "-";
        QTest::newRow("role not an object")
            << QByteArray(R"({"success":true,"keys":["a"],"matrix":{"cashier":[true]}})") << true << QStringList{} << ""
            << "-";
    }
    void permissionAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        QFETCH(QStringList, keys);
        QFETCH(QString, matrix);
        QFETCH(QString, scope);
        service.on("settings_permissions", TestReply::raw(answer, "application/json"));
        PermissionsController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.loaded(), !fails);
        QCOMPARE(c.error().isValid() && !c.error().isNull(), fails);
        // After a failed load the table has no values to compare, so the test ends with the loaded
        // and error checks.
        if (fails)
            return;
        QCOMPARE(c.keys(), keys);
        QStringList cells;
        const QVariantMap got = c.matrix().toJson();
        // QVariantMap iterates in key order, so the cells come out sorted by role and then by key,
        // as the expected text is written: debts, sales, x.
        for (auto r = got.begin(); r != got.end(); ++r) {
            const QVariantMap flags = r.value().toMap();
            for (auto k = flags.begin(); k != flags.end(); ++k)
                cells.append(r.key() + ':' + k.key() + '=' + (k.value().toBool() ? '1' : '0'));
        }
        QCOMPARE(cells.join(' '), matrix);
        QCOMPARE(c.hasScope() ? c.scope() : QString("-"), scope);
    }

    void permissionsEditAndSave()
    {
        PermissionsController c;
        awaitTask(c.loadTask());
        QVERIFY(c.loaded());
        QVERIFY(!c.dirty());
        QCOMPARE(c.keys().first(), QString("repairs_add"));
        QCOMPARE(c.keys().last(), QString("expenses")); // the answer's order
        QCOMPARE(c.scope(), QString("own"));

        // On and off again still counts as a change.
        c.setValue("technician", "sales", true);
        c.setValue("technician", "sales", false);
        QVERIFY(c.dirty());
        // A missing role is made with that key alone.
        c.setValue("viewer", "reports", true);
        QCOMPARE(c.matrix().toJson().value("viewer").toMap(), (QVariantMap{{"reports", true}}));
        QVERIFY(!c.value("ghost", "reports"));

        c.setValue("technician", "trading", true);
        c.chooseScope("all");
        // Counted just before the save, so that the increase below belongs to the save alone.
        const int mes = service.count("auth_me");
        QVERIFY(awaitTask(c.saveTask()));
        const QVariantMap sent = service.last("settings_permissions").json();
        QCOMPARE(sent.value("repairs_scope").toString(), QString("all"));
        QVERIFY(sent.value("matrix").toMap().contains("cashier")); // every role goes back
        QVERIFY(sent.value("matrix").toMap().value("technician").toMap().value("trading").toBool());
        QCOMPARE(sent.value("matrix").toMap().value("viewer").toMap(), (QVariantMap{{"reports", true}}));
        QVERIFY(!c.dirty());
        QCOMPARE(Toast::I().message(), QString("Saved"));
        // The profile was refreshed after the post.
        QCOMPARE(service.count("auth_me"), mes + 1);
        // The last request being the profile shows the order: post first, then refresh. The other
        // way round the session would keep the permissions from before the save.
        QCOMPARE(service.requests.last().endpoint, QString("auth_me"));

        // Choosing the scope already chosen is a change too.
        c.chooseScope("all");
        QVERIFY(c.dirty());
        // A failed refresh keeps the page dirty.
        service.once("auth_me", TestReply::refusal("server_error", 500));
        // The post itself is accepted here; the failing profile request alone makes saveTask()
        // return false.
        QVERIFY(!awaitTask(c.saveTask()));
        QVERIFY(c.dirty());
        // The busy state has to end on the failing path as well, or the page would stay locked
        // against another try.
        QVERIFY(!c.busy());
    }

    void permissionSaveBodyWithoutScope()
    {
        // Without a scope the `repairs_scope` key is missing from the body, not sent as null or
        // empty text.
        const QVariantMap m{{"cashier", QVariantMap{{"sales", true}}}};
        QCOMPARE(PermissionsController::saveBody(RoleMatrix::fromJson(m), std::nullopt), (QVariantMap{{"matrix", m}}));
        QCOMPARE(PermissionsController::saveBody(RoleMatrix::fromJson(m), QString("own")),
                 (QVariantMap{{"matrix", m}, {"repairs_scope", "own"}}));
        QVERIFY(PermissionsController::keyIcon("sales") != PermissionsController::keyIcon("debts"));
        // Keys without an icon of their own share one fallback, so a key the service adds later
        // still gets a picture.
        QCOMPARE(PermissionsController::keyIcon("unknown_one"), PermissionsController::keyIcon("another_one"));
    }

    // --- store ---

    void storeBody()
    {
        // Every text is trimmed. An empty currency is still sent, while a missing country leaves
        // its key out.
        QCOMPARE(StoreSettingsController::saveBody(" Shop ", " 1 ", " e ", " c ", " a ", "", std::nullopt),
                 (QVariantMap{{"name", "Shop"}, {"phone", "1"}, {"email", "e"}, {"city", "c"}, {"address", "a"}, {"currency", ""}}));
        QCOMPARE(StoreSettingsController::saveBody("S", "", "", "", "", "EUR", 44).value("country").toLongLong(), 44);
        // Ids are accepted as text and as floating-point numbers. What cannot be read gives 0,
        // which the form treats as no country.
        QCOMPARE(StoreSettingsController::countryId(QVariant("90")), 90);
        QCOMPARE(StoreSettingsController::countryId(QVariant(964.0)), 964);
        QCOMPARE(StoreSettingsController::countryId(QVariant("x")), 0);
        QCOMPARE(StoreSettingsController::countryId(QVariant()), 0);
        const auto items = StoreSettingsController::currencyItems({"USD", "EUR"}, "KWD");
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].value.toString(), QString("KWD")); // the chosen one first when missing
        // A currency already in the list is not added again, so EUR leaves two items, and an empty
        // choice adds nothing.
        QCOMPARE(StoreSettingsController::currencyItems({"USD", "EUR"}, "EUR").size(), 2);
        QCOMPARE(StoreSettingsController::currencyItems({"USD"}, "").size(), 1);
    }

    void storeLoadPickAndSave()
    {
        StoreSettingsController c;
        QSignalSpy reset(&c, &StoreSettingsController::fieldsReset);
        // Either request failing fails the load.
        service.once("lookup_countries", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        QVERIFY(!c.loaded());
        QVERIFY(c.error().isValid());
        // The store was requested even though the countries failed, and its good answer does not
        // make the page loaded.
        QCOMPARE(service.count("settings_get"), 1);

        awaitTask(c.loadTask());
        QVERIFY(c.loaded());
        // The signal fills the form's fields. One emission after two loads shows that the failed
        // load left the fields alone.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(reset.last().first().value<StoreProfile>().name, QString("Demo Repair Shop"));
        QCOMPARE(c.countryLabel(), QString::fromUtf8("🇺🇸  United States"));
        QCOMPARE(c.currency(), QString("USD"));
        QVERIFY(c.hasPublicPage());

        // The pickers: a country by id, a currency by code; a dismissal changes nothing.
        SheetHost::I().setScriptedAnswers({964, QVariant(), "IQD"});
        awaitTask(c.pickCountryTask());
        QCOMPARE(asked()[0].args.value("title").toString(), QString("Country"));
        // The sheet opens with the country the store had before the pick; the answer 964 is
        // applied afterwards.
        QCOMPARE(asked()[0].args.value("selected").toLongLong(), 1);
        QCOMPARE(asked()[0].args.value("options").toList().size(), 7);
        QCOMPARE(c.countryLabel(), QString::fromUtf8("🇮🇶  العراق"));
        awaitTask(c.pickCurrencyTask());
        // The second scripted answer is a dismissal, so USD stays until the third answer brings
        // IQD.
        QCOMPARE(c.currency(), QString("USD"));
        awaitTask(c.pickCurrencyTask());
        QCOMPARE(c.currency(), QString("IQD"));

        // Only the name is checked.
        QVERIFY(!awaitTask(c.saveTask("  ", "", "", "", "")));
        QCOMPARE(c.errors().keys(), QStringList{"name"});
        Quiet::roundTrip(service);
        QCOMPARE(service.count("settings_update"), 0);

        // Without a logo: a JSON post, the profile refreshed, the page reloaded.
        QVERIFY(awaitTask(c.saveTask(" Baghdad Fix ", "07700", "bad mail", "Baghdad", "Karrada")));
        // The country and currency come from the earlier picks, the other fields from the
        // arguments. "bad mail" goes through because the email is not checked here.
        const RecordedRequest post = service.last("settings_update");
        QVERIFY(post.header("content-type").startsWith("application/json"));
        QCOMPARE(post.json(), (QVariantMap{{"name", "Baghdad Fix"}, {"phone", "07700"}, {"email", "bad mail"},
                                           {"city", "Baghdad"}, {"address", "Karrada"}, {"currency", "IQD"},
                                           {"country", 964}}));
        QCOMPARE(SessionService::I().storeName(), QString("Baghdad Fix"));
        QCOMPARE(SessionService::I().currency(), QString("IQD"));
        // The reload after the save emits fieldsReset again, so the fields show the trimmed name
        // that the service returned.
        QCOMPARE(reset.last().first().value<StoreProfile>().name, QString("Baghdad Fix"));

        // With a logo: one multipart upload with the fields beside the file.
        FakeChannel panels(Channels::FilePanels, [this](const QString &, const QVariant &) { return picture(1600, 1200); });
        awaitTask(c.pickLogoTask());
        QVERIFY(c.pickedLogo().startsWith("data:image/jpeg;base64,"));
        // The prefix checked above is 23 characters long; what follows it is the base64 text of
        // the picture. The 1600x1200 original is reduced to 800x600, with its proportions kept.
        const QImage shrunk = QImage::fromData(QByteArray::fromBase64(c.pickedLogo().mid(23).toLatin1()));
        QCOMPARE(shrunk.size(), QSize(800, 600));
        QVERIFY(awaitTask(c.saveTask("Baghdad Fix", "", "", "", "")));
        const RecordedRequest up = service.last("settings_update");
        QVERIFY(up.header("content-type").startsWith("multipart/form-data"));
        QVERIFY(up.body.contains("name=\"logo\""));
        // In a multipart body the fields travel as text parts, so the country is compared as the
        // characters 964, not as a number.
        QVERIFY(up.body.contains("name=\"currency\"\r\n\r\nIQD\r\n"));
        QVERIFY(up.body.contains("name=\"country\"\r\n\r\n964\r\n"));
        // The picked picture is dropped after a complete save. Otherwise the next save would
        // upload it again.
        QVERIFY(c.pickedLogo().isEmpty());
        QVERIFY(!SessionService::I().logoUrl().isEmpty());
        QCOMPARE(c.store().logoUrl, SessionService::I().logoUrl());

        // A failed refresh keeps the picked logo for another try, and no reload happens.
        awaitTask(c.pickLogoTask());
        // Taken after the pick and before the save, so an unchanged count shows that the failed
        // save did not load the store again.
        const int gets = service.count("settings_get");
        service.once("auth_me", TestReply::refusal("server_error", 500));
        QVERIFY(!awaitTask(c.saveTask("Baghdad Fix", "", "", "", "")));
        QVERIFY(!c.pickedLogo().isEmpty());
        QCOMPARE(service.count("settings_get"), gets);
    }

    void storeWithoutCountrySendsNone()
    {
        // on() keeps answering, so the reload after the save gets this store too. Country 0 reads
        // as none: no label, and no `country` key in the body.
        service.on("settings_get", TestReply::ok({{"store", QVariantMap{{"name", "S"}, {"country", 0}}}}));
        StoreSettingsController c;
        awaitTask(c.loadTask());
        QVERIFY(c.loaded());
        QCOMPARE(c.countryLabel(), QString());
        QVERIFY(!c.hasPublicPage());
        QCOMPARE(c.currency(), QString());
        QVERIFY(awaitTask(c.saveTask("S", "", "", "", "")));
        const QVariantMap sent = service.last("settings_update").json();
        QVERIFY(!sent.contains("country"));
        QCOMPARE(sent.value("currency").toString(), QString(""));
    }

    // --- branches ---

    void branchBodies()
    {
        QVERIFY(!BranchesController::linkBody("   ").has_value());
        // Blanks around the code are trimmed and Arabic-Indic digits become ASCII ones, so ١٠٠٣ is
        // sent as 1003. The letters keep their case.
        QCOMPARE(*BranchesController::linkBody(QString::fromUtf8(" airp-١٠٠٣ ")),
                 (QVariantMap{{"action", "link"}, {"code", "airp-1003"}}));
        QCOMPARE(BranchRecord::fromJson({{"s_code", "1002"}}).unlinkBody(), (QVariantMap{{"action", "unlink"}, {"s_code", 1002}}));
        QCOMPARE(BranchRecord::fromJson({{"current", "1"}}).unlinkQuestion(), QString("branches.sure_leave"));
        QCOMPARE(BranchRecord::fromJson({{"current", false}}).unlinkQuestion(), QString("branches.sure_unlink"));
        // An entry that is not a map is skipped, so two entries give one row.
        const QVariantList rows = BranchRows::rows({QVariantMap{{"s_code", 7}, {"name", "A"}, {"current", 1}}, "junk"});
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].value<BranchRecord>().current);
    }

    void branchActions()
    {
        BranchesController c;
        // Counts how often the link field is told to empty itself, which is tied to a code having
        // been sent and not to its being accepted.
        QSignalSpy emptied(&c, &BranchesController::linkSent);
        awaitTask(c.loadTask());
        QCOMPARE(c.code(), QString("DEMO-1001"));
        QCOMPARE(c.branches().size(), 2);

        // A blank code sends nothing and keeps the field.
        QVERIFY(!awaitTask(c.linkTask("  ")));
        QCOMPARE(emptied.size(), 0);

        // A wrong code: the toast, the field emptied all the same.
        QVERIFY(awaitTask(c.linkTask("NOPE-0000")));
        // linkTask() returned true although the service refused the code: its result says that a
        // code was sent, and the toast carries the refusal.
        QCOMPARE(Toast::I().message(), ApiException::errorText("invalid_code"));
        QCOMPARE(emptied.size(), 1);
        QCOMPARE(c.branches().size(), 2);

        // Linked by the demo code: the answer replaces the list, the profile follows.
        QVERIFY(awaitTask(c.linkTask(QString::fromUtf8("AIRP-١٠٠٣"))));
        QCOMPARE(service.last("branches").json(), (QVariantMap{{"action", "link"}, {"code", "AIRP-1003"}}));
        QCOMPARE(Toast::I().message(), QString("Branch linked"));
        QCOMPARE(c.branches().size(), 3);
        // linkTask() does not wait for the profile, so the session's branch list is polled for.
        // The page's own list is already complete from the answer.
        QTRY_COMPARE(SessionService::I().branches().size(), 3);
        QVERIFY(!c.busy());

        // Renewed: the new code without a reload and without a toast.
        Toast::I().reset();
        // requestsTo() takes in reads and posts alike, so a rise of exactly one below leaves no
        // room for a reload after the new code.
        const int gets = service.requestsTo("branches").size();
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.regenTask());
        QCOMPARE(asked()[0].args.value("text").toString(), QString("Make a new code? The old one stops working."));
        QCOMPARE(asked()[0].args.value("ok").toString(), QString("OK"));
        QCOMPARE(service.requestsTo("branches").size(), gets + 1);
        QVERIFY(c.code() != QString("DEMO-1001"));
        QVERIFY(!c.code().isEmpty());
        QCOMPARE(Toast::I().message(), QString());

        // Unlinking another branch asks its own question; a dismissal sends nothing.
        const BranchRecord airport = c.branches().last().value<BranchRecord>();
        SheetHost::I().setScriptedAnswers({QVariant(), true});
        awaitTask(c.unlinkTask(airport));
        // Still the count from the renewal: the dismissed question added no request.
        QCOMPARE(service.requestsTo("branches").size(), gets + 1);
        awaitTask(c.unlinkTask(airport));
        QCOMPARE(asked()[1].args.value("text").toString(),
                 QString("Unlink this branch? Its account and data stay as they are, and it gets a new code."));
        QVERIFY(asked()[1].args.value("danger").toBool());
        // The code is that of the last row, the branch linked earlier in this test, so both lists
        // go back to two entries.
        QCOMPARE(service.last("branches").json(), (QVariantMap{{"action", "unlink"}, {"s_code", 1003}}));
        QCOMPARE(Toast::I().message(), QString("Unlinked"));
        QCOMPARE(c.branches().size(), 2);
        QTRY_COMPARE(SessionService::I().branches().size(), 2);

        // The current account leaving is asked the other question.
        SheetHost::I().setScriptedAnswers({false});
        awaitTask(c.unlinkTask(c.branches().first().value<BranchRecord>()));
        QCOMPARE(asked()[0].args.value("text").toString(), QString("Take this account out of the branch group?"));
    }

    void switcherFromSessionBranches()
    {
        SessionService::I().setClearDelay(0);
        // Dismissed, then the current branch tapped: nothing happens.
        SheetHost::I().setScriptedAnswers({QVariant(), QVariantMap{{"switch", QVariant::fromValue(BranchRecord::fromJson(SessionService::I().branches().first().toMap()))}}});
        // The two calls use the two scripted answers in order. A chosen branch comes back as a map
        // with the record under "switch"; one marked as current is ignored like a dismissal.
        awaitTask(showBranchSwitcher());
        awaitTask(showBranchSwitcher());
        QCOMPARE(asked().size(), 2);
        QCOMPARE(asked()[0].name, QString("BranchSwitcherSheet"));
        Quiet::roundTrip(service);
        QCOMPARE(service.count("branches"), 0);

        // The other branch: switched, the toast names the branch tapped.
        BranchRecord harbour = BranchRecord::fromJson(SessionService::I().branches().last().toMap());
        // The name is changed in this copy alone, so the toast shows whether it uses the tapped
        // record or the session's list. The request carries just the s_code.
        harbour.name = "Harbour as tapped";
        SheetHost::I().setScriptedAnswers({QVariantMap{{"switch", QVariant::fromValue(harbour)}}});
        awaitTask(showBranchSwitcher());
        QCOMPARE(service.last("branches").json(), (QVariantMap{{"action", "switch"}, {"s_code", 1002}}));
        QCOMPARE(Toast::I().message(), QString("Switched to Harbour as tapped"));
        // The switch also renewed the session's branch list: its last entry is now the current
        // one.
        QVERIFY(SessionService::I().branches().last().toMap().value("current").toBool());

        // A refused switch: the toast, the session as it was.
        awaitTask(switchBranch(BranchRecord::fromJson({{"s_code", 4242}, {"name", "Nowhere"}})));
        // No branch has this code, so the service refuses, and the branch switched to above must
        // stay the current one.
        QCOMPARE(Toast::I().message(), ApiException::errorText("invalid_id"));
        QVERIFY(SessionService::I().branches().last().toMap().value("current").toBool());
        // Back where the other tests expect the demo.
        awaitTask(switchBranch(BranchRecord::fromJson(SessionService::I().branches().first().toMap())));
    }
};

QTEST_MAIN(TestTeamPages)
#include "tst_team_pages.moc"
