// The device catalogue against the loopback service: the search filter, the open rows and
// how they survive a reload, the row menus, what each change sends, the repair form's
// lookups dropped after a change (and not when the ready-made catalogue closes), the shared
// icon and brand sheets (one search on opening, one after typing stops, late answers dropped,
// one import at a time), and the ready-made catalogue's types, picks, "All" and import.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_lookups.h"
#include "features/settings/catalog/catalog_controller.h"
#include "features/settings/catalog/catalog_ready_controller.h"
#include "features/settings/catalog/catalog_sheets.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace CatalogTree;

namespace {
// Each level of the reply names its id differently (`m_id`, `b_id`, `d_id`), which is why
// `CatalogEntry::fromJson` is given the type further down. Status defaults to public, so a fixture
// spells it out only when the entry is hidden.
QVariantMap model(qint64 id, const QString &name, const QString &status = "public")
{
    return {{"m_id", id}, {"name", name}, {"status", status}};
}
QVariantMap brand(qint64 id, const QString &name, const QVariantList &models, const QString &status = "public")
{
    return {{"b_id", id}, {"name", name}, {"status", status}, {"models", models}};
}
QVariantMap catalogDevice(qint64 id, const QString &name, const QVariantList &brands, const QString &status = "public")
{
    return {{"d_id", id}, {"name", name}, {"icon_url", ""}, {"status", status}, {"brands", brands}};
}

// Phone (Apple: iPhone 13, iPhone 14; Samsung hidden: Galaxy S22), Laptop (Dell), Console.
QVariantMap catalogCatalogue(bool canDelete = true)
{
    // `can_delete` is deliberately loose: the text "1" when allowed and a null value, with the key
    // still present, when not. Phone and Laptop are public and Console is a draft, which the
    // toggle test relies on.
    return {{"success", true},
            {"can_delete", canDelete ? QVariant("1") : QVariant()},
            {"data", QVariantList{catalogDevice(1, "Phone", {brand(11, "Apple", {model(101, "iPhone 13"), model(102, "iPhone 14", "draft")}),
                                                      brand(12, "Samsung", {model(121, "Galaxy S22")}, "draft")}),
                                  catalogDevice(2, "Laptop", {brand(21, "Dell", {})}),
                                  catalogDevice(3, "Console", {}, "draft")}}};
}

// `shown` holds positions in `c.devices`, not ids, so the names come out in the order the filter
// returned.
QStringList catalogNames(const Catalogue &c, const QList<int> &shown)
{
    QStringList out;
    for (int i : shown)
        out.append(c.devices.at(i).name);
    return out;
}

// Reduces a menu to its action codes in display order, so a comparison also checks the order of
// the entries.
QStringList values(const QVariantList &menu)
{
    QStringList out;
    for (const QVariant &v : menu)
        out.append(v.toMap().value("value").toString());
    return out;
}

// Builds one reply in which only `type` and `mine` vary; the tree is the same for every type. The
// "have" flags are written as true, 1 and "1" on purpose, so the tests also cover reading all
// three forms.
QVariantMap readyReply(const QString &type, const QVariantList &mine)
{
    const QVariantList types{QVariantMap{{"key", "phones"}, {"label", "Phones"}, {"icon", ""}},
                             QVariantMap{{"key", "computers"}, {"label", "Computers"}, {"icon", ""}},
                             QVariantMap{{"key", "consoles"}, {"label", "Consoles"}, {"icon", ""}}};
    // Four brands cover the cases. Apple is had with one model had (10) and two still available
    // (11, 12). Nokia is not had and has no models, so it can be picked as a whole. Sony is had
    // without models. Google's only model is had, and its name carries an Arabic-Indic 8 for the
    // search test.
    const QVariantList tree{QVariantMap{
        {"name", "Phone"},
        {"have_device", true},
        {"brands", QVariantList{QVariantMap{{"tb_id", 1}, {"name", "Apple"}, {"have_brand", 1},
                                            {"models", QVariantList{QVariantMap{{"tm_id", 10}, {"name", "iPhone 13"}, {"have", "1"}},
                                                                    QVariantMap{{"tm_id", 11}, {"name", "iPhone 14"}},
                                                                    QVariantMap{{"tm_id", 12}, {"name", "iPhone 15"}}}}},
                                QVariantMap{{"tb_id", 2}, {"name", "Nokia"}, {"models", QVariantList{}}},
                                QVariantMap{{"tb_id", 3}, {"name", "Sony"}, {"have_brand", true}, {"models", QVariantList{}}},
                                QVariantMap{{"tb_id", 4}, {"name", "Google"},
                                            {"models", QVariantList{QVariantMap{{"tm_id", 40}, {"name", "Pixel ٨"}, {"have", true}}}}}}}}};
    return {{"success", true}, {"types", types}, {"mine", mine}, {"type", type}, {"tree", tree}};
}
} // namespace

// One fixture and one loopback service serve the whole class. A test installs its reply with
// `service.on`, drives a controller, then reads back the recorded requests, the toast and the
// scripted sheets. `init` and `cleanup` keep these shared singletons from leaking from one test
// into the next.
class TestCatalog : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Refers into `fx`, so it has to stay declared after it: members are initialised in
    // declaration order.
    TestService &service = fx.service;
    QObject toastOverlay;

    // Returns a controller that has finished its first load. The reply stays installed, so later
    // reloads in the same test get the same catalogue until the test replaces it. That first load
    // is already counted, which is why tests compare against a saved `loads` value instead of a
    // fixed number.
    std::unique_ptr<CatalogController> loaded(bool canDelete = true)
    {
        service.on("categories_list", TestReply::json(catalogCatalogue(canDelete)));
        auto c = std::make_unique<CatalogController>();
        awaitTask(c->loadTask());
        return c;
    }

