// The repair form's controller against the loopback service: lookups shared and memoised,
// quick adds, the step checks and moves, service codes that send the form to a step, both
// bodies, the save's guards and tail, the customer search, the device cascade, the draft's
// life, and the leave rule.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/initial.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/intake/quick_name.h"
#include "features/repairs/intake/repair_form_controller.h"
#include "features/repairs/intake/repair_form_view.h"
#include "domain/repairs/repair_lookups.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Builds the session profile that decides what the form shows and sends. The defaults are an admin
// of store 1001 with the categories permission and a 30-day warranty; a test that needs another
// role, permission or branch saves its own profile over the one from init(). The 30 days come back
// as warranty_days in bodies().
QVariantMap repairFormProfile(const QString &role = QStringLiteral("admin"), bool warranty = true, QVariantMap perms = {{"categories", true}},
                    int store = 1001)
{
    return {{"user", QVariantMap{{"id", 7}, {"name", "U"}, {"role", role}}},
            {"store", QVariantMap{{"s_code", store}, {"currency", "USD"}}},
            {"permissions", perms},
            {"warranty", QVariantMap{{"on", warranty}, {"days", 30}}}};
}

// The ids match the demo data: device 1 has four brands, 11 and 12 among them, so picking it
// leaves the brand open. Device 4 below has the single brand 41, which the form picks by itself.
// Tests choose between the two for that difference.
const QVariantMap kPhone{{"d_id", 1}, {"d_name", "Phone"}, {"icon_url", ""}};
const QVariantMap kWatch{{"d_id", 4}, {"d_name", "Smart watch"}, {"icon_url", ""}};
// A customer with the c_ keys of a search row, which is what pickClient() and the draft's "client"
// take. A ticket's own customer comes with id, name and phone instead, so the two shapes are not
// interchangeable in these tests.
const QVariantMap kOmar{{"c_id", 501}, {"c_name", "Omar Haddad"}, {"c_phone", "+1 555 1037"}, {"c_address", ""}};

// A page the form closes itself from (registered as AppNav would register it).
struct FakePage
{
    // The close callback may already have destroyed the page when this struct goes out of scope.
    // The QPointer is null by then, and deleting null does nothing.
    QPointer<QObject> item = new QObject;
    // The optional separates "not closed yet" from "closed with an empty result", which a bare
    // QVariant could not. It is shared so that the registered callback holds its own reference to
    // it.
    std::shared_ptr<std::optional<QVariant>> closedWith = std::make_shared<std::optional<QVariant>>();
    int closable = 0;
    FakePage()
    {
        // The callback gets copies of the shared result and the raw page pointer rather than this,
        // so it does not depend on the address of the struct.
        auto sink = closedWith;
        QObject *raw = item.data();
        closable = AppNav::registerClosable(raw, [sink, raw](QVariant r) {
            *sink = r;
            // The form is a child of the page and is still running when it closes it. An immediate
            // delete would destroy the controller in the middle of its own call, so the deletion
            // waits for the event loop.
            raw->deleteLater();
        });
    }
    ~FakePage()
    {
        // The callback holds a raw pointer to the page, so it is taken out of AppNav before the
        // page is deleted.
        AppNav::unregisterClosable(closable);
        delete item.data();
    }
};
} // namespace

// Runs the controller without any QML, against one loopback service shared by the tests. Qt Test
// calls init() and cleanup() around each test function and each data row, so every row starts with
// the demo answers, empty request counts, an admin session and no draft. Tests script the
// service's and the dialogs' answers first, then drive the form and read its state or the recorded
// requests.
class TestRepairForm : public QObject
{
    Q_OBJECT

    TestService service;
    // The toast host for the whole run; as a member it outlives the test functions that show
    // messages.
    QObject toastOverlay;
    // The forms opened by the current test. Some are deleted by their page or by the test itself,
    // which turns their entry null, so cleanup() can delete whatever is left without a double
    // delete.
    QList<QPointer<RepairFormController>> opened;

    // A started form on a page; waits until it is ready.
    QPointer<RepairFormController> open(const QVariantMap &args = {}, QObject *page = nullptr)
    {
        auto *c = new RepairFormController(args, page ? page : this);
        // Listed before it starts, so cleanup() removes the form even when the wait below fails.
        opened.append(c);
        c->setPage(page);
        c->start();
        // QTRY_VERIFY returns without a value when it fails, which would not compile in a function
        // that returns a pointer, so it sits in a lambda. A failure leaves only the lambda, and
        // the caller still gets the form. A load error ends the wait too, so a test that relies on
        // a loaded form has to check ready().
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->ready() || c->loadError(), 5000); }();
        return c;
    }

    // Picks the device, waits for its brands, then picks the one with this id, whose models load
    // as part of that pick. A brand id the device does not have picks nothing and reports nothing.
    static void pick(RepairFormController &c, const QVariantMap &device, qint64 brandId)
    {
        awaitTask(c.pickDevice(RepairDevice::fromJson(device)));
        for (const RepairBrand &b : c.brands())
            if (b.id == brandId)
                awaitTask(c.pickBrand(b));
    }

    // Whether "/repairs/detail" was opened for that ticket (on the root: no shell here).
    static bool detailOpened(qint64 id)
    {
        // Arguments that are not a number convert to 0, so asking for id 0 also matches a detail
        // page opened without a usable id. createWithoutIdOpensNothing() relies on that.
        for (const NavEntry &e : NavState::I().stack(NavState::Stack::Root))
            if (e.name == "/repairs/detail" && e.args.toLongLong() == id)
                return true;
        return false;
    }

    // The least that passes the checks of steps 0 and 1; steps 2 and 3 accept empty fields. No
    // model is picked, which is why a create built from this sends model 0.
    static void fillValid(RepairFormController &c)
    {
        c.pickClient(kOmar);
        pick(c, kPhone, 11);
    }

