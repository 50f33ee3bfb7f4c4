// The inventory screen's state: parts and device pages loaded together (the first failure kept,
// the other list still stored), sold devices on demand, tabs, counts and figures per
// permission, local search, the scan on both kinds per role, the optimistic store toggle, what
// adding opens, and the device card's texts.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/products/products_controller.h"
#include "support/await.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Entries in extra are inserted last and replace a default with the same key. The unit cost of 10
// is relied on by the stock value worked out in tabsCardsAndFiguresPerPermission.
QVariantMap productPart(qint64 id, const QString &name, qint64 qty, const QVariantMap &extra = {})
{
    QVariantMap p{{"part_id", id}, {"part_name", name}, {"quantity", qty}, {"unit_cost", 10}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// The default costs add up to 100 + 20 = 120, the figure behind the expected stock value and the
// expected loss on the device card. Keys in extra replace the defaults.
QVariantMap device(qint64 id, const QString &name, const QVariantMap &extra = {})
{
    QVariantMap d{{"i_id", id}, {"i_name", name}, {"i_buy_price", 100}, {"i_repair_cost", 20}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// Ids and names count up from the given start, so pages built with different starts share no
// device.
QVariantList devices(int n, qint64 from = 1)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out.append(device(from + i, QStringLiteral("Phone %1").arg(from + i)));
    return out;
}

// Plays the scanner. The code is taken by value, so it lives in the coroutine's own frame and
// doesn't depend on the caller's string.
QCoro::Task<QString> giveProduct(QString code)
{
    co_return code;
}

QString productUi(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// Keys are in shown order, "d" or "p" followed by the record's id, so comparing the list checks
// both which rows pass the filter and how they are sorted.
QStringList productsKeysOf(const ProductsController &c)
{
    QStringList out;
    for (const auto &row : c.model()->rows())
        out.append(row.key);
    return out;
}
} // namespace

class TestProducts : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A second name for the fixture's own service, so replies scripted through it are the ones the
    // controllers receive.
    TestService &service = fx.service;
    QObject toastOverlay;

    static QVariantMap all() { return {{"inventory", true}, {"trading", true}, {"finance", true}}; }

    // Pages of `total` available devices, answered by page number.
    void scriptDevices(int total, int soldCount = 0)
    {
        // Sold devices come in one list with ids from 9000, whatever page is asked for. Available
        // ones are cut by page: with a total of 250, page 3 starts after 200 and holds ids 201 to
        // 250, and a page past the end is empty because the negative rest is held at 0.
        service.on("inventory_list", [total, soldCount](const RecordedRequest &r) {
            if (r.query.value("status").toString() == "sold")
                return TestReply::ok({{"data", devices(soldCount, 9000)}});
            const int page = r.query.value("page").toInt();
            const int from = (page - 1) * 100;
            return TestReply::ok({{"data", devices(qBound(0, total - from, 100), from + 1)}});
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // The short debounce here and the zero clear delay below keep the tests from waiting out
        // the normal delays.
        DataSync::I().setDebounceMs(30);
        Toast::I().attachOverlay(&toastOverlay);
        SessionService::I().setClearDelay(0);
    }

    void init()
    {
        // The session is reset before the sign-in, or the new profile would be lost again. The
        // empty parts list scripted at the end lets tests that are only about devices load without
        // scripting parts; a test that needs parts scripts the same endpoint again.
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(ScreenFixture::profile("admin", all()));
        Toast::I().reset();
        service.on("parts_list", TestReply::ok({{"data", QVariantList{}}}));
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test as well, so one test's sheets and scoped objects
        // don't reach the next.
        SheetHost::I().setPresenter(nullptr);
        Scoped::clear();
    }

    // A full page doesn't tell whether more follow, so 100 devices take a second, empty request,
    // while 250 end at the half-filled third page. Paging stops after three pages: of 350 devices,
    // 300 are kept.
    void devicePaging_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("kept");
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("100") << 100 << 2 << 100;
        QTest::newRow("250") << 250 << 3 << 250;
        QTest::newRow("350") << 350 << 3 << 300;
    }

    void devicePaging()
    {
        QFETCH(int, total);
        QFETCH(int, pages);
        QFETCH(int, kept);
        scriptDevices(total);
        ProductsController c("devices");
        awaitTask(c.loadTask());
        const QList<RecordedRequest> asked = service.requestsTo("inventory_list");
        // The number of requests is compared first because the loop below indexes up to it; a
        // failed comparison leaves the test before that.
        QCOMPARE(asked.size(), pages);
        for (int i = 0; i < pages; ++i) {
            QCOMPARE(asked[i].query.value("page").toInt(), i + 1);
            QCOMPARE(asked[i].query.value("limit").toInt(), 100);
            QCOMPARE(asked[i].query.value("status").toString(), QStringLiteral("available"));
        }
        QCOMPARE(c.devices().size(), kept);
        QCOMPARE(c.model()->count(), kept);
        // The parts are loaded once even though the controller starts on the devices tab.
        QCOMPARE(service.count("parts_list"), 1);
    }

    // Either list may fail: its failure is kept once both ended, the other list is stored.
    void firstFailureKeptOtherListStored_data()
    {
        QTest::addColumn<bool>("partsFail");
        QTest::addColumn<bool>("devicesFail");
        QTest::addColumn<QString>("code");
        QTest::newRow("parts fail") << true << false << "parts_down";
        QTest::newRow("devices fail") << false << true << "devices_down";
        QTest::newRow("both fail: the parts' failure") << true << true << "parts_down";
    }

    void firstFailureKeptOtherListStored()
    {
        QFETCH(bool, partsFail);
        QFETCH(bool, devicesFail);
        QFETCH(QString, code);
        TestReply partsReply = partsFail ? TestReply::refusal("parts_down", 500)
                                         : TestReply::ok({{"data", QVariantList{productPart(1, "Screen", 3)}}});
        // The parts reply is held back 150 ms, so a device failure arrives before it. When both
        // fail, the parts' failure is still the one expected: which one is kept doesn't depend on
        // which came back first.
        service.on("parts_list", partsReply.after(150));
        if (devicesFail)
            service.on("inventory_list", TestReply::refusal("devices_down", 500));
        else
            scriptDevices(2, 1);
        ProductsController c;
        // Choosing the tab before the load sends a request for sold devices by itself. That is the
        // single one counted at the end; a second would mean the failed load had started its own.
        c.setTab("sold");
        awaitTask(c.loadTask());
        QCOMPARE(c.error()->code, code);
        QCOMPARE(c.parts().size(), partsFail ? 0 : 1);
        QCOMPARE(c.devices().size(), devicesFail ? 0 : 2);
        QVERIFY(!c.loading());
        // A failed load starts no sold load.
        const int soldAsked = int(std::count_if(service.requests.begin(), service.requests.end(), [](const RecordedRequest &r) {
            return r.endpoint == "inventory_list" && r.query.value("status").toString() == "sold";
        }));
        QCOMPARE(soldAsked, 1); // only the one setTab("sold") asked for
    }

    // The value card is expected only in the row that also has finance. With a single permission,
    // just that kind's endpoint may be asked, and the "all" and "public" tabs stay.
    void tabsCardsAndFiguresPerPermission_data()
    {
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("requests");
        QTest::newRow("everything") << all() << QStringList{"all", "parts", "devices", "public", "sold"}
                                    << QStringList{"value", "devices", "parts", "low"} << "parts_list inventory_list";
        QTest::newRow("inventory only") << QVariantMap{{"inventory", true}} << QStringList{"all", "parts", "public"}
                                        << QStringList{"parts", "low"} << "parts_list";
        QTest::newRow("trading only") << QVariantMap{{"trading", true}} << QStringList{"all", "devices", "public", "sold"}
                                      << QStringList{"devices"} << "inventory_list";
    }

    void tabsCardsAndFiguresPerPermission()
    {
        QFETCH(QVariantMap, perms);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, cards);
        QFETCH(QString, requests);
        ScreenFixture::signIn(ScreenFixture::profile("staff", perms));
        // The flags come in several forms: "1" and "0" as text, 1 as a number, and left out
        // altogether. Only part 1 counts as low, since the third part has no flag. The quantity of
        // -3 checks that negative stock adds nothing to the units: 3 + 0 + 7 = 10.
        service.on("parts_list", TestReply::ok({{"data", QVariantList{
            productPart(1, "Screen", 3, {{"low_stock", "1"}, {"part_show_public", 1}}),
            productPart(2, "Cable", -3, {{"low_stock", "0"}}),
            productPart(3, "Glass", 7)}}}));
        service.on("inventory_list", TestReply::ok({{"data", QVariantList{device(1, "iPhone", {{"i_show_public", "1"}}), device(2, "Pixel")}}}));
        // The controller is asked to start on "sold". Without trading that tab doesn't exist, and
        // it has to fall back to "all".
        ProductsController c("sold");
        QCOMPARE(c.tabs(), tabs);
        QCOMPARE(c.tab(), tabs.contains("sold") ? QStringLiteral("sold") : QStringLiteral("all"));
        awaitTask(c.loadTask());
        // Endpoints are listed once each, in the order of their first request, because the device
        // endpoint can be asked more than once when the sold tab is open.
        QStringList asked;
        for (const RecordedRequest &r : service.requests)
            if (!asked.contains(r.endpoint))
                asked.append(r.endpoint);
        QCOMPARE(asked.join(' '), requests);
        QStringList keys;
        for (const QVariant &f : c.figures())
            keys.append(f.value<ProductFigure>().key);
        QCOMPARE(keys, cards);
        const bool parts = perms.contains("inventory");
        const bool devs = perms.contains("trading");
        QCOMPARE(c.count("all"), (parts ? 3 : 0) + (devs ? 2 : 0));
        // Part 1 is flagged with the number 1 and device 1 with the text "1"; both count as shown
        // in the store.
        QCOMPARE(c.count("public"), (parts ? 1 : 0) + (devs ? 1 : 0));
        if (parts) {
            QCOMPARE(c.low(), qint64(1));
            QCOMPARE(c.units(), qint64(10));
            // Looking up the card by its index relies on the keys having been compared above, as a
            // missing card would give -1.
            const ProductFigure partsCard = c.figures().at(keys.indexOf("parts")).value<ProductFigure>();
            QCOMPARE(partsCard.label, AppTranslations::I().trParams("prod.kpi_items", {{"n", "10"}}));
            QCOMPARE(c.figures().at(keys.indexOf("low")).value<ProductFigure>().accent, QStringLiteral("red"));
        }
        // Parts are valued at unit cost and devices at purchase plus repair: 10 * 10 + 2 * 120 =
        // 340. The part with -3 in stock takes nothing off the sum.
        if (keys.contains("value"))
            QCOMPARE(c.stockValue(), 10.0 * (3 + 0 + 7) + 2 * 120.0);
    }

    void shownPerTabAndSearch()
    {
        service.on("parts_list", TestReply::ok({{"data", QVariantList{
            productPart(1, "Screen", 3, {{"part_show_public", 1}, {"specs", QVariantList{QVariantMap{{"label", "Colour"}, {"value", "Midnight"}}}}}),
            productPart(2, "Cable", 3, {{"part_barcode", "٦٢٩"}})}}}));
        service.on("inventory_list", [](const RecordedRequest &r) {
            if (r.query.value("status").toString() == "sold")
                return TestReply::ok({{"data", QVariantList{device(9, "Sold phone", {{"i_status", "sold"}})}}});
            return TestReply::ok({{"data", QVariantList{device(5, "iPhone", {{"i_serial", "SN629"}, {"spec_list", QVariantList{QVariantMap{{"value", "Midnight"}}}}}),
                                                        device(6, "Pixel", {{"i_show_public", 1}})}}});
        });
        ProductsController c;
        awaitTask(c.loadTask());
        // Without a filter, devices come before parts and the sold phone isn't among them.
        QCOMPARE(productsKeysOf(c), (QStringList{"d5", "d6", "p1", "p2"}));
        c.setTab("public");
        QCOMPARE(productsKeysOf(c), (QStringList{"d6", "p1"}));
        c.setTab("parts");
        QCOMPARE(productsKeysOf(c), (QStringList{"p1", "p2"}));
        c.setTab("all");
        // The spaces around the word are dropped and case is ignored. The match comes from the
        // spec values, which a device keeps under spec_list and a part under specs.
        c.setSearchText(" midnight ");
        QCOMPARE(productsKeysOf(c), (QStringList{"d5", "p1"}));
        // Only the device's serial matches. The cable's barcode holds the same digits in
        // Arabic-Indic form and isn't found, so stored text isn't turned into Latin digits for the
        // search.
        c.setSearchText("629");
        QCOMPARE(productsKeysOf(c), (QStringList{"d5"}));
        // Opening the tab starts the request and returns, hence the retried comparison. The search
        // for "629" is still set at this point: sold() holds the whole list, and the row d9 is
        // checked only once the search is cleared.
        c.setTab("sold");
        QTRY_COMPARE(c.sold().size(), 1);
        c.clearSearch();
        QCOMPARE(productsKeysOf(c), (QStringList{"d9"}));
        QVERIFY(c.soldRequested());
        // Later loads bring the sold devices again.
        const int before = service.count("inventory_list");
        awaitTask(c.loadTask());
        // The two more requests are one for the available devices, whose two rows are less than a
        // full page, and one for the sold ones. The second may come after the load task has ended,
        // so the count is retried.
        QTRY_COMPARE(service.count("inventory_list"), before + 2);
    }

    void scanPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");
        QTest::newRow("sku other case") << "staff" << "cb-9" << "cb-9" << true;
        // The scanned code is trimmed and its digits are made Latin before it is looked up: "
        // SN٦٢٩ " becomes "SN629", which is the device's serial.
        QTest::newRow("serial, Arabic-Indic digits") << "technician" << " SN٦٢٩ " << "SN629" << true;
        // A scan has to match a code such as the SKU or serial. "Pixel" is only part of the name
        // "Google Pixel", so it counts as not found, although it is still put in the search.
        QTest::newRow("inside a name only") << "technician" << "Pixel" << "Pixel" << false;
        QTest::newRow("unknown, may add") << "staff" << "NEW-1" << "NEW-1" << false;
    }

    void scanPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, code);
        QFETCH(QString, search);
        QFETCH(bool, found);
        ScreenFixture::signIn(ScreenFixture::profile(role, {{"inventory", true}, {"trading", true}}));
        service.on("parts_list", TestReply::ok({{"data", QVariantList{productPart(3, "Cable", 20, {{"part_sku", "CB-9"}})}}}));
        service.on("inventory_list", TestReply::ok({{"data", QVariantList{device(5, "Google Pixel", {{"i_serial", "SN629"}})}}}));
        // The answers are used in order: "p" picks a part in the first sheet, and the empty one
        // leaves the part form without a result.
        SheetHost::I().setScriptedAnswers({"p", QVariant()});
        ProductsController c("sold");
        // The lists are loaded before the scan because the code is looked up in them.
        awaitTask(c.loadTask());
        c.scanner = [code] { return giveProduct(code); };
        awaitTask(c.scanTask());
        // The search is filled with the code in every row, found or not.
        QCOMPARE(c.search(), search);
        const QList<SheetRequest> sheets = SheetHost::I().scriptedRequests();
        if (found) {
            // The controller started on "sold", where an available product wouldn't be shown, so a
            // hit has to move to "all".
            QCOMPARE(c.tab(), QStringLiteral("all"));
            QVERIFY(sheets.isEmpty());
        } else if (role == "technician") {
            // A technician may not add products, so an unknown code ends in a message and no sheet
            // is asked for.
            QCOMPARE(Toast::I().message(), productUi("parts.scan_not_found"));
            QVERIFY(sheets.isEmpty());
        } else {
            // Asked what to add, then the part form with the code.
            QCOMPARE(sheets.size(), 2);
            QCOMPARE(sheets[0].name, QStringLiteral("ChooseProductSheet"));
            QCOMPARE(sheets[1].name, QStringLiteral("PartFormSheet"));
            QCOMPARE(sheets[1].args.value("barcode").toString(), code);
        }
    }

    void togglePublicIsTakenBackOnFailure()
    {
        service.on("inventory_list", TestReply::ok({{"data", QVariantList{device(5, "iPhone", {{"i_show_public", 0}}), device(6, "Pixel")}}}));
        ProductsController c("devices");
        awaitTask(c.loadTask());
        // Both spies are set up after the load so that its own changes aren't counted. One changed
        // row and no reset means that views keep their other rows as they are.
        QSignalSpy redraw(c.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(c.model(), &QAbstractItemModel::modelReset);
        TestReply refused = TestReply::refusal("db_down", 500);
        // The refusal is held back 150 ms, which leaves time to check the row while the request is
        // still under way.
        service.on("products_public", refused.after(150));
        // The task is started but not awaited yet: it runs up to its first wait at once, so the
        // new state can be seen before the reply comes.
        auto task = c.togglePublicTask(c.devices().at(0));
        // The row changes at once, alone.
        QVERIFY(c.devices().at(0).showPublic);
        QCOMPARE(redraw.size(), 1);
        QCOMPARE(redraw.at(0).at(0).toModelIndex().row(), 0);
        // The task can only be moved, not copied. Once it has ended, the refusal has been handled.
        awaitTask(std::move(task));
        QVERIFY(!c.devices().at(0).showPublic);
        // The row's map in the model must go back as well as the device record, since each is read
        // on its own.
        QCOMPARE(c.model()->get(0).value("i_show_public").toBool(), false);
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QCOMPARE(reset.size(), 0);
        // The request carries the wanted state, 1 for showing, and not the state before the
        // change; the device kind goes as "d".
        const QVariantMap sent = service.last("products_public").json();
        QCOMPARE(sent, (QVariantMap{{"type", "d"}, {"id", 5}, {"on", 1}}));

        service.on("products_public", TestReply::ok());
        // Device 6 came without the flag, which counts as not shown, so the toggle turns it on.
        awaitTask(c.togglePublicTask(c.devices().at(1)));
        QVERIFY(c.devices().at(1).showPublic);
        QCOMPARE(Toast::I().message(), productUi("prod.shown"));
    }

    void addProductAsksOnlyWhenBothKinds_data()
    {
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<bool>("canAdd");
        QTest::newRow("both") << all() << "staff" << QStringList{"ChooseProductSheet", "PartFormSheet"} << true;
        QTest::newRow("inventory only") << QVariantMap{{"inventory", true}} << "staff" << QStringList{"PartFormSheet"} << true;
        // The same sheets open for a technician although canAddProducts says no. The role isn't
        // checked on the way into addProduct, so code that offers adding has to ask canAddProducts
        // itself.
        QTest::newRow("technician") << all() << "technician" << QStringList{"ChooseProductSheet", "PartFormSheet"} << false;
    }

    void addProductAsksOnlyWhenBothKinds()
    {
        QFETCH(QVariantMap, perms);
        QFETCH(QString, role);
        QFETCH(QStringList, sheets);
        QFETCH(bool, canAdd);
        ScreenFixture::signIn(ScreenFixture::profile(role, perms));
        QCOMPARE(canAddProducts(), canAdd);
        // There must be one answer for each sheet, in order. With both kinds allowed, "p" goes to
        // the choice and the map to the form; with one kind, the choice is skipped and the form
        // takes the first answer. The returned record is what makes addProduct report true.
        SheetHost::I().setScriptedAnswers(sheets.size() == 2 ? QVariantList{"p", QVariantMap{{"part_id", 1}}}
                                                             : QVariantList{QVariantMap{{"part_id", 1}}});
        QVERIFY(awaitTask(addProduct("C9")));
        QStringList names;
        for (const SheetRequest &r : SheetHost::I().scriptedRequests())
            names.append(r.name);
        QCOMPARE(names, sheets);
    }

    void deviceCard_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("finance");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<QString>("sub");
        const QVariantMap base{{"i_id", 1}, {"i_name", "Phone"}, {"i_buy_price", 100}, {"i_repair_cost", 20}};
        QVariantMap loss = base;
        loss.insert("i_sell_price", 90);
        loss.insert("i_sell_currency", "EUR");
        loss.insert("i_condition", "used");
        loss.insert("i_grade", "good");
        // The profit is the sell price less both costs, 90 - 120 = -30, written in the sell
        // currency. The grade follows the condition in the text, and a used device in good grade
        // gets amber.
        QTest::newRow("loss in sell currency") << loss << true << productUi("prod.cond_used") + " · " + productUi("prod.grade_good") << "amber"
                                               << "€90" << AppTranslations::I().trParams("prod.profit", {{"n", Fmt::money(-30, "EUR")}}) << "";
        QVariantMap unpriced = base;
        unpriced.insert("i_condition", "used");
        unpriced.insert("spec_list", QVariantList{QVariantMap{{"value", "128 GB"}}, QVariantMap{{"value", ""}}, QVariantMap{{"value", "Black"}},
                                                  QVariantMap{{"value", "90%"}}, QVariantMap{{"value", "Dual"}}});
        unpriced.insert("i_serial", "SN1");
        // Blank specs are skipped and the first three others are shown, so "Dual" is left out, and
        // the serial follows after a wider gap. Without a grade the tone is grey, and without a
        // sell price there is a dash and no profit.
        QTest::newRow("no price") << unpriced << true << productUi("prod.cond_used") << "grey" << "—" << "" << "128 GB · Black · 90%  ·  SN1";
        QVariantMap fresh = base;
        fresh.insert("i_condition", "new");
        fresh.insert("i_sell_price", 300);
        // A profit of 300 - 120 = 180 exists, but it stays hidden from a user without finance.
        QTest::newRow("new, no finance") << fresh << false << productUi("prod.cond_new") << "green" << "$300" << "" << "";
        // With no condition both its text and its tone are empty, so no tone stands in for a
        // missing one.
        QTest::newRow("no condition") << base << true << "" << "" << "—" << "" << "";
    }

    void deviceCard()
    {
        QFETCH(QVariantMap, record);
        QFETCH(bool, finance);
        QFETCH(QString, condition);
        QFETCH(QString, tone);
        QFETCH(QString, price);
        QFETCH(QString, profit);
        QFETCH(QString, sub);
        // The sign-in comes before the texts are asked for, as the profit text depends on the
        // signed-in user's finance permission.
        ScreenFixture::signIn(ScreenFixture::profile("staff", {{"trading", true}, {"finance", finance}}));
        const TradedDevice device = TradedDevice::fromJson(record);
        const DeviceCard::Condition cond = DeviceCard::condition(device);
        // The texts are passed through Bidi::plain so that the expected ones can be written as
        // ordinary strings.
        QCOMPARE(Bidi::plain(cond.text), condition);
        QCOMPARE(cond.tone, tone);
        QCOMPARE(DeviceCard::priceText(device), price);
        QCOMPARE(Bidi::plain(DeviceCard::profitText(device)), profit);
        QCOMPARE(Bidi::plain(DeviceCard::subLine(device)), sub);
    }
};

// The include after this is needed because the class with Q_OBJECT is defined in a .cpp file, so
// its generated code has to be compiled here as well.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