private slots:
    // Runs once, before the first test. If the fixture fails to start, Qt Test runs none of the
    // test functions.
    void initTestCase()
    {
        QVERIFY(fx.start());
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Qt Test calls this before each test function and again before each data row, so the request
    // counts start at zero every time. Tests that expect exactly one request depend on that.
    void init()
    {
        fx.reset();
        Scoped::clear();
        Toast::I().reset();
        ScreenFixture::signIn("admin", {{"categories", true}});
    }

    // Qt Test runs this even when a check failed and left the test early, so scoped objects and
    // pages still on the navigation stack don't reach the next test.
    void cleanup()
    {
        Scoped::clear();
        NavState::I().resetForTests();
    }

    // --- the tree ---

    void searchFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no search") << "" << QStringList{"Phone", "Laptop", "Console"};
        // Blanks are trimmed first, so this equals an empty search and filters nothing.
        QTest::newRow("blanks only") << "   " << QStringList{"Phone", "Laptop", "Console"};
        QTest::newRow("device name, any case") << "LAP" << QStringList{"Laptop"};
        QTest::newRow("brand name") << "dell" << QStringList{"Laptop"};
        // The text is trimmed and compared without case. The match lies two levels down, in a
        // hidden brand, yet the result is the device that holds it.
        QTest::newRow("model name") << " galaxy " << QStringList{"Phone"};
        QTest::newRow("hidden model") << "iphone 14" << QStringList{"Phone"};
        // All three device names contain an "o" (Phone, Laptop, Console), so the whole list comes
        // back in its original order.
        QTest::newRow("shared by two") << "o" << QStringList{"Phone", "Laptop", "Console"};
        QTest::newRow("nothing") << "pixel" << QStringList{};
    }
    void searchFilter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        const Catalogue c = parse(catalogCatalogue());
        QCOMPARE(catalogNames(c, CatalogTree::shown(c, search)), shown);
    }

    // A search opens every shown device and brand; without one only the open ids are open.
    void flattenedRows()
    {
        const Catalogue c = parse(catalogCatalogue());
        // A row's key is a letter for its level plus the id. `ba11` is the row that closes the
        // list of brand 11, and `da1` the one that closes device 1, so the keys show both which
        // rows exist and where the closing rows fall.
        const auto keys = [&c](const QList<Row> &rows) {
            QStringList out;
            for (const Row &r : rows)
                out.append(r.key(c));
            return out;
        };
        // After the catalogue, `flatten` takes the search, the open device ids and the open brand
        // ids. With nothing open, each device gives one row and no closing row.
        QCOMPARE(keys(flatten(c, {}, {}, {})), (QStringList{"d1", "d2", "d3"}));
        // Opening device 1 adds its two brands and `da1`; both brands stay closed, so neither a
        // model nor a `ba` row appears.
        QCOMPARE(keys(flatten(c, {}, {1}, {})), (QStringList{"d1", "b11", "b12", "da1", "d2", "d3"}));
        QCOMPARE(keys(flatten(c, {}, {1}, {11})), (QStringList{"d1", "b11", "m101", "m102", "ba11", "b12", "da1", "d2", "d3"}));
        // A brand open under a closed device shows nothing.
        QCOMPARE(keys(flatten(c, {}, {}, {21})), (QStringList{"d1", "d2", "d3"}));
        // Only a model matches: its device shows with all brands and models open.
        const QList<Row> searched = flatten(c, "galaxy", {}, {});
        // The search filters whole devices, not the rows inside them: only Galaxy S22 matches, but
        // Apple and its iPhones are listed as well. Laptop and Console are gone, so `da1` is the
        // last row of all.
        QCOMPARE(keys(searched), (QStringList{"d1", "b11", "m101", "m102", "ba11", "b12", "m121", "ba12", "da1"}));
        QVERIFY(searched.last().lastInCard);
        QCOMPARE(searched.first().depth(), 0);
        // Index 2 is `m101`: a device sits at depth 0 and a model two levels below it.
        QCOMPARE(searched.at(2).depth(), 2);
    }

    // Only the exact status "public" offers hiding; a draft, an unknown status or none at all
    // offers showing. Import exists only for devices, a model has nothing to add beneath it, and
    // deletion depends on `canDelete` alone, not on the type or status.
    void menus_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("toggleLabel");
        QTest::newRow("public device, owner") << "device" << "public" << true
                                              << QStringList{"add_brand", "import", "rename", "toggle", "delete"} << "cat.hide";
        QTest::newRow("hidden device, no delete") << "device" << "draft" << false
                                                  << QStringList{"add_brand", "import", "rename", "toggle"} << "cat.show";
        QTest::newRow("brand with another status") << "brand" << "archived" << true
                                                   << QStringList{"add_model", "rename", "toggle", "delete"} << "cat.show";
        QTest::newRow("model without status") << "model" << "" << false << QStringList{"rename", "toggle"} << "cat.show";
        QTest::newRow("public model") << "model" << "public" << true << QStringList{"rename", "toggle", "delete"} << "cat.hide";
    }
    void menus()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, canDelete);
        QFETCH(QStringList, values);
        QFETCH(QString, toggleLabel);
        const QVariantList m = menu(type, status, canDelete);
        // The fetched `values` hides the helper of the same name, so the helper needs the leading
        // `::`.
        QCOMPARE(::values(m), values);
        // The index is looked up in the expected list but used on the real menu. That works
        // because the comparison above leaves the test unless both lists are equal.
        const QVariantMap toggle = m.at(values.indexOf("toggle")).toMap();
        QCOMPARE(toggle.value("label").toString(), toggleLabel);
        if (canDelete) {
            // Delete has to be the last entry and marked as dangerous, so this also fixes its
            // place in the menu.
            QVERIFY(m.last().toMap().value("danger").toBool());
            QCOMPARE(m.last().toMap().value("label").toString(), QString("common.delete"));
        }
    }

    // The reply's `can_delete` decides the menus of the loaded page.
    void menusFollowTheReply()
    {
        // Here the reply holds a null `can_delete`, which has to read as not allowed.
        auto c = loaded(false);
        QVERIFY(!c->canDelete());
        QCOMPARE(values(c->menu("model", 102)), (QStringList{"rename", "toggle"}));
        // An id that isn't in the tree gives an empty menu, not one built from a default entry.
        QCOMPARE(values(c->menu("model", 999)), QStringList{});
        auto owner = loaded(true);
        // Brand 12 is a draft: being hidden takes no action away from the owner.
        QCOMPARE(values(owner->menu("brand", 12)), (QStringList{"add_model", "rename", "toggle", "delete"}));
    }

    void bodies_data()
    {
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QVariantMap>("expected");
        // The id arrives as text here, while other rows use numbers, so the rename row can check
        // that the id goes back in the form it came.
        const CatalogEntry apple = CatalogEntry::fromJson({{"b_id", "11"}, {"name", "Apple"}, {"status", "draft"}}, "brand");
        // The name is trimmed and a new entry starts as public. The arguments after the type and
        // name are the existing entry, the device id, the brand id and the icon path.
        QTest::newRow("add device with icon")
            << saveBody("device", " Phone ", std::nullopt, std::nullopt, std::nullopt, "icons/phone.png")
            << QVariantMap{{"type", "device"}, {"name", "Phone"}, {"status", "public"}, {"icon", "icons/phone.png"}};
        // Without an icon the body has no `icon` key at all, not an empty one.
        QTest::newRow("add device without icon") << saveBody("device", "Phone", std::nullopt)
                                                 << QVariantMap{{"type", "device"}, {"name", "Phone"}, {"status", "public"}};
        QTest::newRow("add brand") << saveBody("brand", "LG", std::nullopt, 4)
                                   << QVariantMap{{"type", "brand"}, {"name", "LG"}, {"status", "public"}, {"device", 4}};
        // A new model sends both parents, whereas a new brand sends only its device.
        QTest::newRow("add model") << saveBody("model", "G8", std::nullopt, 4, 11)
                                   << QVariantMap{{"type", "model"}, {"name", "G8"}, {"status", "public"}, {"device", 4}, {"brand", 11}};
        // An existing entry turns the save into a rename. The parent ids 4 and 11 are passed in
        // but don't appear in the body, and the draft status is sent along so that renaming
        // doesn't publish a hidden brand.
        QTest::newRow("rename keeps id as received and status")
            << saveBody("brand", "Apple Inc", apple, 4, 11)
            << QVariantMap{{"type", "brand"}, {"id", "11"}, {"name", "Apple Inc"}, {"status", "draft"}};
        // An entry that came without a status is saved as public.
        QTest::newRow("rename without status")
            << saveBody("model", "X", CatalogEntry::fromJson({{"m_id", 5}, {"name", "Y"}}, "model"))
            << QVariantMap{{"type", "model"}, {"id", 5}, {"name", "X"}, {"status", "public"}};
        // A toggle sends the new status, not the current one, and leaves the name out.
        QTest::newRow("hide public") << toggleBody("device", CatalogEntry::fromJson({{"d_id", 1}, {"status", "public"}}, "device"))
                                     << QVariantMap{{"type", "device"}, {"id", 1}, {"status", "draft"}};
        QTest::newRow("show draft") << toggleBody("brand", CatalogEntry::fromJson({{"b_id", 2}, {"status", "draft"}}, "brand"))
                                    << QVariantMap{{"type", "brand"}, {"id", 2}, {"status", "public"}};
        // A missing status counts as hidden, the same rule the menu labels follow, so the toggle
        // makes the entry public.
        QTest::newRow("show any other") << toggleBody("model", CatalogEntry::fromJson({{"m_id", "3"}}, "model"))
                                        << QVariantMap{{"type", "model"}, {"id", "3"}, {"status", "public"}};
        QTest::newRow("delete") << deleteBody("model", CatalogEntry::fromJson({{"m_id", 7}, {"name", "Z"}}, "model")) << QVariantMap{{"type", "model"}, {"id", 7}};
    }
    void bodies()
    {
        QFETCH(QVariantMap, body);
        QFETCH(QVariantMap, expected);
        QCOMPARE(body, expected);
    }

    // --- the page's flows ---

    // Rows opened by the user stay open across the reload that follows adding a brand, and
    // the repair form's lookups are dropped before it.
    void addKeepsOpenRowsAndDropsLookups()
    {
        auto c = loaded();
        c->toggleDevice(1);
        c->toggleBrand(11);
        const QStringList open = c->rows()->keys();
        // Only the first five rows are compared here: device 1, brand 11 with its two models, and
        // the row that closes that brand. They must reappear unchanged after the reload.
        QCOMPARE(open.mid(0, 5), (QStringList{"d1", "b11", "m101", "m102", "ba11"}));
        // `I()` creates the lookups, and the `QPointer` turns null by itself once that object is
        // destroyed. This is how the test sees the drop without touching a dead object.
        QPointer<RepairLookups> lookups(RepairLookups::I());
        // Scripted answers stand in for the user: the next sheet that is asked for returns the
        // first one. The blanks around the name must not reach the service.
        SheetHost::I().setScriptedAnswers({"  LG  "});
        // The reply gives id 90, while the reloaded list holds the brand as 13. The rows checked
        // at the end therefore come from the reload and not from the save's own reply.
        service.on("categories_save", TestReply::ok({{"id", 90}}));
        QVariantMap next = catalogCatalogue();
        QVariantList devices = next.value("data").toList();
        QVariantMap phone = devices.at(0).toMap();
        // `toList` and `toMap` return copies, so each changed level has to be written back into
        // the one above it: brands into phone, phone into devices, devices into `next`.
        phone["brands"] = phone.value("brands").toList() << brand(13, "LG", {});
        devices[0] = phone;
        next["data"] = devices;
        service.on("categories_list", TestReply::json(next));
        // No entry means adding, and 1 is the device the brand goes under.
        awaitTask(c->saveTask("brand", std::nullopt, 1));
        QCOMPARE(service.last("categories_save").json(),
                 (QVariantMap{{"type", "brand"}, {"name", "LG"}, {"status", "public"}, {"device", 1}}));
        const SheetRequest asked = SheetHost::I().scriptedRequests().value(0);
        QCOMPARE(asked.name, QString("CatalogNameDialog"));
        QCOMPARE(asked.args.value("title").toString(), QString("Add brand"));
        QCOMPARE(asked.args.value("text").toString(), QString());
        QCOMPARE(Toast::I().message(), QString("Saved"));
        QVERIFY(lookups.isNull());
        // Uses `find`, because `RepairLookups::I()` would create a new object and hide whether the
        // old one had been dropped.
        QVERIFY(Scoped::find<RepairLookups>() == nullptr);
        // The new `b13` comes after `b12` and before the closing `da1`. Device 1 and brand 11 are
        // still open although every row was rebuilt from a new reply.
        QCOMPARE(c->rows()->keys(), (QStringList{"d1", "b11", "m101", "m102", "ba11", "b12", "b13", "da1", "d2", "d3"}));
    }

    // A blank name, an emptied field and cancel send nothing.
    void noNameSendsNothing_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("spaces") << QVariant("   ");
        QTest::newRow("empty") << QVariant("");
        // An invalid variant stands for a dismissed dialog, as opposed to an empty text that was
        // confirmed.
        QTest::newRow("cancel") << QVariant();
    }
    void noNameSendsNothing()
    {
        QFETCH(QVariant, answer);
        auto c = loaded();
        SheetHost::I().setScriptedAnswers({answer});
        awaitTask(c->saveTask("model", c->item("model", 101)));
        // Counting straight away would also pass if a request were still on its way, so the
        // service has to go quiet before the zero means anything.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("categories_save"), 0);
        // Renaming asks with the rename title and the current name.
        const SheetRequest asked = SheetHost::I().scriptedRequests().value(0);
        QCOMPARE(asked.args.value("title").toString(), QString("Rename"));
        QCOMPARE(asked.args.value("text").toString(), QString("iPhone 13"));
    }

    // Adding a device: the icon picker first; its dismissal adds nothing, the no-icon cell
    // sends no icon, a chosen icon sends its path.
    void addDeviceIcon_data()
    {
        QTest::addColumn<QVariant>("icon");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QVariantMap>("body");
        // Dismissal is an invalid variant and the no-icon cell an empty string. Code that turns
        // both into text can't tell them apart and would add a device after a cancel.
        QTest::newRow("dismissed") << QVariant() << false << QVariantMap{};
        QTest::newRow("no icon") << QVariant("") << true << QVariantMap{{"type", "device"}, {"name", "Drone"}, {"status", "public"}};
        QTest::newRow("icon") << QVariant("icons/drone.png") << true
                              << QVariantMap{{"type", "device"}, {"name", "Drone"}, {"status", "public"}, {"icon", "icons/drone.png"}};
    }
    void addDeviceIcon()
    {
        QFETCH(QVariant, icon);
        QFETCH(bool, sent);
        QFETCH(QVariantMap, body);
        auto c = loaded();
        // The answers are used in the order the sheets open: the icon first, then the name. In the
        // dismissed row "Drone" is simply left over.
        auto scripted = SheetHost::I().setScriptedAnswers({icon, "Drone"});
        service.on("categories_save", TestReply::ok());
        awaitTask(c->addDeviceTask());
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("categories_save"), sent ? 1 : 0);
        QCOMPARE(scripted->requests.value(0).name, QString("CatalogIconPicker"));
        if (sent)
            QCOMPARE(service.last("categories_save").json(), body);
    }

    void toggleAndDelete()
    {
        auto c = loaded();
        QPointer<RepairLookups> lookups(RepairLookups::I());
        service.on("categories_toggle", TestReply::ok());
        // The loads so far are the baseline: the toggle must add exactly one, and the declined and
        // refused deletes none.
        const int loads = service.count("categories_list");
        // Device 3 is a draft, so the toggle sends public. No answer is scripted, since a toggle
        // asks no question.
        awaitTask(c->toggleTask("device", *c->item("device", 3)));
        QCOMPARE(service.last("categories_toggle").json(), (QVariantMap{{"type", "device"}, {"id", 3}, {"status", "public"}}));
        QCOMPARE(service.count("categories_list"), loads + 1);
        QVERIFY(lookups.isNull());

        // Declining the question sends nothing.
        lookups = RepairLookups::I();
        // The toggle destroyed the earlier lookups, so a new object was fetched just above;
        // without it the later check that a refusal keeps them could not pass.
        SheetHost::I().setScriptedAnswers({false});
        awaitTask(c->deleteTask("model", *c->item("model", 101)));
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("categories_delete"), 0);

        // A refused delete (used by repairs) shows the service's reason and reloads nothing.
        SheetHost::I().setScriptedAnswers({true});
        service.on("categories_delete", TestReply::refusal("in_use", 422));
        awaitTask(c->deleteTask("model", *c->item("model", 101)));
        QCOMPARE(service.last("categories_delete").json(), (QVariantMap{{"type", "model"}, {"id", 101}}));
        QCOMPARE(Toast::I().kind(), QString("error"));
        // Still the single reload caused by the toggle.
        QCOMPARE(service.count("categories_list"), loads + 1);
        // Nothing changed on the service, so the lookups are still valid and must survive the
        // refusal.
        QVERIFY(!lookups.isNull());
        const SheetRequest asked = SheetHost::I().scriptedRequests().value(0);
        QCOMPARE(asked.args.value("text").toString(), QString("iPhone 13"));

        SheetHost::I().setScriptedAnswers({true});
        service.on("categories_delete", TestReply::ok());
        awaitTask(c->deleteTask("model", *c->item("model", 101)));
        QCOMPARE(Toast::I().message(), QString("Deleted"));
        // The same object that outlived the refused delete is destroyed by the accepted one, so
        // success is what decides.
        QVERIFY(lookups.isNull());
    }

    // The import sheet reloads only when it closes with true.
    void importReloadsOnlyOnSuccess()
    {
        auto c = loaded();
        const int loads = service.count("categories_list");
        // An invalid answer is a sheet closed without a result. The wait for quiet below makes
        // sure that no late reload is missed.
        SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c->importTask(*c->item("device", 2)));
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("categories_list"), loads);
        const SheetRequest asked = SheetHost::I().scriptedRequests().value(0);
        QCOMPARE(asked.name, QString("CatalogImportSheet"));
        // The whole entry travels inside the sheet's arguments, so the sheet can send the device
        // id back as it was received.
        QCOMPARE(asked.args.value("device").value<CatalogEntry>().id, qint64(2));
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c->importTask(*c->item("device", 2)));
        QCOMPARE(service.count("categories_list"), loads + 1);
    }

    // Closing the ready-made catalogue reloads the list but keeps the repair form's lookups.
    void readyPageClosesIntoAReload()
    {
        auto c = loaded();
        QPointer<RepairLookups> lookups(RepairLookups::I());
        NavState::I().setShellWait(1, 1);
        AppNav::replaceAll("/app");
        const int loads = service.count("categories_list");
        // The task is started but not awaited yet. It ends only after the page closes, and the
        // test itself has to close that page, so waiting here would never finish.
        auto flow = c->openReadyTask();
        // A reference, not a copy, so the polling below sees the page as soon as it is pushed.
        const auto &root = NavState::I().stack(NavState::Stack::Root);
        // The stack may still be empty while this polls, and `last()` must not be called on an
        // empty list.
        QTRY_COMPARE(root.isEmpty() ? QString() : root.last().name, CatalogController::readyRoute());
        // The page closes with no result, and the list is reloaded all the same, unlike after the
        // import sheet.
        QVERIFY(NavState::I().closeEntry(root.last().id, QVariant()));
        awaitTask(std::move(flow));
        QCOMPARE(service.count("categories_list"), loads + 1);
        QVERIFY(!lookups.isNull());
    }

    // A failed reload keeps the tree; a failed first load shows the error.
    void failedLoads()
    {
        auto c = loaded();
        service.on("categories_list", TestReply::refusal("server_error", 500));
        awaitTask(c->loadTask());
        QVERIFY(c->hasReply());
        QVERIFY(!c->showError());
        // All three devices are still there, each as one closed row.
        QCOMPARE(c->rows()->count(), 3);
        // A second controller is needed because the first one already holds a reply. The failing
        // answer is still installed, so this one fails on its very first load.
        CatalogController fresh;
        awaitTask(fresh.loadTask());
        QVERIFY(fresh.showError());
        QCOMPARE(fresh.rows()->count(), 0);
    }

    // --- the shared sheets ---

    void iconPicker()
    {
        // The second icon has no `path`. It stays in the list with an empty path instead of being
        // skipped.
        service.on("catalog_shared", TestReply::ok({{"icons", QVariantList{QVariantMap{{"label", "Phone"}, {"url", "http://x/p.png"}, {"path", "icons/p.png"}},
                                                                      QVariantMap{{"label", "Odd"}, {"url", "http://x/o.png"}}}}}));
        CatalogIconsController icons;
        // Loading is true from construction on, before any request, so the sheet doesn't look
        // empty while it opens.
        QVERIFY(icons.loading());
        awaitTask(icons.loadTask());
        QVERIFY(!icons.loading());
        QCOMPARE(icons.icons().size(), 2);
        QCOMPARE(service.last("catalog_shared").query, QVariantMap{});
        QCOMPARE(icons.icons().at(0).value<SharedIcon>().path, QString("icons/p.png"));
        QCOMPARE(icons.icons().at(1).value<SharedIcon>().path, QString());
        service.on("catalog_shared", TestReply::refusal("server_error", 500));
        CatalogIconsController failed;
        awaitTask(failed.loadTask());
        QVERIFY(!failed.loading());
        QCOMPARE(failed.icons().size(), 0);
        // `init` reset the toast, so a value still at 0 means that the failure raised none; the
        // picker just ends up empty.
        QCOMPARE(Toast::I().entry(), 0);
    }

    // One search with an empty text at once; typing sends one search after the keys stop,
    // trimmed; an answer overtaken by a newer search is dropped.
    void brandSearch()
    {
        // The reply puts the search text into the brand's name, so the list itself tells which
        // search it came from. Only "ap" is delayed, which lets a later search overtake it.
        service.on("catalog_shared", [](const RecordedRequest &r) {
            const QString q = r.query.value("q").toString();
            TestReply reply = TestReply::ok({{"brands", QVariantList{QVariantMap{{"sb_id", 1}, {"name", "For " + q}, {"models", 0}}}}});
            return q == "ap" ? reply.after(400) : reply;
        });
        CatalogImportController c;
        c.setDevice(CatalogEntry::fromJson({{"d_id", 4}, {"name", "Phone"}}, "device"));
        c.start();
        QCOMPARE(service.count("catalog_shared"), 0); // sent, not yet received
        QTRY_VERIFY(c.answered());
        QCOMPARE(service.count("catalog_shared"), 1);
        QCOMPARE(service.last("catalog_shared").query.value("q").toString(), QString());

        // Four edits in a row may add only one request, taking the count from 1 to 2, and it
        // carries the final text " ap " trimmed to "ap".
        for (const QString &t : QStringList{"a", " a", " ap", " ap "})
            c.edit(t);
        QTRY_COMPARE(service.count("catalog_shared"), 2);
        QCOMPARE(service.last("catalog_shared").query.value("q").toString(), QString("ap"));
        // A newer search while the slow one is out: its answer wins, the slow one is dropped.
        c.edit("apple");
        QTRY_COMPARE(service.count("catalog_shared"), 3);
        QTRY_COMPARE(c.brands().value(0).value<SharedBrand>().name, QString("For apple"));
        // The slow answer has come back by now, and changed nothing.
        QVERIFY(Quiet::settled(service, 450));
        QCOMPARE(c.brands().value(0).value<SharedBrand>().name, QString("For apple"));
        QCOMPARE(service.count("catalog_shared"), 3);
    }

    // Only one import at a time; success toasts and closes, failure toasts and stays.
    void oneImportAtATime()
    {
        // The delay keeps the first import running while the second one is tried.
        service.on("catalog_shared", TestReply::ok({{"models_added", 12}}).after(150));
        CatalogImportController c;
        c.setDevice(CatalogEntry::fromJson({{"d_id", "4"}, {"name", "Phone"}}, "device"));
        QSignalSpy imported(&c, &CatalogImportController::imported);
        const SharedBrand apple = SharedBrand::fromJson({{"sb_id", "7"}, {"name", "Apple"}, {"models", 12}});
        // Returns at once, with `busy` already set before any answer. That flag is what turns away
        // the call for LG below.
        c.importBrand(apple);
        QVERIFY(c.busy());
        QCOMPARE(c.importing(), qint64(7));
        c.importBrand(SharedBrand::fromJson({{"sb_id", 8}, {"name", "LG"}}));
        QTRY_COMPARE(imported.count(), 1);
        // A second import that had slipped through would show up during this wait, before the
        // requests are counted.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("catalog_shared"), 1);
        // Both ids go back as the text they arrived as, although `importing()` reports the brand
        // as the number 7.
        QCOMPARE(service.last("catalog_shared").json(), (QVariantMap{{"shared_brand_id", "7"}, {"device", "4"}}));
        QCOMPARE(Toast::I().message(), QString("Imported with 12 models"));
        QVERIFY(!c.busy());

        service.on("catalog_shared", TestReply::refusal("exists", 422));
        awaitTask(c.importTask(apple));
        QCOMPARE(Toast::I().kind(), QString("error"));
        // `imported` is what closes the sheet, so the count staying at 1 means that the failed
        // import leaves it open for another try.
        QCOMPARE(imported.count(), 1);
        QVERIFY(!c.busy());
        QCOMPARE(c.importing(), qint64(0));
    }

    // --- the ready-made catalogue ---

    void readyLoadAndTypes()
    {
        // The reply shows phones while the saved shop type is computers, so the current type and
        // the picked types can't be mistaken for each other.
        service.on("catalog_ready", TestReply::json(readyReply("phones", {"computers"})));
        CatalogReadyController c;
        QVERIFY(c.showSkeleton());
        awaitTask(c.loadTask());
        // The first request names no type: the service chooses, and its `type` becomes the current
        // one.
        QVERIFY(!service.last("catalog_ready").query.contains("type"));
        QCOMPARE(c.current(), QString("phones"));
        QCOMPARE(c.pickedTypes(), QStringList{"computers"});
        QStringList chips;
        for (const QVariant &t : c.chipTypes())
            chips.append(t.toMap().value("key").toString());
        // Picked types come first and the others follow in reply order, so computers moves ahead
        // of phones.
        QCOMPARE(chips, (QStringList{"computers", "phones", "consoles"}));
        // The save button: off right after loading, on after a change, off again when the
        // saved set is restored in another order.
        QVERIFY(!c.canSaveTypes());
        // The saved set is {computers}. The toggles give {computers, phones}, {phones}, {phones,
        // computers} and finally {computers} again. Only the last equals the saved set, and only
        // there does the button switch off.
        c.toggleType("phones");
        QVERIFY(c.canSaveTypes());
        c.toggleType("computers");
        QVERIFY(c.canSaveTypes());
        c.toggleType("computers");
        QCOMPARE(c.pickedTypes(), (QStringList{"phones", "computers"}));
        c.toggleType("phones");
        QVERIFY(!c.canSaveTypes());

        // Saving types without the current one loads the first saved type.
        c.toggleType("consoles");
        // Saving and loading share one endpoint and differ by method. The POST returns the sent
        // types as `mine`, so the controller's saved set is what the service confirmed.
        service.on("catalog_ready", [](const RecordedRequest &r) {
            if (r.method == "POST")
                return TestReply::ok({{"mine", r.json().value("types")}});
            return TestReply::json(readyReply(r.query.value("type").toString(), {"computers", "consoles"}));
        });
        awaitTask(c.saveTypesTask());
        const QList<RecordedRequest> sent = service.requestsTo("catalog_ready");
        // The save comes second to last and the reload it causes comes last, asking for computers,
        // the first saved type.
        QCOMPARE(sent.at(sent.size() - 2).json(), (QVariantMap{{"action", "types"}, {"types", QVariantList{"computers", "consoles"}}}));
        QCOMPARE(sent.last().query.value("type").toString(), QString("computers"));
        QCOMPARE(c.current(), QString("computers"));
        QCOMPARE(Toast::I().message(), QString("Shop type saved"));
        QVERIFY(!c.savingTypes());

        // Saving an empty set reloads nothing.
        c.toggleType("computers");
        c.toggleType("consoles");
        const int before = service.count("catalog_ready");
        awaitTask(c.saveTypesTask());
        // Exactly one more request, the save itself; with no type left there is nothing to load.
        QCOMPARE(service.count("catalog_ready"), before + 1);
        QVERIFY(c.savedTypes().isEmpty());
    }

    // "All": empty, some, every; ticking opens the brand, unticking keeps it open. Picks go
    // with a type change, also when the same type is chosen again.
    void readyPicks()
    {
        service.on("catalog_ready", TestReply::json(readyReply("phones", {})));
        CatalogReadyController c;
        awaitTask(c.loadTask());
        // This points to a brand of the loaded tree, so the test reads it only before the second
        // load further down.
        const CatalogReadyController::Brand *apple = c.brand(1);
        QVERIFY(apple);
        // Model 10 is already in the shop's catalogue, so "All" covers only 11 and 12.
        QCOMPARE(CatalogReadyController::available(*apple), (QList<qint64>{11, 12}));
        QCOMPARE(c.allState(*apple), CatalogReadyController::AllState::None);
        QVERIFY(!c.expanded(1));
        c.toggleModel(11);
        QCOMPARE(c.allState(*apple), CatalogReadyController::AllState::Some);
        // From a partial pick, "All" adds what is missing instead of clearing: 11 is already
        // there, 12 joins it, and 11 isn't listed twice.
        c.toggleAll(1);
        QCOMPARE(c.allState(*apple), CatalogReadyController::AllState::Every);
        QCOMPARE(c.pickedModels(), (QList<qint64>{11, 12}));
        QVERIFY(c.expanded(1));
        // From a full pick the same call clears the brand's models.
        c.toggleAll(1);
        QCOMPARE(c.allState(*apple), CatalogReadyController::AllState::None);
        QVERIFY(c.expanded(1));

        // A brand whose models are all had offers no "All".
        const ReadyRow google = c.rows()->rows().last();
        QCOMPARE(google.name, QString("Google"));
        QVERIFY(google.allHad);
        QVERIFY(!google.hasAvailable);

        // Models and whole brands are counted together: model 12 and Nokia make 2, and unticking
        // Nokia makes 1. It is ticked once more so that the reload has a pick of each kind to
        // clear.
        c.toggleModel(12);
        c.toggleBrandPick(2);
        QCOMPARE(c.pickedCount(), 2);
        c.toggleBrandPick(2);
        QCOMPARE(c.pickedCount(), 1);
        c.toggleBrandPick(2);
        // Even though phones is already the current type, this counts as a new choice: the picks
        // go and Apple is closed again.
        awaitTask(c.loadTask("phones"));
        QCOMPARE(c.pickedCount(), 0);
        QVERIFY(!c.expanded(1));
        QCOMPARE(service.last("catalog_ready").query.value("type").toString(), QString("phones"));
    }

    // The search matches a brand's name (all its models) or a model (only that chip), with
    // digits made Latin; device headers always stay.
    void readySearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("brands");
        QTest::addColumn<QStringList>("appleChips");
        QTest::newRow("none") << "" << QStringList{"Apple", "Nokia", "Sony", "Google"}
                              << QStringList{"iPhone 13", "iPhone 14", "iPhone 15"};
        QTest::newRow("brand name") << "APP" << QStringList{"Apple"} << QStringList{"iPhone 13", "iPhone 14", "iPhone 15"};
        QTest::newRow("one model") << " iphone 14 " << QStringList{"Apple"} << QStringList{"iPhone 14"};
        // The typed digits become "15" before comparing, so only iPhone 15 is left.
        QTest::newRow("arabic digits") << "iphone ١٥" << QStringList{"Apple"} << QStringList{"iPhone 15"};
        // Here the digit to convert is in the stored name: "Pixel ٨" has to be read as "Pixel 8".
        // No Apple model contains an 8, so Apple drops out and its chips are empty.
        QTest::newRow("digits of a model") << "8" << QStringList{"Google"} << QStringList{};
        QTest::newRow("nothing") << "zz" << QStringList{} << QStringList{};
    }
    void readySearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, brands);
        QFETCH(QStringList, appleChips);
        service.on("catalog_ready", TestReply::json(readyReply("phones", {})));
        CatalogReadyController c;
        awaitTask(c.loadTask());
        c.setSearch(search);
        QStringList listed;
        QStringList chips;
        const QList<ReadyRow> rows = c.rows()->rows();
        // Holds for the "nothing" row too: the device header stays even when no brand is left
        // under it.
        QCOMPARE(rows.first().kind, QString("device"));
        for (const ReadyRow &r : rows) {
            if (r.kind != "brand")
                continue;
            listed.append(r.name);
            if (r.name == "Apple")
                for (const ReadyChip &chip : r.chips)
                    chips.append(chip.name);
            // A search opens the brands it lists, but one without models has nothing to open. With
            // an empty search all brands start closed.
            QCOMPARE(r.expanded, !search.trimmed().isEmpty() && r.hasModels);
        }
        QCOMPARE(listed, brands);
        QCOMPARE(chips, appleChips);
    }

    void readyImport_data()
    {
        QTest::addColumn<QVariantMap>("added");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The device count arrives as the text "0" and still has to appear as a number in the
        // message.
        QTest::newRow("something new") << QVariantMap{{"models", 2}, {"brands", 1}, {"devices", "0"}} << "success"
                                       << "Added: 2 models, 1 brands, 0 device types";
        // When all three counts are zero, the import succeeded but added nothing, so the toast is
        // only informative.
        QTest::newRow("nothing new") << QVariantMap{{"models", 0}, {"brands", 0}, {"devices", 0}} << "info"
                                     << "Everything you picked is already in your catalog";
    }
    void readyImport()
    {
        QFETCH(QVariantMap, added);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The first load sends no type, so an empty one falls back to phones; the reload after the
        // import does name its type.
        service.on("catalog_ready", [added](const RecordedRequest &r) {
            if (r.method == "POST")
                return TestReply::ok({{"added", added}});
            return TestReply::json(readyReply(r.query.value("type").toString().isEmpty() ? "phones" : r.query.value("type").toString(), {}));
        });
        CatalogReadyController c;
        awaitTask(c.loadTask());
        // The count of 1 is the first load alone, so an import without picks returns before
        // sending anything.
        awaitTask(c.importTask()); // nothing picked: nothing sent
        QCOMPARE(service.count("catalog_ready"), 1);
        c.toggleModel(12);
        c.toggleBrandPick(2);
        awaitTask(c.importTask());
        const QList<RecordedRequest> sent = service.requestsTo("catalog_ready");
        // Index 0 is the first load, 1 the import and 2 the reload. Picked models go under `tm`
        // and picked brands under `tb`, as plain id lists.
        QCOMPARE(sent.at(1).json(), (QVariantMap{{"action", "import"}, {"tm", QVariantList{12}}, {"tb", QVariantList{2}}}));
        QCOMPARE(sent.at(2).query.value("type").toString(), QString("phones"));
        QCOMPARE(Toast::I().kind(), kind);
        QCOMPARE(Toast::I().message(), message);
        // The picks are cleared after any accepted import, also when the service reports that
        // nothing was new.
        QCOMPARE(c.pickedCount(), 0);
        QVERIFY(!c.importing());

        // A failed import keeps the picks.
        c.toggleModel(11);
        service.on("catalog_ready", TestReply::refusal("server_error", 500));
        awaitTask(c.importTask());
        QCOMPARE(Toast::I().kind(), QString("error"));
        // The picks are cleared only on success, so the user can try again without choosing
        // everything anew.
        QCOMPARE(c.pickedModels(), QList<qint64>{11});
    }
};

// Supplies `main`, which runs all the private slots. The class uses `Q_OBJECT` inside a .cpp file,
// so the generated .moc has to be included after it, or the meta-object code would be missing at
// link time.
QTEST_MAIN(TestCatalog)
#include "tst_catalog.moc"