private slots:
    void initTestCase()
    {
        // The order matters: storage is ready before a session or draft is saved, and the service
        // is started before its base address is read and handed to AppConfig.
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        NavState::I().setShellWait(5, 2);
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        // Scripts left by the previous test go first, then the demo answers are installed. The
        // recorded requests are cleared last, so the counts in a test start from zero.
        service.clearScripts();
        DemoData::install(service, 40);
        service.requests.clear();
        // The session is saved before the draft is removed further down, because drafts belong to
        // a branch: the removal has to run as store 1001, where the tests write theirs.
        awaitTask(SessionService::I().save(repairFormProfile()));
        Scoped::clear();
        NavState::I().resetForTests();
        // Set again here because resetForTests() has just run.
        NavState::I().setShellWait(5, 2);
        SheetHost::I().setScriptedAnswers({});
        awaitTask(AppStorage::removeDraft(RepairFormController::draftName()));
        Clock::reset();
        Toast::I().reset();
    }

    void cleanup()
    {
        // Runs after a failed test as well, so a form with pending timers or requests does not
        // reach into the next one.
        for (const QPointer<RepairFormController> &c : std::as_const(opened))
            delete c.data();
        opened.clear();
        SheetHost::I().setPresenter(nullptr);
    }

    // --- lookups ---------------------------------------------------------------------------

    void lookupsLoadedOnceAndMemoised()
    {
        auto a = open();
        auto b = open();
        QVERIFY(a->ready() && b->ready());
        QCOMPARE(service.count("lookup_repair_form"), 1); // two openings, one request
        RepairLookups &l = *RepairLookups::I();
        QCOMPARE(l.devices().size(), 5);
        QCOMPARE(l.callingCode(), QString("+1"));
        QVERIFY(!l.show("plate")); // switched off
        QVERIFY(l.show("serial")); // missing key: shown

        // Brands are remembered per device and models per brand. Each list is asked for twice
        // here, yet the counts below stay at one request.
        QCOMPARE(awaitTask(l.brands(1)).size(), 4);
        QCOMPARE(awaitTask(l.brands(1)).size(), 4);
        QCOMPARE(awaitTask(l.models(11)).size(), 18);
        awaitTask(l.models(11));
        QCOMPARE(service.count("lookup_brands"), 1);
        QCOMPARE(service.count("lookup_models"), 1);

        // A forced reload keeps the memos; a failed brands request keeps nothing.
        awaitTask(l.ensure(true));
        awaitTask(l.brands(1));
        QCOMPARE(service.count("lookup_brands"), 1);
        // A once() answer serves a single request and the standing demo answer takes over again,
        // so the second call for device 2 succeeds.
        service.once("lookup_brands", TestReply::refusal("server_error", 500));
        QCOMPARE(awaitThrows<ApiException>(l.brands(2)).code, QString("server_error"));
        QCOMPARE(awaitTask(l.brands(2)).size(), 2);
        // One request for device 1, one refused for device 2 and one repeated for it, which makes
        // three. Had the failure been remembered as an empty list, the count would have stopped at
        // two.
        QCOMPARE(service.count("lookup_brands"), 3);
    }

    void quickAddsReuseAMatchingEntry()
    {
        RepairLookups &l = *RepairLookups::I();
        awaitTask(l.ensure());
        // Created after ensure(), so the signal of the first load is not counted in the total of 2
        // at the end.
        QSignalSpy changed(&l, &RepairLookups::dataChanged);

        // Existing entries, typed with blanks and another case: no request.
        QCOMPARE(awaitTask(l.addBrand(1, " apple ")).id, qint64(11));
        // Matching a typed name needs the list it may already be in, so this call loads the models
        // of brand 12. With brand 11 further down that gives the two lookup_models requests
        // counted at the end.
        QCOMPARE(awaitTask(l.addModel(1, 12, "GALAXY s22")).id, qint64(1201));
        QCOMPARE(awaitTask(l.addDevice("  phone")).id, qint64(1));
        QCOMPARE(awaitTask(l.addListItem("fault", "battery ")), QString("Battery"));
        // Checking that the sum is 0 covers both endpoints: neither the catalogue nor the store's
        // lists were written to.
        QCOMPARE(service.count("categories_save") + service.count("store_lists"), 0);

        // New ones: posted, kept at the end of their lists at once.
        const RepairDevice dev = awaitTask(l.addDevice("Drone"));
        // The whole body is compared, so an additional key would fail as well as a missing one.
        QCOMPARE(service.last("categories_save").json(), (QVariantMap{{"type", "device"}, {"name", "Drone"}, {"status", "public"}}));
        QCOMPARE(l.devices().last(), dev);
        QCOMPARE(dev.iconUrl, QString(""));
        const RepairBrand brand = awaitTask(l.addBrand(1, "OnePlus"));
        QCOMPARE(service.last("categories_save").json().value("device").toInt(), 1);
        // The new brand is read from the remembered list of device 1; lookup_brands stays at one
        // request, as checked below.
        QCOMPARE(awaitTask(l.brands(1)).last(), brand);
        awaitTask(l.addModel(1, 11, "iPhone 99"));
        QCOMPARE(service.last("categories_save").json().value("brand").toInt(), 11);
        QCOMPARE(awaitTask(l.addListItem("accessory", "Stylus")), QString("Stylus"));
        QCOMPARE(service.last("store_lists").json(), (QVariantMap{{"action", "add"}, {"list", "accessory"}, {"name", "Stylus"}}));
        QCOMPARE(l.accessories().last().name, QString("Stylus"));
        // Adding the brand and the model emits nothing, since these belong to the per-device and
        // per-brand lists.
        QCOMPARE(changed.count(), 2); // devices and accessories replaced
        QCOMPARE(service.count("lookup_brands"), 1);
        QCOMPARE(service.count("lookup_models"), 2);
    }

    void whoMayAdd_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("categories");
        QTest::addColumn<bool>("catalog");
        QTest::addColumn<bool>("lists");
        // In these rows the catalogue follows the categories permission whatever the role, so an
        // owner without it is refused and a cashier with it is allowed. The store's lists follow
        // the role: the admin may add to them even without the permission.
        QTest::newRow("owner") << "admin" << true << true << true;
        QTest::newRow("owner without categories") << "admin" << false << false << true;
        QTest::newRow("cashier") << "cashier" << true << true << false;
        QTest::newRow("technician") << "technician" << true << false << false;
    }
    void whoMayAdd()
    {
        QFETCH(QString, role);
        QFETCH(bool, categories);
        awaitTask(SessionService::I().save(repairFormProfile(role, true, {{"categories", categories}})));
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(RepairLookups::canCatalog(), "catalog");
        QTEST(RepairLookups::canLists(), "lists");
    }

    // --- steps -------------------------------------------------------------------------------

    void stepChecks_data()
    {
        // The texts are keyed by the names setText() takes. The expected errors are compared as an
        // ordered list, so a row with two of them names them alphabetically, the order in which
        // the form returns its keys.
        QTest::addColumn<int>("step");
        QTest::addColumn<QVariantMap>("texts");
        QTest::addColumn<bool>("newClient");
        QTest::addColumn<QStringList>("errors");
        // The phone is measured after trimming: " 1234 " has six characters but counts as four,
        // one short of the minimum of five that the next row meets.
        QTest::newRow("new client, phone of 4") << 0 << QVariantMap{{"clientName", "Ann"}, {"clientPhone", " 1234 "}} << true
                                                << QStringList{"client_phone"};
        QTest::newRow("new client, phone of 5") << 0 << QVariantMap{{"clientName", "Ann"}, {"clientPhone", "12345"}} << true
                                                << QStringList{};
        QTest::newRow("new client, blank name") << 0 << QVariantMap{{"clientName", "  "}, {"clientPhone", "12345"}} << true
                                                << QStringList{"client_name"};
        QTest::newRow("no customer picked") << 0 << QVariantMap{} << false << QStringList{"client"};
        QTest::newRow("no device, no brand") << 1 << QVariantMap{} << false << QStringList{"brand", "device"};
        QTest::newRow("problem has no checks") << 2 << QVariantMap{} << false << QStringList{};
        // Paid is compared with the total only when a total was typed, so 50 against an empty
        // total passes.
        QTest::newRow("paid 50, no total") << 3 << QVariantMap{{"paid", "50"}} << false << QStringList{};
        QTest::newRow("paid over total") << 3 << QVariantMap{{"total", "100"}, {"paid", "150"}} << false << QStringList{"paid"};
        // The comma is read as a decimal mark, so "99,5" equals the 99.5 paid. Paying exactly the
        // total is allowed.
        QTest::newRow("paid with a comma") << 3 << QVariantMap{{"total", "99,5"}, {"paid", "99.5"}} << false << QStringList{};
        QTest::newRow("total beyond the largest amount") << 3 << QVariantMap{{"total", "99999999999999999999"}} << false
                                                         << QStringList{"total"};
        // One cent over the limit of 1000000000000. The 5 paid raises no error because the total
        // is empty, so cost is the single key.
        QTest::newRow("cost beyond the largest amount") << 3 << QVariantMap{{"cost", "1000000000000.01"}, {"paid", "5"}}
                                                        << false << QStringList{"cost"};
        // The limit itself is still accepted.
        QTest::newRow("the largest amount") << 3 << QVariantMap{{"total", "1000000000000"}} << false << QStringList{};
    }
    void stepChecks()
    {
        QFETCH(int, step);
        QFETCH(QVariantMap, texts);
        QFETCH(bool, newClient);
        QFETCH(QStringList, errors);
        auto c = open();
        c->setNewClient(newClient);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            c->setText(it.key(), it.value().toString());
        // validate() returns true exactly when it leaves no error behind, and the keys name the
        // fields that failed.
        QCOMPARE(c->validate(step), errors.isEmpty());
        QCOMPARE(c->errors().keys(), errors);
        if (errors.contains("client_phone")) {
            QCOMPARE(c->errors().value("client_phone"), QString("Enter a valid phone number"));
            c->setText("clientPhone", "123456"); // typing removes its message
            QVERIFY(c->errors().isEmpty());
        }
    }

    void movesAndWhereGoToStops()
    {
        auto c = open();
        QVERIFY(!c->back()); // step 0: nothing
        // goTo() checks the steps on its way forward and stops at the first that fails, instead of
        // jumping to the step asked for.
        c->goTo(3);          // nothing picked: stays with the client message
        QCOMPARE(c->step(), 0);
        QCOMPARE(c->errors().value("client"), QString("Choose a customer or add a new one"));
        c->pickClient(kOmar);
        QVERIFY(c->errors().isEmpty());
        c->goTo(3); // stops on the device step, both messages shown
        QCOMPARE(c->step(), 1);
        // forward() tells the direction of the last move. It is still true here although the move
        // ended early at step 1, and it turns false once the form goes back.
        QVERIFY(c->forward());
        QCOMPARE(c->errors().keys(), (QStringList{"brand", "device"}));
        awaitTask(c->pickDevice(RepairDevice::fromJson(kPhone))); // several brands: none picked
        // Picking the device takes away only its own message; the one about the brand stays until
        // a brand is picked.
        QCOMPARE(c->errors().keys(), QStringList{"brand"});
        pick(*c, kPhone, 12);
        c->goTo(3);
        QCOMPARE(c->step(), 3);
        c->goTo(0); // back: no checks
        QCOMPARE(c->step(), 0);
        QVERIFY(!c->forward());
        // next() moves a single step after checking the current one, which passes here because the
        // customer is still picked.
        c->next();
        QCOMPARE(c->step(), 1);
        QVERIFY(c->back());
        QCOMPARE(c->step(), 0);

        // next on the last step with a step-0 rule failing goes back to step 0.
        c->goTo(3);
        // Switching to a new customer on the last step makes step 0 invalid after it had passed,
        // because the name and phone are blank. The save therefore has to check earlier steps
        // again, not just the one on screen.
        c->setNewClient(true);
        c->next();
        QCOMPARE(c->step(), 0);
        QCOMPARE(c->errors().keys(), (QStringList{"client_name", "client_phone"}));
        QCOMPARE(service.count("repairs_add"), 0);
    }

    // --- the body ----------------------------------------------------------------------------

    void bodies_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("warranty");
        QTest::newRow("create, warranty on") << false << true;
        QTest::newRow("create, warranty off") << false << false;
        QTest::newRow("edit, warranty on") << true << true;
    }
    void bodies()
    {
        QFETCH(bool, edit);
        QFETCH(bool, warranty);
        awaitTask(SessionService::I().save(repairFormProfile("admin", warranty)));
        // The ticket as an edit receives it: the customer and the technician are nested maps,
        // while the device, brand and model are bare ids that the form resolves through the
        // lookups.
        const QVariantMap ticket{{"client", QVariantMap{{"id", 501}, {"name", "Omar Haddad"}, {"phone", "1"}}},
                                 {"device_id", 1}, {"brand_id", 11}, {"model_id", 1101}, {"problem", "Screen"},
                                 {"total", 120}, {"paid", 20}, {"due_at", "2025-06-05 18:00"}, {"status", "progress"},
                                 {"technician", QVariantMap{{"id", 12}}}, {"warranty_days", 90}};
        auto c = open(edit ? QVariantMap{{"id", 1040}, {"repair", ticket}} : QVariantMap{});
        if (edit) {
            // The form counts as ready before the ticket's brand and model have been resolved.
            // Saving before the model is back would not test the body of a fully loaded ticket.
            QTRY_VERIFY(c->model().has_value()); // the ticket's brand and model come back
        } else {
            fillValid(*c);
            c->setText("problem", "  Cracked screen ");
        }
        // Both fields get Arabic-Indic digits on purpose. The serial goes out as Latin "356",
        // while the password has to reach the service exactly as it was typed.
        c->setText("pass", "١٢٣٤");
        c->setText("serial", "٣٥٦");
        c->setText("total", "99,5");
        // With the comma taken as a decimal mark this text has two of them, so it does not parse
        // and counts as 0. That also keeps it under the total of 99.5, and the paid check passes.
        c->setText("paid", "1,000.50");
        c->setText("cost", "10.555");
        c->toggleExtra("Case");
        c->setWarrantyOfValue(1003);
        awaitTask(c->save());
        const RecordedRequest r = service.last(edit ? "repairs_edit" : "repairs_add");
        const QVariantMap b = r.json();
        // A create carries a request id and no ticket id, an edit the other way round, so the two
        // bodies can be told apart by either key.
        QCOMPARE(b.contains("request_id"), !edit);
        QCOMPARE(b.contains("id"), edit);
        if (edit) {
            QCOMPARE(b.value("id").toInt(), 1040);
            QCOMPARE(b.value("model").toInt(), 1101);
            QCOMPARE(b.value("technician").toInt(), 12);
            QCOMPARE(b.value("status").toString(), QString("progress"));
            QCOMPARE(b.value("due_at").toString(), QString("2025-06-05 18:00"));
        } else {
            QVERIFY(QRegularExpression("^[0-9a-f]{12}$").match(b.value("request_id").toString()).hasMatch());
            // Nothing picked is sent as 0 rather than left out, for the model and for the
            // technician alike.
            QCOMPARE(b.value("model").toInt(), 0);
            QCOMPARE(b.value("technician").toInt(), 0);
            QCOMPARE(b.value("problem").toString(), QString("Cracked screen"));
        }
        QCOMPARE(b.value("client").toInt(), 501);
        // A picked customer goes out by id alone; name and phone are sent only for a new one, as
        // newClientBody() checks.
        QVERIFY(!b.contains("client_name"));
        QCOMPARE(b.value("device").toInt(), 1);
        QCOMPARE(b.value("brand").toInt(), 11);
        QCOMPARE(b.value("pass").toString(), QString("١٢٣٤")); // digits of a password stay as typed
        QCOMPARE(b.value("serial").toString(), QString("356"));
        QCOMPARE(b.value("total").toDouble(), 99.5);
        QCOMPARE(b.value("paid").toDouble(), 0.0); // "1,000.50" is not a number
        // 10.555 becomes 10.56: the half cent is rounded up, not cut off.
        QCOMPARE(b.value("cost").toDouble(), 10.56); // typed money goes out in cents
        QCOMPARE(b.value("extras").toList(), QVariantList{"Case"});
        QCOMPARE(b.value("pay_method").toString(), QString("cash"));
        // With the store's warranty off the key is missing altogether, not sent as 0.
        QCOMPARE(b.contains("warranty_days"), warranty);
        // An edit keeps the 90 days its ticket was saved with, although the store's default in the
        // session is 30. A create takes the 30.
        if (warranty)
            QCOMPARE(b.value("warranty_days").toInt(), edit ? 90 : 30);
        // The earlier repair claimed under warranty is sent in all three rows, also when the
        // store's warranty is off.
        QCOMPARE(b.value("warranty_of").toInt(), 1003);
    }

    void newClientBody()
    {
        auto c = open();
        c->setNewClient(true);
        c->setText("clientName", " Ann Lee ");
        c->setText("clientPhone", "+1 555 0000");
        // The watch's only brand is already picked when pick() reaches its loop; picking brand 41
        // again must leave it picked for the save to pass the device step.
        pick(*c, kWatch, 41);
        awaitTask(c->save());
        const QVariantMap b = service.last("repairs_add").json();
        // The name is trimmed before it is sent: " Ann Lee " arrives as "Ann Lee".
        QCOMPARE(b.value("client_name").toString(), QString("Ann Lee"));
        QCOMPARE(b.value("client_address").toString(), QString());
        // The customer id and the typed customer exclude each other, so a new customer's body must
        // not hold the key.
        QVERIFY(!b.contains("client"));
    }

    // --- the save ----------------------------------------------------------------------------

    void serviceCodesSendTheFormToAStep_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("step");
        // The step is where the rejected field lives: the customer on 0, the model on 1, the
        // technician on 3. A code that names no field leaves the form where it was, which is step
        // 3 in this test.
        QTest::newRow("client") << "client_not_found" << 0;
        QTest::newRow("model") << "model_not_found" << 1;
        QTest::newRow("technician") << "technician_not_found" << 3;
        QTest::newRow("other") << "server_error" << 3;
    }
    void serviceCodesSendTheFormToAStep()
    {
        QFETCH(QString, code);
        QFETCH(int, step);
        auto c = open();
        fillValid(*c);
        c->goTo(3);
        // Read before the first save, so the comparison at the end shows that a refusal does not
        // replace it. With the same id, the service can recognise a repeated create as one and the
        // same.
        const QString requestId = c->requestId();
        // A standing answer this time, so the retry is refused as well.
        service.on("repairs_add", TestReply::refusal(code, 422));
        // save() handles the refusal itself: the task ends normally and the outcome shows in the
        // step and the toast. An exception that escaped would fail the test here.
        awaitTask(c->save());
        QCOMPARE(c->step(), step);
        QVERIFY(!c->saving());
        QCOMPARE(Toast::I().message(), ApiException::errorText(code));
        if (code == "model_not_found")
            QCOMPARE(Toast::I().message(), QString("Model not found"));
        // A retry carries the same request id.
        awaitTask(c->save());
        // Both saves reached the service, so the first refusal did not leave the form locked as
        // saving.
        QCOMPARE(service.count("repairs_add"), 2);
        QCOMPARE(service.last("repairs_add").json().value("request_id").toString(), requestId);
    }

    void saveGuardsAndTailWithThePageGone()
    {
        FakePage page;
        // A pointer of its own to the page, to see it disappear and with it the form, which is its
        // child.
        QPointer<QObject> pageItem = page.item.data();
        QPointer<RepairFormController> c = open({}, pageItem);
        fillValid(*c);
        c->setText("problem", "Cracked");
        // Stored at once instead of after the usual delay. The test waits until the draft exists,
        // as otherwise its absence after the save would prove nothing.
        c->saveDraftNow();
        QTRY_VERIFY(AppStorage::draft(RepairFormController::draftName()).has_value());
        // The 150 ms keep the create under way long enough for the second press and the direct
        // save() call to arrive during it.
        service.once("repairs_add", TestReply::ok({{"r_id", 777}, {"track", "MV-777"}}).after(150));
        c->goTo(3);
        c->next();
        QTRY_VERIFY(c->saving());
        c->next(); // a second press while the first runs
        // A save() during a running one sends nothing of its own; the count of 1 at the end covers
        // this call and the second press.
        awaitTask(c->save());
        QTRY_VERIFY(page.closedWith->has_value());
        // The first star goes through the shared pointer and the second through the optional. The
        // page is closed with the new ticket's id as its result.
        QCOMPARE(**page.closedWith, QVariant(qint64(777)));
        QCOMPARE(Toast::I().message(), QString("Repair #MV-777 saved"));
        QTRY_VERIFY(pageItem.isNull()); // the page went, and the form with it
        QVERIFY(c.isNull());
        // The draft is removed even though the page and the form are already gone; otherwise the
        // next new repair would restore a ticket that was saved.
        QVERIFY(!AppStorage::draft(RepairFormController::draftName()).has_value());
        // 380 ms later the new ticket opens (on the root navigator here: no shell).
        QTRY_VERIFY_WITH_TIMEOUT(detailOpened(777), 3000);
        QCOMPARE(service.count("repairs_add"), 1);
    }

    void createWithoutIdOpensNothing()
    {
        FakePage page;
        auto c = open({}, page.item.data());
        fillValid(*c);
        c->goTo(3);
        // The answer has no r_id, so the id counts as 0. The save still succeeds and closes the
        // page, but there is no ticket to open.
        service.once("repairs_add", TestReply::ok({{"track", "X"}}));
        awaitTask(c->save());
        QTRY_VERIFY(page.closedWith->has_value());
        QCOMPARE(**page.closedWith, QVariant(qint64(0)));
        // Waits past the delay after which the detail page would open. Checking straight away
        // would pass whether or not it was going to be opened.
        QVERIFY(Quiet::pastTimers(RepairFormController::kDetailDelayMs + 50));
        QVERIFY(!detailOpened(0));
    }

    // --- client ------------------------------------------------------------------------------

    void newestSearchWins()
    {
        auto c = open();
        // The answer repeats the search text as the customer's name, so a result shows which
        // search it belongs to.
        service.on("customers_search", [](const RecordedRequest &r) {
            return TestReply::ok({{"data", QVariantList{QVariantMap{{"c_id", 9}, {"c_name", r.query.value("q")}}}}});
        });
        // The single answer goes before the standing one, so the first search gets Omar after 400
        // ms and the next is answered at once.
        service.once("customers_search", TestReply::ok({{"data", QVariantList{kOmar}}}).after(400));
        c->onClientQuery("om");
        QVERIFY(c->searching());
        // The first request has to be out before the next text is typed. Otherwise the newer text
        // could replace it before it is sent, and the slow answer would go to "layla".
        QTRY_COMPARE(service.count("customers_search"), 1);
        c->onClientQuery("layla"); // a newer search while the first is out
        QTRY_COMPARE(service.count("customers_search"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!c->searching(), 3000);
        // 450 ms is longer than the 400 ms of the slow answer. Without this wait the checks below
        // would run before the old result had a chance to overwrite the new one.
        QVERIFY(Quiet::pastTimers(450)); // the older, slower answer has come back too
        QCOMPARE(c->clientResults().size(), 1);
        QCOMPARE(c->clientResults().first().name, QString("layla"));
        c->onClientQuery("  ");
        QVERIFY(c->clientResults().isEmpty());
        QVERIFY(!c->searching());
        // The last request is still the one for "layla": blank text clears the results without
        // asking the service.
        QCOMPARE(service.last("customers_search").query.value("q").toString(), QString("layla"));
    }

    void startNewClientFillsPhoneOrName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        // Text made of digits, spaces and a plus counts as a phone from five characters on, after
        // trimming. "+90 1" has three digits but five characters and is a phone, while "1234" is
        // one short and becomes the name.
        QTest::newRow("digits and spaces") << "0555 123 45" << "kept" << "0555 123 45";
        QTest::newRow("five with a plus") << " +90 1 " << "kept" << "+90 1";
        QTest::newRow("four digits") << "1234" << "1234" << "";
        QTest::newRow("letters") << "Omar (2)" << "Omar (2)" << "";
    }
    void startNewClientFillsPhoneOrName()
    {
        QFETCH(QString, typed);
        auto c = open();
        // A name typed earlier shows that a phone fills only its own field: "kept" survives in the
        // phone rows and is replaced in the others.
        c->setText("clientName", "kept");
        // A customer is picked first, so the check that startNewClient() drops it means something.
        c->pickClient(kOmar);
        c->onClientQuery(typed);
        c->startNewClient();
        QVERIFY(c->newClient());
        QVERIFY(!c->client());
        QTEST(c->text("clientName"), "name");
        QTEST(c->text("clientPhone"), "phone");
    }

    void warrantyCheckOnlyForTheCurrentCustomer()
    {
        auto c = open();
        // Omar's answer comes late, whichever of the two requests reaches the service first
        // (they travel on connections of their own).
        service.on("repairs_warranty_check", [](const RecordedRequest &r) {
            // Omar's answer has one item and the other has two, so the number of hits alone tells
            // whose answer the form is showing. The 200 ms make Omar's the late one.
            if (r.query.value("client").toString() == "501")
                return TestReply::ok({{"items", QVariantList{QVariantMap{{"id", 1}}}}}).after(200);
            return TestReply::ok({{"items", QVariantList{QVariantMap{{"id", 2}}, QVariantMap{{"id", 3}}}}});
        });
        // Set up before the first pick so that it counts both answers.
        Quiet::Answers answers("repairs_warranty_check");
        c->pickClient(kOmar);
        c->pickClient(QVariantMap{{"c_id", 502}, {"c_name", "Layla"}});
        QTRY_COMPARE(c->warrantyHits().size(), 2);
        // The hits are compared again after both answers are in. Stopping at the first comparison
        // would miss a late answer that overwrites them.
        QTRY_COMPARE(answers.count(), 2);
        QCOMPARE(c->warrantyHits().size(), 2); // the answer about Omar came too late
        c->setWarrantyOfValue(3);
        c->setClientValue(QVariant()); // "Change": hits and the claim go
        QVERIFY(c->warrantyHits().isEmpty());
        QVERIFY(!c->warrantyOf());
        // Each customer was asked about (a request sent on a connection the service had closed
        // is sent again, so the order and number vary).
        QStringList askedAbout;
        for (const RecordedRequest &r : service.requestsTo("repairs_warranty_check"))
            askedAbout.append(r.query.value("client").toString());
        askedAbout.removeDuplicates();
        askedAbout.sort();
        QCOMPARE(askedAbout, (QStringList{"501", "502"}));

        // An edit, or a store without warranty, asks nothing.
        const int asked = service.count("repairs_warranty_check");
        auto e = open({{"id", 5}, {"repair", QVariantMap{{"client", QVariantMap{{"id", 501}}}}}});
        QVERIFY(e->client());
        awaitTask(SessionService::I().save(repairFormProfile("admin", false)));
        c->pickClient(kOmar);
        // Waits for the traffic to die down first, because a request still on its way would not be
        // in the count yet.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_warranty_check"), asked);
    }

    // --- device ------------------------------------------------------------------------------

    void deviceCascade()
    {
        auto c = open();
        awaitTask(c->pickDevice(RepairDevice::fromJson(kWatch))); // one brand: picked at once, its models loaded
        QCOMPARE(c->brand()->id, qint64(41));
        QCOMPARE(c->models().size(), 1);
        // pickModel() returns the model it picked, or nothing when the call cleared it, so picking
        // works as a toggle. Picking the same device again below does not: it keeps what hangs on
        // it.
        QVERIFY(c->pickModel(c->models().first()).has_value());
        QVERIFY(!c->pickModel(c->models().first()).has_value()); // picked again: cleared
        c->pickModel(c->models().first());
        awaitTask(c->pickDevice(RepairDevice::fromJson(kWatch))); // the same device keeps brand and model
        QVERIFY(c->model().has_value());

        // A slow answer for a device left meanwhile never shows.
        service.once("lookup_brands", TestReply::ok({{"data", QVariantList{QVariantMap{{"b_id", 99}, {"b_name", "Late"}}}}}).after(300));
        // The task is kept and not awaited, so that another device can be picked while this one is
        // still loading.
        auto slow = c->pickDevice(RepairDevice::fromJson(kPhone));
        // Two requests: one for the watch, whose second pick asked nothing, and one for the phone.
        // Waiting for the second makes sure the slow answer is used up by the phone and not by the
        // laptop picked next.
        QTRY_COMPARE(service.count("lookup_brands"), 2);
        // The old brand, model and brand list go as soon as the device changes, before the new
        // list arrives, so the form does not show a watch's brand under a phone.
        QVERIFY(c->brands().isEmpty() && !c->brand() && !c->model());
        awaitTask(c->pickDevice(RepairDevice{3, "Laptop", {}}));
        // Runs the overtaken pick to its end, so the late answer has arrived before the state is
        // checked.
        awaitTask(std::move(slow));
        QCOMPARE(c->device()->id, qint64(3));
        QCOMPARE(c->brands().size(), 3);
        // The overtaken pick must not leave the loading flag on.
        QVERIFY(!c->brandsLoading());
    }

    void quickAddsFromTheForm()
    {
        auto c = open();
        // The dialogs take these answers in order: a device name, an empty value standing for a
        // dismissed dialog, then a brand name.
        SheetHost::I().setScriptedAnswers({QString("  Drone "), QVariant(), QString("DJI")});
        awaitTask(c->quickAddDevice());
        QCOMPARE(c->device()->name, QString("Drone"));
        QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("title").toString(), QString("Add a new device"));
        awaitTask(c->quickAddBrand()); // dismissed: nothing
        QVERIFY(!c->brand());
        awaitTask(c->quickAddBrand());
        // The brand dialog names the device it adds to, so a new brand cannot be entered without
        // seeing where it will belong.
        QCOMPARE(SheetHost::I().scriptedRequests().last().args.value("sub").toString(), QString("Drone"));
        QCOMPARE(c->brand()->name, QString("DJI"));
        QCOMPARE(c->brands().size(), 1);
        awaitTask(c->quickAddModel(" Mavic 3 ")); // a typed name skips the dialog
        // Still the three dialogs from before, which shows that the typed model name opened none.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 3);
        QCOMPARE(c->model()->name, QString("Mavic 3"));
        QCOMPARE(c->models().size(), 1);
        QCOMPARE(Toast::I().message(), QString("Added and selected"));
        // A name of blanks is treated like a dismissed dialog, so it adds nothing.
        QCOMPARE(quickNameOf(QString("   ")), std::nullopt);
    }

    void presetFillsProblemAndAsksBeforeReplacingTotal()
    {
        auto c = open();
        // The cost arrives as text here and as a number in the next call. Both mean 120, so the
        // second call finds the total unchanged and does not ask, and the problem text is not
        // added twice.
        awaitTask(c->applyPreset(FaultPreset::fromJson({{"title", "Screen replacement"}, {"cost", "120"}})));
        QCOMPARE(c->text("problem"), QString("Screen replacement"));
        QCOMPARE(c->text("total"), QString("120"));
        awaitTask(c->applyPreset(FaultPreset::fromJson({{"title", "Screen replacement"}, {"cost", 120}}))); // same: asks nothing
        QCOMPARE(c->text("problem"), QString("Screen replacement"));
        // The first question is answered with no and the second with yes.
        SheetHost::I().setScriptedAnswers({false, true});
        awaitTask(c->applyPreset(FaultPreset::fromJson({{"title", "Battery"}, {"cost", 45.5}})));
        // A refusal concerns the total only: the preset's title is still added on a line of its
        // own, while the total stays 120.
        QCOMPARE(c->text("problem"), QString("Screen replacement\nBattery"));
        QCOMPARE(c->text("total"), QString("120"));
        awaitTask(c->applyPreset(FaultPreset::fromJson({{"title", "Battery"}, {"cost", 45.5}})));
        // Whole amounts are written without decimals, as with "120", and others with two, so 45.5
        // becomes "45.50".
        QCOMPARE(c->text("total"), QString("45.50"));
        // Only the two Battery presets asked. The first filled an empty total and the second
        // brought the same amount.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 2);
        awaitTask(c->applyPreset(FaultPreset::fromJson({{"title", "Glass"}, {"cost", 0}})));
        // A preset with cost 0 has no price to offer, so the total stays.
        QCOMPARE(c->text("total"), QString("45.50"));
    }

    // The preset box: blank text sends nothing and clears; a pick applies and empties it.
    void presetSearch()
    {
        auto c = open();
        c->presetQuery("   ");
        // The search waits this long after typing before it asks, so the count is read after the
        // delay has run out.
        QVERIFY(Quiet::pastTimers(RepairFormController::kPresetDelayMs));
        QCOMPARE(service.count("lookup_fault_presets"), 0);
        c->presetQuery("bat");
        QTRY_COMPARE(c->presetResults().size(), 1);
        QCOMPARE(service.last("lookup_fault_presets").query.value("q").toString(), QString("bat"));
        QVERIFY(!c->presetsBusy());
        c->presetQuery("");
        QVERIFY(c->presetResults().isEmpty()); // at once
        c->presetQuery("scr");
        QTRY_COMPARE(c->presetResults().size(), 1);
        // The total is still empty, so the pick applies its 120 without a question.
        awaitTask(c->choosePreset(c->presetResults().first()));
        QCOMPARE(c->text("total"), QString("120"));
        QVERIFY(c->presetResults().isEmpty());
    }

    // What the problem and money steps show for the role, the permissions, the store's
    // warranty and the lookups' field map and lists.
    void sections_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QVariantMap>("fieldShow");
        QTest::addColumn<bool>("emptyLists");
        QTest::addColumn<QStringList>("hidden");
        const QStringList none;
        QTest::newRow("owner, no field map") << "admin" << QVariantMap{{"finance", true}} << QVariantMap{} << false << none;
        // An empty list hides the fault types and accessories only from someone who cannot add to
        // it. The owner still sees both here, while the cashier in the next row loses them. The
        // technician list is hidden from either when it is empty.
        QTest::newRow("owner, lists empty") << "admin" << QVariantMap{{"finance", true}} << QVariantMap{} << true
                                            << QStringList{"technician"};
        // The cost row goes because this cashier has no finance permission; the technician two
        // lines on has it and keeps the row.
        QTest::newRow("cashier, lists empty") << "cashier" << QVariantMap{} << QVariantMap{} << true
                                              << QStringList{"cost", "extras", "fault_type", "quick_add", "technician"};
        QTest::newRow("technician") << "technician" << QVariantMap{{"finance", true}} << QVariantMap{} << false
                                    << QStringList{"quick_add", "technician"};
        // "details" is the group around the four fields. In the next row only the vin is off, so
        // that field is hidden while the group stays.
        QTest::newRow("details hidden only when all four are")
            << "admin" << QVariantMap{{"finance", true}} << QVariantMap{{"serial", false}, {"plate", false}, {"vin", false}, {"mileage", false}}
            << false << QStringList{"details", "mileage", "plate", "serial", "vin"};
        QTest::newRow("fields off") << "admin" << QVariantMap{{"finance", true}}
                                    << QVariantMap{{"photo", false}, {"pass", false}, {"pattern", false}, {"notes", false},
                                                   {"technician", false}, {"extras", false}, {"fault_type", false}, {"vin", false}}
                                    << false << QStringList{"extras", "fault_type", "notes", "pass", "pattern", "photo", "technician", "vin"};
    }
    void sections()
    {
        QFETCH(QString, role);
        QFETCH(QVariantMap, perms);
        QFETCH(QVariantMap, fieldShow);
        QFETCH(bool, emptyLists);
        QFETCH(QStringList, hidden);
        awaitTask(SessionService::I().save(repairFormProfile(role, true, perms)));
        // Scripted before the form opens, since opening is what loads the lookups. The row's
        // values are captured by value because the service keeps the function after these locals
        // are gone.
        service.on("lookup_repair_form", [fieldShow, emptyLists](const RecordedRequest &) {
            QVariantMap answer{{"devices", QVariantList{kPhone}},
                               {"field_show", fieldShow},
                               {"fault_presets_enabled", true},
                               {"fault_types", emptyLists ? QVariantList{} : QVariantList{QVariantMap{{"id", 1}, {"name", "Screen"}}}},
                               {"accessories", emptyLists ? QVariantList{} : QVariantList{QVariantMap{{"id", 1}, {"name", "Case"}}}},
                               {"technicians", emptyLists ? QVariantList{} : QVariantList{QVariantMap{{"u_id", 12}, {"u_name", "Tarek"}}}}};
            return TestReply::ok(answer);
        });
        auto c = open();
        QCOMPARE(c->sections().hidden(), hidden);
    }

    void faultAndAccessoryChips()
    {
        // "Water" and "Box" are not in the store's lists, as if they had been removed after the
        // ticket was saved. The form must still show them, or an edit could lose them unnoticed.
        const QVariantMap ticket{{"r_id", 9}, {"fault_type", "Water"}, {"extras_list", QVariantList{"Box", "Case"}}, {"device_id", 1}};
        auto c = open({{"id", 9}, {"repair", ticket}});
        auto names = [](const QVariantList &chips, bool selectedOnly) {
            QStringList out;
            for (const QVariant &v : chips)
                if (!selectedOnly || v.value<RepairChoiceChip>().selected)
                    out.append(v.value<RepairChoiceChip>().name);
            return out;
        };
        // The ticket's unknown fault type is put in front of the store's three.
        QCOMPARE(names(c->faultChips(), false), (QStringList{"Water", "Screen", "Battery", "Charging"}));
        QCOMPARE(names(c->faultChips(), true), QStringList{"Water"});
        c->tapFaultType("Water"); // the chosen one again empties it
        QVERIFY(c->faultType().isEmpty());
        QCOMPARE(names(c->extraChips(), false), (QStringList{"Case", "Charger", "SIM tray", "Box"}));
        // Chips follow the store's order with unknown accessories at the end, so the ticket's Box,
        // Case comes out as Case, Box.
        QCOMPARE(names(c->extraChips(), true), (QStringList{"Case", "Box"}));
        QVERIFY(!c->sections().photo); // an edit has no photo row
    }

    // The due chips and pickers on the injectable clock.
    void duePresets_data()
    {
        // The four chips are the same day at 19:00, then one, three and seven days later at noon.
        // From 30 April that gives 30 April, 1 May, 3 May and 7 May.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<QDateTime>>("values");
        QTest::newRow("after 19:00 today evening is still today")
            << QDateTime(QDate(2025, 6, 10), QTime(21, 30))
            << QList<QDateTime>{QDateTime(QDate(2025, 6, 10), QTime(19, 0)), QDateTime(QDate(2025, 6, 11), QTime(12, 0)),
                                QDateTime(QDate(2025, 6, 13), QTime(12, 0)), QDateTime(QDate(2025, 6, 17), QTime(12, 0))};
        QTest::newRow("month end") << QDateTime(QDate(2025, 4, 30), QTime(9, 0))
                                   << QList<QDateTime>{QDateTime(QDate(2025, 4, 30), QTime(19, 0)), QDateTime(QDate(2025, 5, 1), QTime(12, 0)),
                                                       QDateTime(QDate(2025, 5, 3), QTime(12, 0)), QDateTime(QDate(2025, 5, 7), QTime(12, 0))};
        // The seven days cross into the next year. The seconds in the current time also check that
        // dueStart() leaves them as they are.
        QTest::newRow("31 December") << QDateTime(QDate(2025, 12, 31), QTime(8, 15, 40))
                                     << QList<QDateTime>{QDateTime(QDate(2025, 12, 31), QTime(19, 0)), QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
                                                         QDateTime(QDate(2026, 1, 3), QTime(12, 0)), QDateTime(QDate(2026, 1, 7), QTime(12, 0))};
    }
    void duePresets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QList<QDateTime>, values);
        // Fixed before the form opens, so everything the form derives from the time uses the row's
        // moment. init() resets the clock for the next row.
        Clock::setFixed(now);
        auto c = open();
        const QVariantList chips = c->dueChips();
        QCOMPARE(chips.size(), 4);
        for (qsizetype i = 0; i < chips.size(); ++i)
            QCOMPARE(chips.at(i).value<RepairDueChip>().at, values.at(i));
        c->pickDuePreset("repair_form.due_tomorrow");
        QCOMPARE(c->dueAt(), values.at(1));
        // 30 seconds off still selects the chip; a whole minute does not.
        c->setDueAt(values.at(2).addSecs(30));
        QVERIFY(c->dueChips().at(2).value<RepairDueChip>().selected);
        c->setDueAt(values.at(2).addSecs(60));
        QVERIFY(!c->dueChips().at(2).value<RepairDueChip>().selected);
        // The pickers: a dismissed time keeps the start's hour and minute.
        c->setDueAt(QDateTime(now.date(), QTime(16, 45)));
        // Called without a time, as after a dismissed time picker: the day moves by five and 16:45
        // is kept. The next call gives 9:05 and replaces it.
        c->pickDue(now.date().addDays(5).toString(Qt::ISODate));
        QCOMPARE(c->dueAt(), QDateTime(now.date().addDays(5), QTime(16, 45)));
        c->pickDue(now.date().addDays(6).toString(Qt::ISODate), 9, 5);
        QCOMPARE(c->dueAt(), QDateTime(now.date().addDays(6), QTime(9, 5)));
        // The range runs from 1 January two years back to 1 January three years ahead: for 2025
        // that is 2023-01-01 to 2028-01-01.
        QCOMPARE(c->dueFirstDay(), QDate(now.date().year() - 2, 1, 1).toString(Qt::ISODate));
        QCOMPARE(c->dueLastDay(), QDate(now.date().year() + 3, 1, 1).toString(Qt::ISODate));
        c->setDueAt({});
        // Without a due time the picker starts one day from now.
        QCOMPARE(c->dueStart(), now.addDays(1));
    }

    void paidInFullAndSummary()
    {
        auto c = open();
        c->validate(3);
        c->setText("total", "");
        c->setText("paid", "30");
        c->paidInFull();
        // With no total there is no amount to copy, so the 30 typed as paid is emptied rather than
        // kept.
        QVERIFY(c->text("paid").isEmpty());
        // A dash stands for the device while none is picked.
        QCOMPARE(c->summary().at(1).value<RepairSummaryRow>().text, QString::fromUtf8("—"));
        fillValid(*c);
        c->setText("problem", "  Cracked  ");
        const QVariantList rows = c->summary();
        QCOMPARE(rows.at(0).value<RepairSummaryRow>().text, QString("Omar Haddad"));
        QCOMPARE(Bidi::plain(rows.at(1).value<RepairSummaryRow>().text), QString::fromUtf8("Phone · Apple"));
        // The summary trims the problem for display; the text field itself keeps what was typed.
        QCOMPARE(rows.at(2).value<RepairSummaryRow>().text, QString("Cracked"));
    }

    // The photo held by the form goes up after the create, with the new ticket's id.
    void photoUploadedAfterCreate()
    {
        service.on("repairs_photo", TestReply::ok({{"photo_url", "http://x/p.jpg"}}));
        service.on("repairs_add", TestReply::ok({{"r_id", 321}, {"track", "MV-321"}}));
        FakePage page;
        auto c = open({}, page.item);
        fillValid(*c);
        // The photo is only held at this point. It cannot be sent before the create has answered,
        // because the upload needs the ticket's id.
        c->setPhoto("jpeg bytes");
        awaitTask(c->save());
        // Waits for the upload, which may still be on its way when save() has finished.
        QTRY_COMPARE(service.count("repairs_photo"), 1);
        const RecordedRequest sent = service.last("repairs_photo");
        QVERIFY(sent.body.contains("jpeg bytes"));
        // The form field's header, an empty line and then its value: 321 is the id from the
        // create's answer.
        QVERIFY(sent.body.contains("name=\"repair_id\"\r\n\r\n321"));
    }

    // --- draft -------------------------------------------------------------------------------

    void draftRoundTripWithoutSecrets()
    {
        {
            auto c = open();
            c->pickClient(kOmar);
            pick(*c, kPhone, 11);
            // The second argument names the model to pick once the brand's models are loaded.
            awaitTask(c->pickBrand(c->brand().value(), 1103));
            // The trailing blank is deliberate: the draft keeps the text as typed, while saving a
            // ticket trims it.
            c->setText("problem", "Cracked ");
            c->setText("pass", "4321");
            c->setPattern("0,1,2");
            c->setText("total", "99,5");
            c->setTechnicianValue(12);
            c->goTo(2);
            // Nothing calls saveDraftNow() here; the draft is written by itself shortly after the
            // last change.
            QTRY_VERIFY_WITH_TIMEOUT(AppStorage::draft(RepairFormController::draftName()).has_value(), 2000);
            const QVariantMap stored = *AppStorage::draft(RepairFormController::draftName());
            QVERIFY(!stored.contains("pass") && !stored.contains("pattern"));
            // The customer is stored whole, so restoring needs no request for it. The model is
            // stored as its id and looked up again.
            QCOMPARE(stored.value("client").toMap(), kOmar);
            QCOMPARE(stored.value("model").toInt(), 1103);
            // The first form goes before the second opens, so what comes back can only be from
            // storage.
            delete c.data();
        }
        const int brandRequests = service.count("lookup_brands");
        auto r = open();
        QVERIFY(r->draftRestored());
        QCOMPARE(r->step(), 2);
        QCOMPARE(r->client()->id, qint64(501));
        QCOMPARE(r->brand()->id, qint64(11));
        QCOMPARE(r->model()->id, qint64(1103));
        QCOMPARE(r->text("problem"), QString("Cracked "));
        QCOMPARE(r->text("total"), QString("99,5"));
        QCOMPARE(r->technicianId(), std::optional<qint64>(12));
        QVERIFY(r->text("pass").isEmpty() && r->pattern().isEmpty());
        QCOMPARE(service.count("lookup_brands"), brandRequests); // memo

        // "Start over" empties the form and removes the draft; leaving then keeps none.
        r->setPhoto("jpeg bytes");
        r->discardDraft();
        QVERIFY(!r->draftRestored() && !r->client() && !r->device() && r->text("problem").isEmpty());
        QCOMPARE(r->step(), 0);
        // The photo is not part of the draft and stays when the form is emptied. It does not make
        // the form dirty either, so closing below writes no new draft.
        QCOMPARE(r->photo(), QByteArray("jpeg bytes"));
        QVERIFY(!r->dirty());
        r->close();
        QVERIFY(Quiet::pastTimers(0));
        QVERIFY(!AppStorage::draft(RepairFormController::draftName()).has_value());
    }

    void draftEdges_data()
    {
        QTest::addColumn<QVariantMap>("draft");
        QTest::addColumn<qint64>("ageHours");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("brandPicked");
        const QVariantMap watch{{"device", kWatch}, {"problem", "x"}};
        // Drafts live for 72 hours: 71 are restored and 73 are not.
        QTest::newRow("71 hours") << watch << qint64(71) << true << 0 << false;
        QTest::newRow("73 hours") << watch << qint64(73) << false << 0 << false;
        // Picking a watch by hand also picks its only brand. Restoring must not, because the draft
        // says that none was chosen.
        QTest::newRow("single brand stays unpicked") << watch << qint64(0) << true << 0 << false;
        // A step beyond the last is brought back to 3.
        QTest::newRow("step 7") << QVariantMap{{"step", 7}, {"problem", "x"}} << qint64(0) << true << 3 << false;
        // A customer that is not a map is ignored, and a step alone is not worth restoring. The
        // form starts at step 0 as if there were no draft.
        QTest::newRow("client not a map") << QVariantMap{{"client", "Omar"}, {"step", 2}} << qint64(0) << false << 0 << false;
        QTest::newRow("stored brand") << QVariantMap{{"device", kWatch}, {"brand", 41}} << qint64(0) << true << 0 << true;
    }
    void draftEdges()
    {
        QFETCH(QVariantMap, draft);
        QFETCH(qint64, ageHours);
        const QDateTime now = QDateTime::currentDateTime();
        // The draft gets its time from the clock, so the clock is set back while it is stored and
        // then returned to now. At 73 hours the form sees a draft that is too old.
        Clock::setFixed(now.addSecs(-ageHours * 3600));
        awaitTask(AppStorage::setDraft(RepairFormController::draftName(), draft));
        Clock::setFixed(now);
        auto c = open();
        QTEST(c->draftRestored(), "restored");
        QTEST(c->step(), "step");
        QTEST(c->brand().has_value(), "brandPicked");
        // The brands of the restored device are loaded even when none is picked, so the user can
        // go on choosing.
        if (draft.contains("device") && c->draftRestored())
            QCOMPARE(c->brands().size(), 1);
        // An expired draft is also deleted. The raw entry is read because the point is what
        // remains in storage.
        if (ageHours > 72)
            QVERIFY(!AppStorage::raw("draft_" + RepairFormController::draftName()).isValid());
    }

    void draftPerKindOfOpening()
    {
        awaitTask(AppStorage::setDraft(RepairFormController::draftName(), {{"problem", "old"}}));
        // An edit neither reads nor writes a draft.
        auto e = open({{"id", 5}, {"repair", QVariantMap{{"problem", "p"}}}});
        QVERIFY(!e->draftRestored());
        e->setText("problem", "changed");
        e->saveDraftNow();
        // Neither the typed change nor the explicit save of the edit touched the draft of the new
        // form.
        QCOMPARE(AppStorage::draft(RepairFormController::draftName())->value("problem").toString(), QString("old"));
        // From a customer: nothing restored, the customer alone is not worth a draft, but a
        // typed problem is written under the same name.
        auto fromCustomer = open({{"client", kOmar}});
        QVERIFY(!fromCustomer->draftRestored());
        QCOMPARE(fromCustomer->client()->id, qint64(501));
        // The customer the form was opened with belongs to its starting state, so it does not
        // count as typed.
        QVERIFY(!fromCustomer->dirty());
        fromCustomer->setText("problem", "new");
        QTRY_COMPARE(AppStorage::draft(RepairFormController::draftName())->value("problem").toString(), QString("new"));
        // Another branch does not see it.
        awaitTask(SessionService::I().save(repairFormProfile("admin", true, {}, 1002)));
        QVERIFY(!open()->draftRestored());
    }

    // --- leaving -----------------------------------------------------------------------------

    void leaveRulePerKindOfForm_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("draft");
        QTest::newRow("new, empty") << false << false << QVariant() << true << false;
        // A new form closes without a question because its content is kept as a draft. An edit has
        // no draft to fall back on, so it asks when something would be lost.
        QTest::newRow("new, picked client") << false << true << QVariant() << true << true;
        QTest::newRow("edit, unchanged") << true << false << QVariant() << true << false;
        QTest::newRow("edit, keep editing") << true << true << QVariant(false) << false << false;
        // Dismissing the question counts as staying, so a tap beside the dialog does not lose the
        // changes.
        QTest::newRow("edit, dismissed") << true << true << QVariant() << false << false;
        QTest::newRow("edit, leave") << true << true << QVariant(true) << true << false;
    }
    void leaveRulePerKindOfForm()
    {
        QFETCH(bool, edit);
        QFETCH(bool, dirty);
        QFETCH(QVariant, answer);
        FakePage page;
        auto c = open(edit ? QVariantMap{{"id", 5}, {"repair", QVariantMap{{"problem", "p"}}}} : QVariantMap{}, page.item.data());
        if (dirty)
            edit ? c->setText("problem", "p, and the battery") : c->pickClient(kOmar);
        QCOMPARE(c->dirty(), dirty);
        SheetHost::I().setScriptedAnswers({answer});
        // Hides an earlier message, so that the toast checked at the end comes from leaving.
        Toast::I().hide();
        // The result of confirmLeave() and the page must agree: true with a closed page, or false
        // with an open one.
        QTEST(awaitTask(c->confirmLeave()), "closes");
        QTEST(page.closedWith->has_value(), "closes");
        // One question, and only for a changed edit.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), edit && dirty ? 1 : 0);
        if (edit && dirty)
            QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("cancel").toString(), QString("Keep editing"));
        QVERIFY(Quiet::pastTimers(0));
        QTEST(AppStorage::draft(RepairFormController::draftName()).has_value(), "draft");
        if (dirty && !edit)
            QCOMPARE(Toast::I().message(), QString("What you typed is kept — it comes back when you add a repair"));
    }

    // An edit is dirty exactly while what it would save differs from the ticket as loaded.
    void editDirtyOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("problem") << "problem" << true;
        QTest::newRow("problem and back") << "problem back" << false;
        // Compared as it would be saved, trimmed, so blanks around the text are no change. By the
        // same rule 99.50 equals the ticket's 99.5.
        QTest::newRow("problem, spaces around") << "problem spaces" << false;
        QTest::newRow("total, same amount") << "total same" << false;
        QTest::newRow("total") << "total" << true;
        QTest::newRow("same customer picked again") << "client same" << false;
        QTest::newRow("other customer") << "client other" << true;
        QTest::newRow("other device") << "device" << true;
        QTest::newRow("model cleared") << "model" << true;
        QTest::newRow("status") << "status" << true;
        QTest::newRow("technician and back") << "technician back" << false;
    }
    void editDirtyOnlyWhenChanged()
    {
        QFETCH(QString, change);
        const QVariantMap ticket{{"r_id", 5}, {"problem", "Cracked"}, {"device_id", 1}, {"brand_id", 11}, {"model_id", 1103},
                                 {"total", 99.5}, {"paid", 20}, {"status", "in_progress"},
                                 {"client", QVariantMap{{"id", 501}, {"name", "Omar Haddad"}, {"phone", "+1 555 1037"}}}};
        auto c = open({{"id", 5}, {"repair", ticket}});
        QVERIFY(c->ready());
        QVERIFY(!c->dirty()); // while the brand and model load
        QTRY_VERIFY(c->model().has_value());
        QVERIFY(!c->dirty());
        if (change.startsWith("problem"))
            c->setText("problem", change == "problem spaces" ? " Cracked  " : "Cracked, no touch");
        // The text was changed by the line above first, so this shows that going back to the
        // original clears the dirty state.
        if (change == "problem back")
            c->setText("problem", "Cracked");
        if (change.startsWith("total"))
            c->setText("total", change == "total same" ? "99.50" : "100");
        // The same customer is given with 501.0 as the id and without a phone. It still counts as
        // unchanged, so the comparison goes by the number and not by the remaining fields.
        if (change.startsWith("client"))
            c->pickClient(change == "client same" ? QVariantMap{{"c_id", 501.0}, {"c_name", "Omar Haddad"}} : QVariantMap{{"c_id", 502}});
        if (change == "device")
            awaitTask(c->pickDevice(RepairDevice::fromJson(kWatch)));
        // Picking the chosen model again clears it, which changes what would be saved.
        if (change == "model")
            c->pickModel(*c->model());
        if (change == "status")
            c->setStatus("ready");
        // The ticket has no technician, so an empty value brings the form back to its loaded
        // state.
        if (change == "technician back") {
            c->setTechnicianValue(12);
            QVERIFY(c->dirty());
            c->setTechnicianValue(QVariant());
        }
        QTEST(c->dirty(), "dirty");
    }

    void longListsShowSomeChips_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("more");
        // Up to 14 entries are shown in full. From 15 on the first 13 are shown and the rest is
        // counted: 15 gives 13 and 2 more.
        QTest::newRow("14: all") << 14 << QVariant(14) << 1 << 14 << 0;
        QTest::newRow("15: first 13") << 15 << QVariant() << 1 << 13 << 2;
        QTest::newRow("15, 3rd picked") << 15 << QVariant(3) << 1 << 13 << 2;
        // A selected entry outside the first 13 is put in front of them, so it stays visible: 14
        // shown and 1 left. The id is given as text here and still matches; the third entry in the
        // row above is already among the 13 and keeps its place.
        QTest::newRow("15, last picked in front") << 15 << QVariant("15") << 15 << 14 << 1;
    }
    void longListsShowSomeChips()
    {
        QFETCH(int, rows);
        QFETCH(QVariant, selected);
        QVariantList list;
        for (int i = 1; i <= rows; ++i)
            list.append(QVariant::fromValue(RepairModel{i, QString::number(i)}));
        const QVariantMap chips = RepairFormView::chips(list, selected);
        QTEST(int(chips.value("rows").toList().first().value<RepairModel>().id), "firstId");
        QTEST(int(chips.value("rows").toList().size()), "shown");
        QTEST(chips.value("more").toInt(), "more");
        // Five columns begin just above a width of 560, which itself still gives four, and 380
        // gives three.
        QCOMPARE(RepairFormView::deviceColumns(561), 5);
        QCOMPARE(RepairFormView::deviceColumns(560), 4);
        QCOMPARE(RepairFormView::deviceColumns(380), 3);
        // Without a calling code the hint keeps its separating blank in front.
        QCOMPARE(RepairFormView::phoneHint(""), QString(" 5xx xxx xx xx"));
    }

    void initialOfNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        // The name is trimmed and its first letter made upper case; a blank name gives a question
        // mark.
        QTest::newRow("latin") << " omar" << "O";
        QTest::newRow("blank") << "  " << "?";
        QTest::newRow("arabic") << "ليلى" << "ل";
        // The first letter is a whole visible character, not a single code unit: the e keeps its
        // accent, and the emoji in the next row, joined from several code points, is not cut
        // apart.
        QTest::newRow("combining mark") << "e\u0301mile" << "E\u0301";
        QTest::newRow("emoji") << "👩‍🔧 Sara" << "👩‍🔧";
    }
    void initialOfNames()
    {
        QFETCH(QString, name);
        QTEST(initialOf(name), "letter");
    }
};

// Provides main() with an application object and runs the slots above. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRepairForm)
#include "tst_repair_form.moc"
