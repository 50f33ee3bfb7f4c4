// Traded devices and the store card fields: the list query per tab and search, the card's
// figures per currency and permission, the spec icons, the product metadata loaded once per
// session, the spec values of a saved record and what they send, the buy and edit bodies, the
// sale's price check and who may act on a device's detail.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/catalog/store_card.h"
#include "domain/catalog/traded_device.h"
#include "features/trading/trading_views.h"
#include "features/trading/trading_controller.h"
#include "features/trading/trading_detail_controller.h"
#include "features/trading/trading_form.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// Wraps the rows in a one-page list envelope. Page and page count stay 1 even for no rows, and
// total follows the row count, so a test scripts a full list by passing rows alone.
QVariantMap tradingListAnswer(const QVariantList &rows)
{
    return {{"data", rows}, {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", rows.size()}}}};
}

// Ids come both as numbers and as text (1 and "2", 11 and "12"), and icons come with the ph-
// prefix, without it and empty, so tests using this list also cover mixed server types. Storage
// stands before Colour, and specsValueRoundTrip expects its keys in that order. Tests also pick
// entries by position, at(0) for Phone and at(1) for Laptop, so add new categories at the end.
const QVariantList kCategories{
    QVariantMap{{"cat_id", 1},
                {"cat_name", "Phone"},
                {"fields", QVariantList{QVariantMap{{"field_id", 11}, {"field_label", "Storage"}, {"field_icon", "ph-hard-drives"},
                                                    {"options", QVariantList{"64 GB", "128 GB"}}},
                                        QVariantMap{{"field_id", "12"}, {"field_label", "Colour"}, {"field_icon", "palette"}}}}},
    QVariantMap{{"cat_id", "2"},
                {"cat_name", "Laptop"},
                {"fields", QVariantList{QVariantMap{{"field_id", 21}, {"field_label", "Memory"}, {"field_icon", ""}}}}}};

// A body that isn't a JSON object gives an empty object here, not a failure. Missing keys then
// read as 0 or an empty string and contains() is false, so a test pairs such checks with at least
// one value that has to be present.
QJsonObject sentJson(const RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}
} // namespace

// One fixture and one scripted service serve all tests in the class, so each test scripts the
// answers it needs, drives a controller, and then reads the recorded requests. Counts start afresh
// because init() runs before each test function and again before each data row. Nothing may be
// carried from one row to the next.
class TestTrading : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Bound to a member of fx, so it has to stay declared after fx: members are initialised in
    // declaration order.
    TestService &service = fx.service;
    // A member and not a local, because Toast is a singleton that is handed its address once and
    // is used by the tests that follow.
    QObject toastOverlay;

    // Scripts both requests that ProductsMeta::load() makes. The second section's name is the
    // number 2024, which storeCardRules expects back as text. A test that wants another answer for
    // one of the two has to script it after this call.
    void scriptMeta()
    {
        service.on("lookup_spec_categories", TestReply::ok({{"data", kCategories}}));
        service.on("products_meta", TestReply::ok({{"sections", QVariantList{QVariantMap{{"id", 4}, {"name", "Phones"}},
                                                                             QVariantMap{{"id", 9}, {"name", 2024}}}}}));
    }

private slots:
    // Runs once, before the first init(). The short delays keep tests quick: list refreshes are
    // debounced by 30 ms and the clearing after logout isn't held back.
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Toast::I().attachOverlay(&toastOverlay);
        SessionService::I().setClearDelay(0);
    }

    void init()
    {
        // The resets come before the sign-in so that the new profile starts from an empty session
        // and an empty request record.
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        // The default user is an admin with trading and finance. Tests about roles or hidden
        // figures sign in again with their own profile before they create a controller.
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"trading", true}, {"finance", true}}));
        Toast::I().reset();
    }

    // Ends session-scoped state even when a test stopped at a failed check, since Qt Test calls
    // cleanup() in that case too.
    void cleanup() { Scoped::clear(); }

    // --- list ---

    void listQueryPerTabAndSearch_data()
    {
        // The tab and typed columns are what the user does, status and search what the last
        // request should carry. An empty status means the key is absent from the query.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::newRow("available") << "available" << "" << "available" << "";
        QTest::newRow("sold") << "sold" << "" << "sold" << "";
        // A search drops the status filter, so "sold" plus "  iPhone " gives no status at all and
        // the trimmed text "iPhone".
        QTest::newRow("search covers both") << "sold" << "  iPhone " << "" << "iPhone";
    }

    // Loads once with the default tab, then changes tab and search and compares the number of new
    // requests and the last query. Clearing the search at the end has to bring back the filter of
    // the chosen tab.
    void listQueryPerTabAndSearch()
    {
        QFETCH(QString, tab);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        QFETCH(QString, search);
        service.on("inventory_list", TestReply::ok(tradingListAnswer({})));
        TradingController c;
        c.setSearchDebounceMs(20);
        awaitTask(c.loadTask());
        QCOMPARE(service.last("inventory_list").query.value("status").toString(), QStringLiteral("available"));
        // Later counts are measured from here, so the first load isn't counted as a reaction to
        // the tab or the search.
        const int before = service.count("inventory_list");
        c.setStatus(tab);
        c.setStatus(tab); // the same tab again sends nothing
        if (!typed.isEmpty())
            c.onSearchChanged(typed);
        // One request for a real tab change and one for a search: "available" adds 0 because it's
        // already the current tab, "sold" adds 1, and "sold" with a search adds 2.
        const int expected = before + (tab != "available" ? 1 : 0) + (typed.isEmpty() ? 0 : 1);
        QTRY_COMPARE(service.count("inventory_list"), expected);
        // QTRY_COMPARE stops as soon as the number is reached, which for "available" is at once.
        // Waiting until the service is quiet and counting again catches a surplus request that
        // would arrive later.
        QVERIFY(Quiet::settled(service, 20));
        QCOMPARE(service.count("inventory_list"), expected);
        const QVariantMap q = service.last("inventory_list").query;
        // value() gives an empty string both for a missing key and for an empty one, so the
        // presence of the key is checked by itself.
        QCOMPARE(q.contains("status"), !status.isEmpty());
        QCOMPARE(q.value("status").toString(), status);
        QCOMPARE(q.value("search").toString(), search);
        QCOMPARE(q.value("limit").toString(), QStringLiteral("25"));
        if (!typed.isEmpty()) {
            c.clearSearch();
            // The search left out the status while the tab stayed remembered, so after clearing
            // the row with "sold" asks for "sold" again.
            QTRY_COMPARE(service.last("inventory_list").query.value("status").toString(), tab);
        }
    }

    void cardFigures_data()
    {
        QTest::addColumn<bool>("finance");
        QTest::addColumn<QVariantMap>("device");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("wasPrice");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QStringList>("badges");
        // Profit is sell price less buy price less repair cost: 400 - 250 - 30 = 120. The original
        // price of 450 is above the sell price, so it shows as the was-price.
        const QVariantMap base{{"i_id", 5}, {"i_name", "iPhone 12"}, {"i_sell_price", 400}, {"i_buy_price", 250},
                               {"i_repair_cost", 30}, {"i_original_price", 450}};
        QTest::newRow("store currency") << true << base << "$400" << "$450" << "Profit: $120" << false << QStringList{};
        // Bought in IQD and sold in EUR, yet the figures are subtracted without conversion, so the
        // profit is again 120 and carries the sell currency. The code "eur" is accepted in lower
        // case.
        QVariantMap eur = base;
        eur.insert("i_sell_currency", "eur");
        eur.insert("i_buy_currency", "IQD");
        QTest::newRow("own currency, plain difference") << true << eur << "€400" << "€450" << "Profit: €120" << false
                                                        << QStringList{};
        QTest::newRow("no finance") << false << base << "$400" << "$450" << "" << false << QStringList{};
        // A sell price of 0 counts as not priced: a dash replaces the amount, and the was-price
        // and profit are both empty. The true in the negative column has no effect, because that
        // flag is compared just for rows with a profit text.
        QVariantMap unpriced = base;
        unpriced.insert("i_sell_price", 0);
        QTest::newRow("not priced") << true << unpriced << "—" << "" << "" << true << QStringList{};
        // 400 - 390.5 - 30 = -20.5, with the buy price sent as text. The original price equals the
        // sell price here, so no was-price is shown.
        QVariantMap loss = base;
        loss.insert("i_original_price", 400);
        loss.insert("i_buy_price", "390.5");
        QTest::newRow("loss, was-price equal") << true << loss << "$400" << "" << "Profit: -$20.50" << true << QStringList{};
        // 400 - 370 - 30 = 0. Zero still shows as a profit and isn't marked negative.
        QVariantMap even = base;
        even.insert("i_buy_price", 370);
        QTest::newRow("zero profit") << true << even << "$400" << "$450" << "Profit: $0" << false << QStringList{};
        // Expected in the order status, featured, condition. The flag comes as the text "1", and
        // the base record without these fields gives no badges.
        QVariantMap badges = base;
        badges.insert("i_status", "sold");
        badges.insert("i_featured", "1");
        badges.insert("i_condition", "used");
        QTest::newRow("three badges") << true << badges << "$400" << "$450" << "Profit: $120" << false
                                      << QStringList{"Sold", "Featured", "Used"};
    }

    // Loads a list of one device and reads the card through the model's roles, the way a view
    // would. The role stays cashier for all rows, so the finance permission alone decides whether
    // the profit appears.
    void cardFigures()
    {
        QFETCH(bool, finance);
        QFETCH(QVariantMap, device);
        QFETCH(QString, price);
        QFETCH(QString, wasPrice);
        QFETCH(QString, profit);
        QFETCH(bool, negative);
        QFETCH(QStringList, badges);
        ScreenFixture::signIn(ScreenFixture::profile("cashier", {{"trading", true}, {"finance", finance}}));
        service.on("inventory_list", TestReply::ok(tradingListAnswer({device})));
        TradingController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.rowCount(), 1);
        // Looks a role up by its name. QHash::key() returns 0 for a name it doesn't find, so a
        // mistyped role reads as an ordinary display role and not as an error.
        auto role = [&c](const QByteArray &name) { return c.data(c.index(0), c.roleNames().key(name)); };
        QCOMPARE(role("price").toString(), price);
        QCOMPARE(role("wasPrice").toString(), wasPrice);
        // The profit text passes through Bidi::plain before it's compared, so the table can hold
        // plain text.
        QCOMPARE(Bidi::plain(role("profit").toString()), profit);
        if (!profit.isEmpty())
            QCOMPARE(role("profitNegative").toBool(), negative);
        QStringList labels;
        for (const QVariant &b : role("badges").toList())
            labels.append(b.value<DeviceChip>().label);
        QCOMPARE(labels, badges);
        // The tag is "trade_" followed by the device id, 5 in the base record.
        QCOMPARE(role("tag").toString(), QStringLiteral("trade_5"));
    }

    void specIconTable_data()
    {
        // 0xE478 is the fallback glyph, returned for any name that isn't in the table once spaces
        // and the prefix are removed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("glyph");
        QTest::newRow("star with prefix and spaces") << "  ph-star " << 0xE46A;
        // The prefix is removed wherever it stands, not just at the start: "battery-ph-charging"
        // becomes "battery-charging".
        QTest::newRow("prefix inside") << "battery-ph-charging" << 0xE0BA;
        // One prefix is removed, which leaves "ph-car". That isn't a known name, so the result is
        // the fallback and not the glyph for "car".
        QTest::newRow("only the first prefix") << "ph-ph-car" << 0xE478;
        // Names are matched with their case, so "Star" misses the entry "star".
        QTest::newRow("capital S") << "Star" << 0xE478;
        QTest::newRow("empty") << "" << 0xE478;
        QTest::newRow("unknown") << "ph-rocket" << 0xE478;
        // The full list of expected names and glyphs. Each name serves as both row title and
        // input, so a glyph changed in specIcon has to be changed here as well.
        const QList<QPair<const char *, int>> table{
            {"battery-charging", 0xE0BA}, {"bluetooth", 0xE0DA}, {"calendar", 0xE108}, {"camera", 0xE10E},
            {"car", 0xE112}, {"cpu", 0xE610}, {"device-mobile-camera", 0xE1E2}, {"drop", 0xE210}, {"engine", 0xEA80},
            {"gas-pump", 0xE768}, {"gauge", 0xE628}, {"hard-drives", 0xE2A0}, {"lightning", 0xE2DE}, {"memory", 0xE9C4},
            {"microphone", 0xE326}, {"monitor", 0xE32E}, {"package", 0xE390}, {"palette", 0xE6C8}, {"ruler", 0xE6B8},
            {"scales", 0xE750}, {"shield-check", 0xE40C}, {"speaker-high", 0xE44A}, {"star", 0xE46A},
            {"television", 0xE754}, {"thermometer", 0xE5C6}, {"video-camera", 0xE4DA}, {"watch", 0xE4E6},
            {"wifi-high", 0xE4EA}};
        for (const auto &[n, g] : table)
            QTest::newRow(n) << QString::fromLatin1(n) << g;
    }

    void specIconTable()
    {
        QFETCH(QString, name);
        QFETCH(int, glyph);
        // The code points lie below 0x10000, so one UTF-16 unit holds each of them and the
        // expected string is a single QChar.
        QCOMPARE(specIcon(name), QString(QChar(char16_t(glyph))));
    }

    // --- product metadata ---

    void metadataLoadedOncePerSession()
    {
        scriptMeta();
        // The first answer takes 60 ms, which leaves time for a second load() to be made while the
        // first is still waiting.
        service.once("lookup_spec_categories", TestReply::ok({{"data", kCategories}}).after(60));
        auto first = ProductsMeta::load();
        auto second = ProductsMeta::load();
        QVERIFY(!ProductsMeta::loaded());
        // The later caller is awaited first. Both have to finish from the same pair of requests,
        // whichever of them is awaited first.
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        QVERIFY(ProductsMeta::loaded());
        QCOMPARE(ProductsMeta::specs().size(), 2);
        QCOMPARE(ProductsMeta::sections().size(), 2);
        // A third call after loading has to finish from what is kept; the counts below stay at 1
        // for both requests.
        awaitTask(ProductsMeta::load());
        QVERIFY(Quiet::settled(service, 20));
        QCOMPARE(service.count("lookup_spec_categories"), 1);
        QCOMPARE(service.count("products_meta"), 1);

        // Signing out ends the session's metadata; the next form loads it again.
        awaitTask(SessionService::I().logout(false));
        // Retried, because the session's data may be cleared shortly after the logout task has
        // finished.
        QTRY_VERIFY(!ProductsMeta::loaded());
        QVERIFY(ProductsMeta::specs().isEmpty());
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"trading", true}}));
        awaitTask(ProductsMeta::load());
        // Counts run on through the whole test, so 2 means one load for each of the two sessions.
        QCOMPARE(service.count("lookup_spec_categories"), 2);
        QCOMPARE(service.count("products_meta"), 2);
    }

    // A refused request leaves its own part empty but still marks the metadata as loaded. Forms
    // can therefore open without specs, and the failed request isn't repeated within the session.
    // The sections, whose request succeeded, are kept.
    void metadataFailureCountsAsLoaded()
    {
        scriptMeta();
        // Replaces the good answer from scriptMeta(), so it has to come after that call.
        service.on("lookup_spec_categories", TestReply::refusal("server_error", 500));
        awaitTask(ProductsMeta::load());
        QVERIFY(ProductsMeta::loaded());
        QVERIFY(ProductsMeta::specs().isEmpty());
        QCOMPARE(ProductsMeta::sections().size(), 2);
        awaitTask(ProductsMeta::load());
        QCOMPARE(service.count("lookup_spec_categories"), 1);

        // A load overtaken by the end of the session lets its callers go and keeps nothing.
        Scoped::clear();
        service.on("lookup_spec_categories", TestReply::ok({{"data", kCategories}}).after(80));
        auto pending = ProductsMeta::load();
        // Ends the scope while the answer is still 80 ms away. The waiting caller has to be
        // released all the same, or the await below would not finish.
        Scoped::clear();
        awaitTask(std::move(pending));
        QVERIFY(!ProductsMeta::loaded());
        // The quiet time of 120 ms outlasts the 80 ms answer, so the late reply has had its chance
        // to fill the metadata before specs() is checked.
        QVERIFY(Quiet::settled(service, 120));
        QVERIFY(ProductsMeta::specs().isEmpty());
    }

    void specsValueRoundTrip_data()
    {
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QVariantList>("saved");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantMap>("body");
        // The saved order differs from the category's field order, "Colour" comes twice, and
        // "Weight" belongs to no field of the Phone category. The first "Colour" has spaces around
        // its value, which the body drops.
        const QVariantList saved{QVariantMap{{"label", "Colour"}, {"value", " Blue "}},
                                 QVariantMap{{"label", "Storage"}, {"value", "128 GB"}},
                                 QVariantMap{{"label", "Colour"}, {"value", "Red"}},
                                 QVariantMap{{"label", "storage"}, {"value", "1 TB"}},
                                 QVariantMap{{"label", "Weight"}, {"value", 180}}};
        // Fields follow the category, so 11 comes before 12 although Colour was saved first. "
        // Blue " wins over the later "Red" and is sent as "Blue"; "Weight" is left out.
        QTest::newRow("fields in category order, first label wins")
            << QVariant(1) << saved << QStringList{"spec_category", "field_11", "field_12"}
            << QVariantMap{{"spec_category", 1}, {"field_11", "128 GB"}, {"field_12", "Blue"}};
        // Category 7 isn't among the loaded ones. Its id is still sent, so saving doesn't lose it,
        // but without its fields no saved label can be matched.
        QTest::newRow("category not loaded") << QVariant(7) << saved << QStringList{"spec_category"}
                                             << QVariantMap{{"spec_category", 7}};
        // No category is sent as 0, not left out.
        QTest::newRow("none") << QVariant() << saved << QStringList{"spec_category"} << QVariantMap{{"spec_category", 0}};
        // A null value under a matching label is dropped like a missing one: no field_21 key is
        // sent.
        QTest::newRow("null value") << QVariant(2) << QVariantList{QVariantMap{{"label", "Memory"}, {"value", QVariant()}}}
                                    << QStringList{"spec_category"} << QVariantMap{{"spec_category", 2}};
    }

    void specsValueRoundTrip()
    {
        QFETCH(QVariant, category);
        QFETCH(QVariantList, saved);
        QFETCH(QStringList, keys);
        QFETCH(QVariantMap, body);
        scriptMeta();
        // The metadata has to be there before SpecsValue::from() runs, since the saved labels are
        // matched against the loaded category's fields.
        awaitTask(ProductsMeta::load());
        QList<QVariantMap> specs;
        for (const QVariant &s : saved)
            specs.append(s.toMap());
        // A null variant is turned into nullopt by hand, because toLongLong() would make it 0 and
        // hide the difference between no category and a category numbered 0.
        const SpecsValue v = SpecsValue::from(category.isNull() ? std::nullopt : std::optional<qint64>(category.toLongLong()), specs);
        QCOMPARE(v.bodyKeys(), keys);
        QCOMPARE(v.toBody(), body);
    }

    // Values belong to their field ids and not to the chosen category. Changing or clearing the
    // category keeps what was typed, and the body still sends it.
    void specsValueKeepsOtherCategories()
    {
        scriptMeta();
        awaitTask(ProductsMeta::load());
        SpecsValueObject v;
        v.setCategory(1);
        QCOMPARE(v.chosen().toMap().value("cat_name").toString(), QStringLiteral("Phone"));
        // The text is kept as typed and trimmed only for the body: value(12) returns "  Gold "
        // while field_12 is sent as "Gold".
        v.setValue(12, "  Gold ");
        // A value of blanks counts as empty, so field_11 doesn't appear in the body.
        v.setValue(11, "   ");
        v.setCategory(QVariant());
        QVERIFY(v.chosen().isNull());
        QCOMPARE(v.toBody(), (QVariantMap{{"spec_category", 0}, {"field_12", "Gold"}}));
        QCOMPARE(v.value(12), QStringLiteral("  Gold "));
    }

    void storeCardRules()
    {
        // Covers text with spaces, blanks, a number and a null. By default options are trimmed and
        // blank ones dropped; with false they stay as they are. In both cases the null goes and 64
        // becomes "64".
        const SpecFieldInfo field = SpecFieldInfo::fromJson({{"options", QVariantList{" Black ", "   ", 64, QVariant(), "Blue"}}});
        QCOMPARE(StoreCard::options(field), (QStringList{"Black", "64", "Blue"}));
        QCOMPARE(StoreCard::options(field, false), (QStringList{" Black ", "   ", "64", "Blue"}));
        QVERIFY(StoreCard::options(SpecFieldInfo::fromJson({{"options", QVariantList{" "}}})).isEmpty());
        QVERIFY(StoreCard::options(SpecFieldInfo::fromJson({{"options", QVariant()}})).isEmpty());

        scriptMeta();
        awaitTask(ProductsMeta::load());
        const QVariantList items = StoreCard::sectionItems("No section");
        // The two loaded sections plus the leading "No section" entry, whose value is 0.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toMap().value("value").toLongLong(), 0);
        QCOMPARE(items.at(2).toMap().value("label").toString(), QStringLiteral("2024"));
        QCOMPARE(StoreCard::shownSection(9), 9);
        // Section 5 isn't among the loaded sections 4 and 9, so the picker shows 0, "No section",
        // as it does for a null section.
        QCOMPARE(StoreCard::shownSection(5), 0);
        QCOMPARE(StoreCard::shownSection(QVariant()), 0);
        // The way back from the picker: 0 becomes null, and a real id is kept.
        QVERIFY(StoreCard::chosenSection(0).isNull());
        QCOMPARE(StoreCard::chosenSection(4).toLongLong(), 4);
    }

    // --- form ---

    void buyBody()
    {
        service.on("inventory_add", TestReply::ok({{"i_id", 812}}));
        // Without setInitial() the form buys a new device, so the buy fields show and saving goes
        // to inventory_add.
        TradingFormController form;
        QVERIFY(!form.edit());
        QVERIFY(form.showBuyFields());
        form.setName("  Pixel 6 ");
        // Spaces group digits and the comma is the decimal sign, so "1 250,5" is sent as 1250.5.
        form.setBuy("1 250,5");
        form.setSell("1500");
        form.setCondition("used");
        form.tapGrade("good");
        // A tap on another grade replaces the first, so "excellent" is sent.
        form.tapGrade("excellent");
        form.setSeller(" Omar ");
        form.setStoreSection(4);
        form.setFeatured(true);
        const QVariantMap phone = kCategories.at(0).toMap();
        // Laptop is chosen and filled in before the switch to Phone. Its field_21 is still sent
        // beside spec_category 1, because values outlive a change of category.
        form.chooseSpecCat(kCategories.at(1));
        form.setSpecValue(21, " 16 GB ");
        form.chooseSpecCat(phone);
        form.setSpecValue(11, "128 GB");
        // The id comes as text here and as a number above; the form accepts both. The blank value
        // keeps field_12 out of the body.
        form.setSpecValue("12", "  ");
        QVERIFY(form.showProfit());
        // 1500 - 1250.5 - 0 = 249.5, with the empty repair cost counted as 0.
        QCOMPARE(form.expectedProfit(), 249.5);
        const std::optional<QVariant> result = awaitTask(form.saveTask());
        // Saving a new device returns the id from the server's answer.
        QCOMPARE(result.value_or(QVariant()).toLongLong(), 812);
        const QJsonObject sent = sentJson(service.last("inventory_add"));
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Pixel 6"));
        QCOMPARE(sent.value("buy_price").toDouble(), 1250.5);
        QCOMPARE(sent.value("repair_cost").toDouble(), 0.0);
        QCOMPARE(sent.value("sell_price").toDouble(), 1500.0);
        QCOMPARE(sent.value("original_price").toString(), QString());
        QCOMPARE(sent.value("grade").toString(), QStringLiteral("excellent"));
        QCOMPARE(sent.value("featured").toInt(), 1);
        // Never set in this test, so this is the form's default: a new device is shown publicly.
        QCOMPARE(sent.value("show_public").toInt(), 1);
        QCOMPARE(sent.value("section").toInt(), 4);
        QCOMPARE(sent.value("client").toString(), QStringLiteral("Omar"));
        QCOMPARE(sent.value("phone").toString(), QString());
        QCOMPARE(sent.value("spec_category").toInt(), 1);
        QCOMPARE(sent.value("field_11").toString(), QStringLiteral("128 GB"));
        QCOMPARE(sent.value("field_21").toString(), QStringLiteral("16 GB"));
        QVERIFY(!sent.contains("field_12"));
        // Without an upload there's no image key, and without a loaded record no id.
        QVERIFY(!sent.contains("image"));
        QVERIFY(!sent.contains("id"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("trading.added"));
    }

    void formChecks_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("finance");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("errors");
        // A buy price is required for a new device even when the user lacks the finance
        // permission.
        QTest::newRow("buying needs a buy price") << "cashier" << false << false << "Pixel" << QStringList{"buy"};
        // A stored buy price of 0 is loaded as an empty field, as editBody shows, so a user who
        // can see the field has to fill it in.
        QTest::newRow("editing with finance, price 0") << "admin" << true << true << "Pixel" << QStringList{"buy"};
        // The buy field is hidden from this user, so its stored 0 isn't checked and the edit goes
        // through.
        QTest::newRow("editing without finance") << "cashier" << false << true << "Pixel" << QStringList{};
        QTest::newRow("blank name") << "cashier" << false << true << "  " << QStringList{"name"};
    }

    void formChecks()
    {
        QFETCH(QString, role);
        QFETCH(bool, finance);
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QStringList, errors);
        ScreenFixture::signIn(ScreenFixture::profile(role, {{"trading", true}, {"finance", finance}}));
        service.on("inventory_add", TestReply::ok({{"i_id", 1}}));
        service.on("inventory_edit", TestReply::ok());
        TradingFormController form;
        if (editing)
            form.setInitial(QVariantMap{{"i_id", 3}, {"i_name", "Old"}, {"i_buy_price", 0}, {"i_status", "available"}});
        // Comes after setInitial(), which would otherwise put the record's name "Old" back over
        // the tested one.
        form.setName(name);
        // Both sides read as "failed": saving returns no value exactly when errors are expected.
        QVERIFY(!awaitTask(form.saveTask()).has_value() == !errors.isEmpty());
        QCOMPARE(form.errors().keys(), errors);
        for (const QString &e : form.errors().messages())
            QCOMPARE(e, AppTranslations::I().tr("val.required"));
        // A refused form has to stop before the network, so a row with errors expects no request.
        QCOMPARE(service.count(editing ? "inventory_edit" : "inventory_add"), errors.isEmpty() ? 1 : 0);
    }

    // An amount beyond the largest is refused on its own field, never sent rounded; the largest
    // amounts themselves are sent as typed.
    void formAmountLimits_data()
    {
        // The field column holds the form's property name, which is also the key its error is
        // reported under. The largest accepted amount is 1000000000000, itself included.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("buy, twenty nines") << "buy" << "99999999999999999999" << true;
        QTest::newRow("repair, a cent over") << "prep" << "1000000000000.01" << true;
        // 400 nines are more than a double can hold (about 1.8e308), so the parse has to refuse
        // the overflow and not pass on infinity.
        QTest::newRow("sell, beyond a double") << "sell" << QString(400, u'9') << true;
        QTest::newRow("original, with blanks") << "original" << "2 000 000 000 000" << true;
        QTest::newRow("buy, the largest") << "buy" << "1000000000000" << false;
        QTest::newRow("sell, a cent below") << "sell" << "999999999999.99" << false;
        // The limit looks at the value and not at the length: after its leading zeros this is
        // 12.5.
        QTest::newRow("original, long but small") << "original" << "0000000000000000000000000012,5" << false;
    }

    void formAmountLimits()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        service.on("inventory_add", TestReply::ok({{"i_id", 5}}));
        TradingFormController form;
        form.setName("Pixel");
        // A valid buy price, so that just the field under test can fail. The rows for "buy"
        // overwrite it on the next line.
        form.setBuy("10");
        // setProperty() returns false for a name that isn't a declared property, so a misspelled
        // field in the table fails here.
        QVERIFY(form.setProperty(field.toLatin1(), typed));
        const bool saved = awaitTask(form.saveTask()).has_value();
        QCOMPARE(saved, !refused);
        QCOMPARE(service.count("inventory_add"), refused ? 0 : 1);
        if (refused) {
            QCOMPARE(form.errors().keys(), QStringList{field});
            QCOMPARE(form.errors().messages(), QStringList{moneyError(typed)});
            QVERIFY(!moneyError(typed).isEmpty());
            return;
        }
        QVERIFY(form.errors().isEmpty());
        // Form names and request keys differ, for example "prep" is sent as repair_cost.
        const QHash<QString, QString> keys{
            {"buy", "buy_price"}, {"prep", "repair_cost"}, {"sell", "sell_price"}, {"original", "original_price"}};
        // Kept in a variable because the failure message below points into its bytes.
        const QByteArray body = service.last("inventory_add").body;
        const double value = sentJson(service.last("inventory_add")).value(keys.value(field)).toDouble();
        // An exact comparison of doubles, so any rounding on the way into the JSON would show. The
        // check above 0 is needed because a missing key would read as 0.
        QVERIFY2(value == parseMoney(typed) && value > 0, body.constData());
    }

    void editBody_data()
    {
        QTest::addColumn<bool>("finance");
        QTest::newRow("with finance") << true;
        QTest::newRow("without finance: loaded costs unchecked") << false;
    }

    void editBody()
    {
        QFETCH(bool, finance);
        ScreenFixture::signIn(ScreenFixture::profile("cashier", {{"trading", true}, {"finance", finance}}));
        service.on("inventory_edit", TestReply::ok());
        TradingFormController form;
        // The amounts are chosen to tell loaded values from typed ones: the repair cost has three
        // decimals, the prices of 0 are real stored values, and section 0 means none.
        const QVariantMap record{{"i_id", "44"},          {"i_name", "Galaxy S21"}, {"i_buy_price", 0},         {"i_repair_cost", 12.345},
                                 {"i_sell_price", 0},     {"i_original_price", 99.5}, {"i_condition", "used"}, {"i_grade", "good"},
                                 {"i_status", "sold"},    {"i_show_public", 0},     {"i_section_id", 0},       {"i_featured", true},
                                 {"i_buy_client", "Ali"}, {"i_sell_client", "Noor"}, {"i_sell_phone", "0750"}, {"image_url", "http://x/p.png"}};
        form.setInitial(record);
        QCOMPARE(form.showBuyFields(), finance);
        // A stored 0 is shown as an empty field, while 12.345 is shown rounded to "12.35".
        QCOMPARE(form.buy(), QString());
        QCOMPARE(form.prep(), QStringLiteral("12.35"));
        QCOMPARE(form.original(), QStringLiteral("99.50"));
        QCOMPARE(form.imageUrl(), QStringLiteral("http://x/p.png"));
        QVERIFY(!form.showPublic());
        QVERIFY(form.storeSection().isNull());
        // A typed "0" is a valid buy price in an edit, unlike an empty field. Without this line
        // the form would be refused for the user with finance.
        if (finance)
            form.setBuy("0");
        form.setSell("0");
        QCOMPARE(form.showProfit(), finance);
        // A new device has no grade, so the body sends it empty, while the form remembers "good"
        // for the check at the end.
        form.setCondition("new");
        const std::optional<QVariant> result = awaitTask(form.saveTask());
        // This answer has no id to return, so a saved edit gives true.
        QCOMPARE(result.value_or(QVariant()), QVariant(true));
        const QJsonObject sent = sentJson(service.last("inventory_edit"));
        QCOMPARE(sent.value("id").toInteger(), 44);
        QCOMPARE(sent.value("buy_price").toDouble(), 0.0);
        // With finance the visible field is sent, so the rounded 12.35 goes out. Without it the
        // field is hidden and the loaded 12.345 has to be sent unchanged, or a user who can't see
        // the cost would alter it.
        QCOMPARE(sent.value("repair_cost").toDouble(), finance ? 12.35 : 12.345);
        QCOMPARE(sent.value("sell_price").toDouble(), 0.0);
        QVERIFY(sent.value("sell_price").isDouble());
        QCOMPARE(sent.value("grade").toString(), QString());
        QCOMPARE(sent.value("section").toInt(), 0);
        QCOMPARE(sent.value("buy_client").toString(), QStringLiteral("Ali"));
        QCOMPARE(sent.value("sell_client").toString(), QStringLiteral("Noor"));
        QCOMPARE(sent.value("status").toString(), QStringLiteral("sold"));
        // The record has no specs and none are chosen here, so no spec key is sent. The key
        // "client" belongs to buying; an edit uses buy_client and sell_client.
        QVERIFY(!sent.contains("spec_category"));
        QVERIFY(!sent.contains("client"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("common.saved"));

        // Back to "used": the earlier grade shows again.
        form.setCondition("used");
        QCOMPARE(form.grade(), QStringLiteral("good"));
    }

    void photoUpload()
    {
        // The 60 ms delay keeps the upload running while the checks below look at the form in that
        // state.
        service.on("upload_image", TestReply::ok({{"path", "inventory/u_1.jpg"}, {"url", "http://x/u_1.jpg"}}).after(60));
        service.on("inventory_add", TestReply::ok({{"i_id", 9}}));
        TradingFormController form;
        form.setName("Pixel");
        form.setBuy("10");
        QVERIFY(form.canSave());
        // canSave() depends on the upload, so photoChanged has to fire when it starts, or a bound
        // save button would keep its old state.
        QSignalSpy saveState(&form, &TradingFormController::photoChanged);
        // Not awaited yet: the task is held so the form can be inspected, and is finished further
        // down.
        auto upload = form.uploadTask("jpeg bytes");
        QVERIFY(form.uploading());
        // The save bar rests while the photo uploads.
        QVERIFY(!form.canSave());
        QVERIFY(!saveState.isEmpty());
        QVERIFY(!form.file().isEmpty());
        // The chosen bytes are readable from a local file at once, so the picture can be shown
        // before the server has answered.
        QFile shown(form.file());
        QVERIFY(shown.open(QIODevice::ReadOnly));
        QCOMPARE(shown.readAll(), QByteArray("jpeg bytes"));
        QVERIFY(!awaitTask(form.saveTask()).has_value()); // refused while uploading
        QCOMPARE(service.count("inventory_add"), 0);
        awaitTask(std::move(upload));
        QVERIFY(!form.uploading());
        QVERIFY(form.canSave());
        QCOMPARE(form.imageUrl(), QStringLiteral("http://x/u_1.jpg"));
        const RecordedRequest sent = service.last("upload_image");
        // The upload is multipart, so the body is searched for its parts and not parsed as JSON.
        QVERIFY(sent.body.contains("name=\"photo\""));
        QVERIFY(sent.body.contains("jpeg bytes"));
        QVERIFY(sent.body.contains("name=\"subfolder\""));
        QVERIFY(sent.body.contains("inventory"));
        QVERIFY(awaitTask(form.saveTask()).has_value());
        // The server answers with two addresses: the record stores the path, and the form displays
        // the url.
        QCOMPARE(sentJson(service.last("inventory_add")).value("image").toString(), QStringLiteral("inventory/u_1.jpg"));

        // A failed upload drops the chosen picture and keeps the earlier path.
        service.on("upload_image", TestReply::refusal("too_large", 413));
        awaitTask(form.uploadTask("other bytes"));
        QCOMPARE(form.file(), QString());
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        // body() is read directly, without a save, to show what the next save would send. The path
        // of the first upload is still there after the refused one.
        QCOMPARE(form.body().value("image").toString(), QStringLiteral("inventory/u_1.jpg"));
        QCOMPARE(form.imageUrl(), QStringLiteral("http://x/u_1.jpg"));
    }

    // --- detail and sale ---

    void salePriceCheck_data()
    {
        QTest::addColumn<QString>("typed");
        // 0 marks a price that has to be refused. A sale needs a price above zero, while an edit
        // accepts a typed 0.
        QTest::addColumn<double>("sent");
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("groups and decimal comma") << "1 250,75" << 1250.75;
        QTest::newRow("beyond the largest") << "99999999999999999999" << 0.0;
    }

    void salePriceCheck()
    {
        QFETCH(QString, typed);
        QFETCH(double, sent);
        service.on("inventory_sell", TestReply::ok());
        TradingSellController sheet;
        // The sheet starts from the device's own price, and the profit is 300 - 200 - 20 = 80.
        sheet.setDevice(TradedDevice::fromJson({{"i_id", "31"}, {"i_name", "iPad"}, {"i_sell_price", 300}, {"i_buy_price", 200}, {"i_repair_cost", 20}}));
        QCOMPARE(sheet.price(), QStringLiteral("300"));
        QCOMPARE(sheet.profitText(), QStringLiteral("$80"));
        sheet.setPrice(typed);
        // Outer spaces are trimmed from both, while the space inside the phone number stays: "0750
        // 1".
        sheet.setBuyer(" Noor ", " 0750 1 ");
        const bool ok = awaitTask(sheet.saveTask());
        QCOMPARE(ok, sent > 0);
        QCOMPARE(service.count("inventory_sell"), sent > 0 ? 1 : 0);
        // An amount that moneyError() has a message for shows that message; otherwise the refusal
        // is the general "required" text.
        const QString refusal = moneyError(typed).isEmpty() ? AppTranslations::I().tr("val.required") : moneyError(typed);
        QCOMPARE(sheet.error(), sent > 0 ? QString() : refusal);
        if (sent > 0) {
            const QJsonObject body = sentJson(service.last("inventory_sell"));
            QCOMPARE(body.value("sell_price").toDouble(), sent);
            QCOMPARE(body.value("id").toInteger(), 31);
            QCOMPARE(body.value("client").toString(), QStringLiteral("Noor"));
            QCOMPARE(body.value("phone").toString(), QStringLiteral("0750 1"));
            // The profit follows the typed price and not the device's: 1250.75 - 220 = 1030.75.
            QCOMPARE(sheet.profit(), sent - 220);
        }
    }

    void detailRoles_data()
    {
        // The owner rows sign in with the role "admin". An empty action means the page offers no
        // main button.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("sold");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("action");
        QTest::newRow("owner, available") << "admin" << false << true << true << "sell";
        QTest::newRow("owner, sold") << "admin" << true << true << true << "invoice";
        QTest::newRow("cashier, available") << "cashier" << false << true << false << "sell";
        // A cashier may sell and edit but not delete, and once the device is sold there's no
        // action left, as the invoice is offered to the owner.
        QTest::newRow("cashier, sold") << "cashier" << true << true << false << "";
        QTest::newRow("technician, available") << "technician" << false << false << false << "";
        QTest::newRow("technician, sold") << "technician" << true << false << false << "";
    }

    void detailRoles()
    {
        QFETCH(QString, role);
        QFETCH(bool, sold);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(QString, action);
        ScreenFixture::signIn(ScreenFixture::profile(role, {{"trading", true}}));
        service.on("inventory_detail",
                   TestReply::ok({{"item", QVariantMap{{"i_id", 8}, {"i_name", "Pixel 6"}, {"i_status", sold ? "sold" : "available"}}}}));
        TradingDetailController c;
        // Before the device has loaded nothing is allowed, not even to the owner, and the title
        // falls back to the general one.
        QVERIFY(!c.canEdit() && !c.canDelete() && c.action().isEmpty());
        QCOMPARE(c.title(), AppTranslations::I().tr("trading.title"));
        c.setDeviceId(8);
        awaitTask(c.loadTask());
        QCOMPARE(service.last("inventory_detail").query.value("id").toString(), QStringLiteral("8"));
        QCOMPARE(c.title(), QStringLiteral("Pixel 6"));
        QCOMPARE(c.canEdit(), edit);
        QCOMPARE(c.canDelete(), remove);
        QCOMPARE(c.action(), action);
    }

    void detailFigures_data()
    {
        // Each expected line is written as label, "=", a mark and the value: "~" for a struck
        // price, "!" for a loss, "+" for a gain. A bare "=" is the divider, which has neither
        // label nor value.
        QTest::addColumn<bool>("finance");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QStringList>("lines");
        // The amounts are subtracted without conversion: 500 - 300000 - 0 = -299500, shown in the
        // sell currency. The repair cost of 0 gets no line of its own.
        const QVariantMap sold{{"i_id", 8},           {"i_status", "sold"},       {"i_sell_price", 500},   {"i_original_price", 550},
                               {"i_buy_price", 300000}, {"i_repair_cost", 0},     {"i_sell_currency", "USD"}, {"i_buy_currency", "IQD"}};
        QTest::newRow("sold, two currencies")
            << true << sold
            << QStringList{"Sold for=$500", "Original Price (optional)=~$550", "=", "Purchase price=300,000 IQD", "Profit=!-$299,500"};
        // Without finance the list ends before the divider, so neither costs nor profit are shown,
        // although the role is admin.
        QTest::newRow("no finance") << false << sold << QStringList{"Sold for=$500", "Original Price (optional)=~$550"};
        // Without a sell price there's no profit line, but the costs still show, including a
        // purchase price of $0.
        const QVariantMap unpriced{{"i_id", 9}, {"i_status", "available"}, {"i_buy_price", 0}, {"i_repair_cost", 15}};
        QTest::newRow("not priced") << true << unpriced
                                    << QStringList{"Sell Price=—", "=", "Purchase price=$0", "Repair/Prep Cost=$15"};
        // 100 - 100 = 0 takes the tone of a gain. The label is "Expected profit" while the device
        // is for sale and "Profit" once it's sold.
        const QVariantMap even{{"i_id", 10}, {"i_status", "available"}, {"i_sell_price", 100}, {"i_buy_price", 100}};
        QTest::newRow("even") << true << even << QStringList{"Sell Price=$100", "=", "Purchase price=$100", "Expected profit=+$0"};
    }

    void detailFigures()
    {
        QFETCH(bool, finance);
        QFETCH(QVariantMap, item);
        QFETCH(QStringList, lines);
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"trading", true}, {"finance", finance}}));
        service.on("inventory_detail", TestReply::ok({{"item", item}}));
        TradingDetailController c;
        c.setDeviceId(item.value("i_id").toLongLong());
        awaitTask(c.loadTask());
        QStringList shown;
        for (const DevicePriceLine &l : c.priceLines()) {
            // Struck is tested first, so a struck line gets "~" whatever its tone.
            const QString mark = l.struck ? "~" : l.tone == "danger" ? "!" : l.tone == "success" ? "+" : "";
            shown.append(l.label + "=" + mark + l.value);
        }
        QCOMPARE(shown, lines);
    }

    void detailCardsAndSpecs()
    {
        QVariantMap p = ScreenFixture::profile("admin", {{"trading", true}});
        // Gives the session a store with a calling code, since the seller's phone number below is
        // written without one.
        p.insert("store", QVariantMap{{"id", 1}, {"currency", "USD"}, {"calling_code", "+964"}});
        ScreenFixture::signIn(p);
        // The specs come in two shapes, an object with icon and value and a bare text. QVariantMap
        // sorts its keys, so Storage is the first tile and Weight the second.
        const QVariantMap item{{"i_id", 8},
                               {"i_status", "available"},
                               {"i_condition", "used"},
                               {"i_featured", 1},
                               {"i_category", "Phone"},
                               {"i_buy_client", ""},
                               {"i_buy_phone", "0770 123 4567"},
                               {"i_created", "2024-05-02 10:00:00"},
                               {"i_sell_client", "Noor"},
                               {"specs", QVariantMap{{"Storage", QVariantMap{{"icon", "ph-hard-drives"}, {"value", "128 GB"}}},
                                                     {"Weight", "180 g"}}}};
        service.on("inventory_detail", TestReply::ok({{"item", item}}));
        TradingDetailController c;
        c.setDeviceId(8);
        awaitTask(c.loadTask());
        QStringList chips;
        for (const DeviceChip &chip : c.chipRows())
            chips.append(chip.label);
        // The order is status, condition, featured, category, which differs from the list card,
        // where featured comes before condition.
        QCOMPARE(chips, (QStringList{"Available", "Used", "Featured", "Phone"}));
        const DevicePerson seller = c.sellerCard();
        QVERIFY(seller.shown);
        // The seller has a phone number but no name, so the card still shows and the name becomes
        // a dash.
        QCOMPARE(seller.name, QStringLiteral("—"));
        // Only the start is compared; what follows the separator is left open.
        QVERIFY(Bidi::plain(seller.sub).startsWith("0770 123 4567 · "));
        QVERIFY(seller.call && seller.whatsapp);
        QVERIFY(!c.buyerCard().shown); // not sold: no buyer card
        const QList<DeviceSpecTile> tiles = c.specTileRows();
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles.at(0).icon, specIcon("hard-drives"));
        QCOMPARE(tiles.at(1).value, QStringLiteral("180 g"));
        // A bare text has no icon, so its tile gets the same fallback glyph as an empty name.
        QCOMPARE(tiles.at(1).icon, specIcon(""));
    }

    void deleteLeavesAndRefreshesTheList()
    {
        service.on("inventory_list", TestReply::ok(tradingListAnswer({})));
        service.on("inventory_detail", TestReply::ok({{"item", QVariantMap{{"i_id", 8}, {"i_name", "Pixel"}}}}));
        TradingController *list = TradingController::scoped();
        // The list has to finish its own first load, or that request could be taken for a refresh
        // after the delete.
        QTRY_VERIFY(!list->loading());
        TradingDetailController c;
        c.setDeviceId(8);
        awaitTask(c.loadTask());

        // A failed delete keeps the page as it was.
        service.on("inventory_delete", TestReply::refusal("forbidden", 403));
        // Answers the confirmation ahead of time, so the delete task doesn't wait for a user.
        SheetHost::I().setScriptedAnswers({true});
        const int loads = service.count("inventory_list");
        awaitTask(c.deleteTask());
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QCOMPARE(service.count("inventory_list"), loads);

        // Declining sends nothing.
        SheetHost::I().setScriptedAnswers({false});
        awaitTask(c.deleteTask());
        // Still 1, from the refused attempt above: declining the question made no request.
        QCOMPARE(service.count("inventory_delete"), 1);

        service.on("inventory_delete", TestReply::ok());
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.deleteTask());
        QCOMPARE(sentJson(service.last("inventory_delete")).value("id").toInt(), 8);
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("trading.deleted"));
        // The refresh may come a little after the delete task ends, so the count is retried until
        // it passes the earlier one.
        QTRY_VERIFY(service.count("inventory_list") > loads);
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the generated moc code has to be
// included after it; without that line the program doesn't link.
QTEST_MAIN(TestTrading)
#include "tst_trading.moc"
