// The point of sale's controller against the loopback service: the catalogue's filters and
// categories, the cart's rules and totals, the code lookup's order and its end per role, the
// sale's body per method, the request id across a failure, a changed cart and a reset, the
// checkout dismissed while the sale is on its way, late lookups against the next code, the
// automatic receipt, the customer pick sheet's sequence, the done sheet's lines,
// quantities at the ends of 64 bits, and a search that keeps the cards of the rows that stay.
#include "core/data/data_sync.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/sales/customer_pick.h"
#include "features/sales/pos_controller.h"
#include "features/sales/receipt_settings.h"
#include "features/sales/sale_done.h"
#include "core/utils/money.h"
#include "support/await.h"
#include "support/model_steps.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {
// Builds one stock row with the service's JSON keys, ready for a scripted reply or for
// Part::fromJson. The low stock threshold is fixed at 2. The quantity is signed because the tests
// also need stock below zero. A barcode or SKU left out goes in as an empty text.
QVariantMap posControllerPart(qint64 id, const QString &name, const QString &category, double price, qint64 qty,
                 const QString &barcode = {}, const QString &sku = {})
{
    return {{"part_id", id},      {"part_name", name}, {"part_category", category}, {"part_barcode", barcode},
            {"part_sku", sku},    {"unit_price", price}, {"quantity", qty},          {"low_stock_threshold", 2}};
}

// Builds one device row. The storage value becomes the single entry of the specs list, which is
// where the search for "256 gb" has to find it. Condition and grade are the same for every device
// made here.
QVariantMap posControllerDevice(qint64 id, const QString &name, const QString &serial, double price, const QString &storage = {})
{
    return {{"device_id", id},
            {"name", name},
            {"serial", serial},
            {"price", price},
            {"condition", "used"},
            {"grade", "good"},
            {"specs", QVariantList{QVariantMap{{"label", "Storage"}, {"value", storage}}}}};
}

// The default stock that most tests count on by position and number. Index 0 has 6 pieces, index 1
// has 2, index 2 has none and index 3 stands at -1, so the stock warnings can be tried on each
// side of zero. One category is padded with blanks, two differ by case alone and one is empty.
// Adding or moving a row changes the expected counts and indexes in many tests below.
QVariantMap catalogue()
{
    return {{"data", QVariantList{posControllerPart(1, "iPhone 12 screen", "Screens", 95, 6, "8690001", "SKU-1"),
                                  posControllerPart(2, "Galaxy battery", " Batteries ", 22, 2, "8690002", "SKU-2"),
                                  posControllerPart(3, "USB-C cable", "Cables", 0.1, 0, "8690003", "cab-3"),
                                  posControllerPart(4, "Lightning cable", "cables", 0.2, -1, "8690004"),
                                  posControllerPart(5, "Screen guard", "", 5, 40, "8690005")}},
            {"devices", QVariantList{posControllerDevice(71, "iPhone 12 Pro", "SN-ALPHA", 540, "128 GB"),
                                     posControllerDevice(72, "Galaxy S21", "SN-BETA", 380, "256 GB")}},
            {"receipt", QVariantMap{{"paper", "roll_58"}}}};
}

// Reads the full row behind a model index, going past the roles. The index has to belong to a
// PosShown, since the cast result is used at once.
PosRow rowOf(const QModelIndex &i)
{
    return qobject_cast<const PosShown *>(i.model())->rows().at(i.row());
}

// A row carries either a device or a stock item, so the device is tested first and the part is
// read when there is none. The order of the rows is kept, which lets the tests compare order as
// well as content.
QStringList names(const QList<PosRow> &rows)
{
    QStringList out;
    for (const PosRow &r : rows)
        out.append(r.device ? r.device->name : r.part->name);
    return out;
}

// Keeps every request open until the test answers it.
class HeldPresenter : public SheetPresenter
{
public:
    // Records the request and completes nothing. A sheet presented here stays open for SheetHost
    // until the test calls complete() or dismiss() with the recorded id.
    void present(const SheetRequest &request) override { requests.append(request); }
    QList<SheetRequest> requests;
};
} // namespace

class TestPosController : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    QObject toastOverlay;
    // Toasts shown since init(), counted by the connection made in initTestCase().
    int toasts = 0;

    // Waits for the first load to finish, so the caller can use the catalogue straight away. That
    // load is one request to sales_products, which is why tests that count lookups subtract 1 from
    // the total.
    std::unique_ptr<PosController> loaded()
    {
        auto c = std::make_unique<PosController>();
        awaitTask(c->loadTask());
        return c;
    }

    // Writes the cart as "name xquantity" in line order, so one comparison covers which lines
    // exist, their order and their quantities.
    QStringList cartNames(const PosController &c) const
    {
        QStringList out;
        for (const CartLine &l : c.cart()->lines())
            out.append(l.name + " x" + QString::number(l.qty));
        return out;
    }

    // The session is reset before the new sign-in, so a test can change role halfway, as
    // newCustomerFromThePickSheet() does. Sales access is granted to every role here; the
    // inventory right is the one that varies.
    void signInAs(const QString &role, bool inventory)
    {
        SessionService::I().resetForTests();
        ScreenFixture::signIn(role, {{"sales", true}, {"inventory", inventory}});
    }

    // A counter with $30 of labour for Sara, the discount typed and the method chosen; the
    // service takes the sale, no sheet or receipt is shown.
    std::unique_ptr<PosController> saleOfLabour(const QString &discountText, const QString &method)
    {
        service.on("sales_create", TestReply::ok({{"sale", QVariantMap{{"ref", "S-1"}}}, {"warnings", QVariantList{}}}));
        SheetHost::I().setPresenter(std::make_shared<ScriptedSheetPresenter>(QVariantList{}));
        auto c = loaded();
        // The printer is replaced by a coroutine that ends at once, so the steps after a sale do
        // not wait for a real receipt.
        c->setReceiptPrinter([](Sale, ReceiptSettings) -> QCoro::Task<void> { co_return; });
        c->addFree("Labour", 30);
        c->setDiscountText(discountText);
        c->setClient(SaleClient{500, "Sara", "0555"});
        c->setMethod(method);
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Toast::I().attachOverlay(&toastOverlay);
        connect(&Toast::I(), &Toast::entryChanged, this, [this] {
            // The signal also comes when the entry goes back to 0. Counting the other values alone
            // keeps a cleared toast from being taken for a new one.
            if (Toast::I().entry() != 0)
                ++toasts;
        });
    }

    // Brings the shared singletons back to a known state before each test: the service, the scoped
    // controllers, the session and the toast. The counter is zeroed after the toast's own reset,
    // so nothing that happens during the reset is carried into the test.
    void init()
    {
        fx.reset();
        Scoped::clear();
        signInAs("admin", true);
        Toast::I().reset();
        toasts = 0;
        // By default a request with a code is a miss and one without a code returns the catalogue.
        // A test that wants the service to know a code registers its own handler, and that handler
        // must still answer the plain catalogue request.
        service.on("sales_products", [](const RecordedRequest &r) {
            if (r.query.contains("code"))
                return TestReply::ok({{"found", false}});
            return TestReply::ok(catalogue());
        });
    }

    // Takes away the presenter a test installed, so that its scripted or held answers do not reach
    // the next test.
    void cleanup() { SheetHost::I().setPresenter(nullptr); }

    void loadKeepsTheCatalogueOnFailure()
    {
        auto c = loaded();
        QVERIFY(!c->loading());
        QCOMPARE(c->partCount(), 5);
        QCOMPARE(c->deviceCount(), 2);
        QCOMPARE(c->receipt().paper, QString("roll_58"));
        // Registering again replaces the answer for this endpoint, so the second load fails while
        // the rows of the first are still held.
        service.on("sales_products", TestReply::refusal("server_error", 500));
        awaitTask(c->loadTask());
        QVERIFY(c->hasError());
        QVERIFY(!c->loading()); // parts were there: no skeleton
        QCOMPARE(c->partCount(), 5);
        QCOMPARE(c->deviceCount(), 2);
        // Five parts and two devices: the failed load left the model filled as well as the lists
        // behind it.
        QCOMPARE(c->shownModel()->size(), 7);
    }

    void categories()
    {
        auto c = loaded();
        // Trimmed, once each, by their lower-case forms; case variants stay apart.
        const QStringList cats = c->categories();
        // Five parts give four categories: the padded one is trimmed and the part with an empty
        // category adds none.
        QCOMPARE(cats.size(), 4);
        QCOMPARE(cats.at(0), QString("Batteries"));
        // "Cables" and "cables" have the same lower-case form, so their order between themselves
        // is not promised. The half-open range from 1 to 3 takes indexes 1 and 2 and compares them
        // as a set.
        QCOMPARE(QSet<QString>(cats.begin() + 1, cats.begin() + 3), QSet<QString>({"Cables", "cables"}));
        QCOMPARE(cats.at(3), QString("Screens"));
    }

    void shownRows_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // With no filter, the devices come before the parts, each group in the order the service
        // sent it.
        QTest::newRow("all") << "" << "" << ""
                             << QStringList{"iPhone 12 Pro", "Galaxy S21", "iPhone 12 screen", "Galaxy battery", "USB-C cable",
                                            "Lightning cable", "Screen guard"};
        QTest::newRow("devices tab") << "d" << "" << "" << QStringList{"iPhone 12 Pro", "Galaxy S21"};
        // The tab narrows the search too: "galaxy" also matches a device, which the parts tab
        // leaves out.
        QTest::newRow("parts tab") << "p" << "" << "galaxy" << QStringList{"Galaxy battery"};
        // The category is matched with its case, so "Cables" does not bring in the part filed
        // under "cables", although both have "cable" in their names.
        QTest::newRow("a category hides devices") << "" << "Cables" << "" << QStringList{"USB-C cable"};
        QTest::newRow("a trimmed category") << "" << "Batteries" << "" << QStringList{"Galaxy battery"};
        QTest::newRow("search over names, serials and specs") << "" << "" << "galaxy"
                                                              << QStringList{"Galaxy S21", "Galaxy battery"};
        QTest::newRow("a storage value") << "" << "" << "256 gb" << QStringList{"Galaxy S21"};
        QTest::newRow("a serial") << "" << "" << "sn-alpha" << QStringList{"iPhone 12 Pro"};
        // The stored SKU is "cab-3" and the query is "CAB-3", so a match here shows that the
        // search ignores case.
        QTest::newRow("barcode and SKU") << "" << "" << "CAB-3" << QStringList{"USB-C cable"};
        // The digits read as 8690004, which is the barcode of the expected part. The typed digits
        // have to be brought to the same form as the stored ones before they are compared.
        QTest::newRow("Arabic-Indic digits") << "" << "" << "٨٦٩٠٠٠٤" << QStringList{"Lightning cable"};
        QTest::newRow("devices tab with a search") << "d" << "" << "cable" << QStringList{};
    }

    void shownRows()
    {
        QFETCH(QString, tab);
        QFETCH(QString, category);
        QFETCH(QString, query);
        auto c = loaded();
        c->setTab(tab);
        c->setCategory(category);
        // The blanks around the query check that query() comes back trimmed and that the match
        // uses the trimmed text.
        c->setSearchText("  " + query + " ");
        QCOMPARE(c->query(), query);
        QTEST(names(c->shown()), "expected");
        // The model is read right after the setter, with no wait: it has to follow the filters
        // within the same call.
        QCOMPARE(names(c->shownModel()->rows()), names(c->shown()));
    }

    // Each key of a search, a tab and a category change the shown rows by removals and
    // insertions: never a reset, and the rows that stay keep their indexes (their cards).
    void filtersKeepTheRowsThatStay()
    {
        auto c = loaded();
        PosShown *m = c->shownModel();
        // Devices and parts are numbered separately, so an id alone could name two rows. The "d"
        // or "p" in front keeps the keys distinct when both kinds are shown.
        auto keyOf = [](const QModelIndex &i) {
            const PosRow r = rowOf(i);
            return r.device ? "d" + QString::number(r.device->id) : "p" + QString::number(r.part->id);
        };
        auto keysNow = [&] {
            QStringList out;
            for (int i = 0; i < m->rowCount(); ++i)
                out.append(keyOf(m->index(i)));
            return out;
        };
        ModelSteps steps(m, keyOf);
        QSignalSpy sizes(m, &PosShown::changed);
        int inserted = 0, removed = 0;
        const QList<std::function<void()>> moves{
            [&] { c->setSearchText("c"); },  [&] { c->setSearchText("ca"); },   [&] { c->setSearchText("cab"); },
            [&] { c->setSearchText("ca"); }, [&] { c->setSearchText(""); },     [&] { c->setTab("d"); },
            [&] { c->setTab(""); },          [&] { c->setCategory("Cables"); }, [&] { c->setCategory(""); }};
        for (const auto &move : moves) {
            // The rows have to be followed before the move, because followed() judges afterwards
            // where those same rows ended up. The counters are cleared here so that each move is
            // judged by its own steps.
            steps.follow();
            steps.clear();
            const int before = m->size();
            move();
            QCOMPARE(names(m->rows()), names(c->shown()));
            QCOMPARE(steps.resets, 0);
            QVERIFY(steps.followed(keysNow()));
            // The steps have to account for the change in size exactly. Going to the devices tab
            // takes 7 rows to 2, so inserted minus removed must be -5.
            QCOMPARE(steps.inserted - steps.removed, m->size() - before);
            inserted += steps.inserted;
            removed += steps.removed;
        }
        // Without this the loop could pass on moves that changed nothing. Over the whole list both
        // kinds of step must have happened.
        QVERIFY(inserted > 0 && removed > 0);
        QVERIFY(sizes.count() > 0);
        // A key that keeps the same rows: nothing moves.
        c->setSearchText("cabl");
        const QStringList same = names(m->rows());
        steps.clear();
        c->setSearchText("cable");
        QCOMPARE(names(m->rows()), same);
        // Both texts match the same two cable rows. Even a data change counts as a failure here,
        // since redrawing rows that did not change is wasted work.
        QCOMPARE(steps.inserted + steps.removed + steps.resets + steps.changed, 0);
    }

    // A search that changes most rows in scattered runs: the new rows take the places of the
    // old ones (no reset, so the grid keeps its cards), `replaced` tells the grid to go back
    // to its first row, and every row answers every role with its own values, also where a
    // device took a stock item's place.
    void aLargeChangeRebindsTheRowsInPlace()
    {
        QVariantList parts, devices;
        // Every third part is "alpha", which gives 100 alpha and 200 beta parts. The devices below
        // alternate, 20 of each. A search for "alpha" therefore leaves 120 of the 340 rows, picked
        // from all over the list.
        for (int i = 0; i < 300; ++i)
            parts.append(posControllerPart(i + 1, QStringLiteral("%1 part %2").arg(i % 3 ? "beta" : "alpha").arg(i), "", 10, 5));
        for (int i = 0; i < 40; ++i)
            devices.append(posControllerDevice(500 + i, QStringLiteral("%1 phone %2").arg(i % 2 ? "beta" : "alpha").arg(i), "SN", 100));
        service.on("sales_products", TestReply::ok({{"data", parts}, {"devices", devices}}));
        auto c = loaded();
        PosShown *m = c->shownModel();
        QCOMPARE(m->size(), 340);
        ModelSteps steps(m, [](const QModelIndex &i) { return i.data(PosShown::NameRole).toString(); });
        QSignalSpy replaced(m, &PosShown::replaced);
        // From all rows to every third and back, then to the others; last, one block of rows
        // for another (two runs: steps, no going back).
        const QList<std::pair<QString, int>> keys{{"alpha", 1}, {"", 1}, {"beta", 1}, {"alpha", 0}};
        // The second value is how many times `replaced` must fire. From "beta" to "alpha" the two
        // results share no row: 220 go and 120 come, one block for another, so plain steps are
        // enough and the count is 0.
        for (const auto &[query, goesBack] : keys) {
            steps.clear();
            replaced.clear();
            c->setSearchText(query);
            QCOMPARE(steps.resets, 0);
            QCOMPARE(replaced.count(), goesBack);
            QCOMPARE(names(m->rows()), names(c->shown()));
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex at = m->index(r);
                // The kind is read from the row itself and then compared with what the roles say.
                // If rebinding a row left an old value behind, the two would disagree.
                const bool device = bool(rowOf(at).device);
                QCOMPARE(at.data(PosShown::DeviceRole).toBool(), device);
                QCOMPARE(at.data(PosShown::NameRole).toString(), names({rowOf(at)}).first());
                // Each role must give a valid value for both kinds of row, even where it means
                // little for one of them. An invalid QVariant reaches QML as undefined.
                for (const int role : {PosShown::QtyRole, PosShown::ToneRole, PosShown::StockTextRole, PosShown::InCartRole,
                                       PosShown::UsedRole, PosShown::BadgeRole, PosShown::DetailRole})
                    QVERIFY2(at.data(role).isValid(), qPrintable(QString::number(role)));
                // Stock text belongs to parts and the badge to devices, so for any row exactly one
                // of the two is empty.
                QCOMPARE(at.data(PosShown::StockTextRole).toString().isEmpty(), device);
                QCOMPARE(at.data(PosShown::BadgeRole).toString().isEmpty(), !device);
            }
        }
        // A key that only narrows a little stays steps: nothing is rebound, no going back.
        c->setSearchText("phone 1");
        steps.clear();
        replaced.clear();
        c->setSearchText("phone 11");
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(steps.resets + steps.changed, 0);
        QCOMPARE(names(m->rows()), names(c->shown()));
    }

    void cartRulesAndTotals()
    {
        auto c = loaded();
        const QList<Part> parts = c->parts();
        // Galaxy battery: 2 in stock; the third add crosses zero and warns once.
        for (int i = 0; i < 2; ++i)
            c->add(parts.at(1));
        QCOMPARE(toasts, 0);
        c->add(parts.at(1));
        QCOMPARE(toasts, 1);
        QVERIFY(Toast::I().message().contains("Galaxy battery"));
        QVERIFY(Toast::I().message().contains("Only 2"));
        c->add(parts.at(1));
        QCOMPARE(toasts, 1);
        // The stock left may go below zero: 2 in stock less 4 in the cart is -2. The warning does
        // not stop the sale of more than is there.
        QCOMPARE(c->cart()->stockLeft(parts.at(1)), -2);
        // Stock 0 warns at once; stock below zero never.
        c->add(parts.at(2));
        QCOMPARE(toasts, 2);
        c->add(parts.at(3));
        c->add(parts.at(3));
        QCOMPARE(toasts, 2);
        QCOMPARE(cartNames(*c), QStringList({"Galaxy battery x4", "USB-C cable x1", "Lightning cable x2"}));

        // A device goes in once and out on the second toggle; its quantity stays 1.
        const PosDevice phone = c->devices().at(0);
        c->toggleDevice(phone);
        QVERIFY(c->cart()->inCart(phone));
        // The device is at index 3, after the three part lines. setQty() takes a row of the cart,
        // not an id.
        c->setQty(3, 5);
        QCOMPARE(c->cart()->lines().at(3).qty, 1);
        c->toggleDevice(phone);
        QVERIFY(!c->cart()->inCart(phone));

        // Two free items of one name stay two lines; out-of-range indexes do nothing.
        c->addFree("Labour", 10);
        c->addFree("Labour", 10);
        c->setQty(99, 3);
        c->setPrice(-1, 3);
        QCOMPARE(c->cart()->size(), 5);
        // count() adds pieces, not lines: 4 batteries, 1 cable, 2 of the other cable and 2 labour
        // lines make 9, though the cart has 5 lines.
        QCOMPARE(c->count(), 4 + 1 + 2 + 2);

        // dec and setQty(0) remove; a repriced line keeps its price on the next add.
        c->dec(parts.at(2));
        // qtyOf() takes the part's id, here 3, and gives 0 when no line holds that part.
        QCOMPARE(c->cart()->qtyOf(3), 0);
        // The catalogue price is 22. The next add raises the quantity from 4 to 5 and must leave
        // the typed 20 in place.
        c->setPrice(0, 20);
        c->add(parts.at(1));
        QCOMPARE(c->cart()->lines().at(0).price, 20.0);
        QCOMPARE(c->cart()->lines().at(0).qty, 5);
        c->setQty(0, 0);
        QCOMPARE(cartNames(*c), QStringList({"Lightning cable x2", "Labour x1", "Labour x1"}));
    }

    // The cart on its own, told against the stock it is handed: a line's stock item is the
    // first of its id, devices, free items and unknown parts have none, and a new stock
    // redraws what is over.
    void cartAnswersForItsLines()
    {
        PosCart cart;
        // Two entries share id 1, with 2 and 9 in stock. The line of 3 below is over the first and
        // would not be over the second, so the test can tell which one the cart uses.
        cart.setStock({Part::fromJson(posControllerPart(1, "Glass", "", 5, 2)),
                       Part::fromJson(posControllerPart(1, "Glass again", "", 5, 9)),
                       Part::fromJson(posControllerPart(2, "Cable", "", 3, 0))});
        cart.append({"p1", 1, std::nullopt, "Glass", 5.0, 3, {}});
        cart.append({"d7", std::nullopt, 7, "Phone", 200.0, 1, {}});
        cart.append({"f1", std::nullopt, std::nullopt, "Labour", 10.0, 1, {}});
        // The id is in no stock entry. With nothing to measure against, the line is not marked as
        // over, however many pieces it has.
        cart.append({"p9", 9, std::nullopt, "Gone", 1.0, 4, {}});
        auto over = [&cart](int row) { return cart.data(cart.index(row), PosCart::OverRole).toBool(); };

        QCOMPARE(cart.partOfLine(cart.lines().at(0)).value_or(Part()).name, QString("Glass"));
        for (int row = 1; row < 4; ++row) {
            QVERIFY(!cart.partOfLine(cart.lines().at(row)));
            QVERIFY(!over(row));
        }
        QVERIFY(over(0));
        QCOMPARE(cart.qtyOf(1), qint64(3));
        QCOMPARE(cart.qtyOf(2), qint64(0));
        // stockLeft() starts from the quantity of the part it is given and takes off what the cart
        // holds of that id: 2 - 3 = -1.
        QCOMPARE(cart.stockLeft(Part::fromJson(posControllerPart(1, "Glass", "", 5, 2))), qint64(-1));
        QVERIFY(cart.inCart(PosDevice::fromJson(posControllerDevice(7, "Phone", "SN", 200))));
        QVERIFY(!cart.inCart(PosDevice::fromJson(posControllerDevice(8, "Other", "SN2", 200))));
        QCOMPARE(cart.pieces(), 9);
        // Each line counts as price times quantity: 3 x 5, 200, 10 and 4 x 1, which makes 229.
        QCOMPARE(cart.subtotal(), 15.0 + 200 + 10 + 4);

        // The spy is set up after the lines are in, so it sees what the new stock causes and
        // nothing earlier. Handing over the stock and then refreshing must give one redraw between
        // them.
        QSignalSpy redrawn(&cart, &QAbstractItemModel::dataChanged);
        cart.setStock({Part::fromJson(posControllerPart(1, "Glass", "", 5, 5))});
        cart.refresh();
        QCOMPARE(redrawn.size(), 1);
        QVERIFY(!over(0));
        // With 5 in stock and 3 in the cart, the line is no longer over and its note is the price
        // alone. checkoutLinePlusAndPrice() shows the other form, with the stock added.
        QCOMPARE(Bidi::plain(cart.data(cart.index(0), PosCart::NoteRole).toString()), QString("$5"));
    }

    // Quantities at the ends of 64 bits (a typed quantity, a stock the service sent beyond
    // range) hold there instead of wrapping round.
    void hugeQuantitiesHoldAtTheEnds()
    {
        auto c = loaded();
        const qint64 most = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        const Part bulk = Part::fromJson(posControllerPart(9, "Bulk", "", 1, least));
        c->add(bulk);
        c->add(bulk);
        // The least value minus 2 would wrap to a huge positive stock, and the item would look
        // plentiful. The result has to stay at the least value.
        QCOMPARE(c->cart()->stockLeft(bulk), least);
        c->setQty(0, most);
        // The line already holds the largest quantity, so plusLine() and add() each try to go one
        // past it. Both must leave it where it is.
        c->plusLine(0);
        c->add(bulk);
        QCOMPARE(c->cart()->qtyOf(9), most);
        QCOMPARE(c->cart()->stockLeft(bulk), least);
        // The end is not sticky: with the largest stock and the largest quantity, the true
        // difference is 0 and that is what comes back.
        QCOMPARE(c->cart()->stockLeft(Part::fromJson(posControllerPart(9, "Bulk", "", 1, most))), qint64(0));
        c->add(c->parts().at(0));
        c->setQty(1, most);
        // Each of the two lines holds the 64-bit maximum. Their sum overflows 64 bits, and count()
        // returns an int, so both the adding and the narrowing have to stop at the top.
        QCOMPARE(c->count(), std::numeric_limits<int>::max());
        // With its quantity back at 1, the first line goes away on dec(). The second line alone is
        // still far beyond an int, so the count stays at its end.
        c->setQty(0, 1);
        c->dec(bulk);
        QCOMPARE(c->cart()->qtyOf(9), qint64(0));
        QCOMPARE(c->count(), std::numeric_limits<int>::max());
    }

    void totals_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::newRow("0.1 + 0.2") << QList<double>{0.1, 0.2} << 0.0 << 0.3 << 0.3;
        QTest::newRow("discount above the subtotal") << QList<double>{10, 20} << 50.0 << 30.0 << 0.0;
        // The nearest double to 1.005 lies slightly below it, so multiplying by 100 and rounding
        // would give 1.00. The expected 1.01 needs a rounding that allows for this.
        QTest::newRow("cents rounded half away") << QList<double>{1.005} << 0.0 << 1.01 << 1.01;
        QTest::newRow("discount with cents") << QList<double>{19.99, 5} << 4.99 << 24.99 << 20.0;
    }

    void totals()
    {
        QFETCH(QList<double>, prices);
        QFETCH(double, discount);
        // No load is awaited here: free items bring their own name and price, so the totals need
        // no catalogue.
        PosController c;
        for (double p : prices)
            c.addFree("x", p);
        c.setDiscount(discount);
        QTEST(c.subtotal(), "subtotal");
        QTEST(c.total(), "total");
        QFETCH(double, subtotal);
        // The discount that goes out is capped at the subtotal. With 50 typed against 30, the body
        // carries 30 and matches the total of 0.
        QCOMPARE(c.saleBody(0).value("discount").toDouble(), std::min(discount, subtotal));
    }

    void lookupOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("cart");
        QTest::addColumn<int>("serviceAsks");
        QTest::newRow("a device serial, any case") << "sn-beta" << "" << QStringList{"Galaxy S21 x1"} << 0;
        QTest::newRow("a barcode with blanks") << "  8690001 " << "" << QStringList{"iPhone 12 screen x1"} << 0;
        QTest::newRow("a barcode in Arabic-Indic digits") << "٨٦٩٠٠٠٢" << "" << QStringList{"Galaxy battery x1"} << 0;
        QTest::newRow("a SKU") << "CAB-3" << "" << QStringList{"USB-C cable x1"} << 0;
        QTest::newRow("a name matching one row") << "guard" << "guard" << QStringList{"Screen guard x1"} << 0;
        // With two shown rows matching, code() does not guess and goes on to the service. submit()
        // with the same text behaves differently: it leads into the rows, as enterInTheField()
        // checks.
        QTest::newRow("a name matching two rows asks the service") << "cable" << "cable" << QStringList{} << 1;
        QTest::newRow("a device name matching one row") << "S21" << "S21" << QStringList{"Galaxy S21 x1"} << 0;
    }

    void lookupOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        SheetHost::I().setScriptedAnswers({false}); // the add-product offer, declined
        auto c = loaded();
        // The field's text narrows the shown rows before the lookup, and the lookup by name works
        // with what the field holds. Rows of the table that look up a plain code leave it empty.
        c->setSearchText(field);
        awaitTask(c->code(typed));
        QTEST(cartNames(*c), "cart");
        // One request belongs to the load in loaded(); what remains are the questions about the
        // code.
        QTEST(service.count("sales_products") - 1, "serviceAsks");
        if (service.count("sales_products") > 1)
            QCOMPARE(service.last("sales_products").query.value("code").toString(), typed);
        else
            QCOMPARE(c->searchText(), QString()); // found: the field empties
    }

    // Enter in the search field with what was typed: several rows matching a name lead the
    // keys into them and keep the text; one is added; a barcode is added; nothing is offered.
    void enterInTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QStringList>("cart");
        QTest::addColumn<bool>("offered"); // asked the service, then the add-product question
        QTest::newRow("a name two rows match") << "cable" << true << QStringList{} << false;
        // All five barcodes begin with these digits, so a partial code is treated like a name with
        // several matches and adds nothing.
        QTest::newRow("part of every barcode") << "869000" << true << QStringList{} << false;
        QTest::newRow("a name one row matches") << "guard" << false << QStringList{"Screen guard x1"} << false;
        QTest::newRow("a barcode") << "8690005" << false << QStringList{"Screen guard x1"} << false;
        QTest::newRow("a serial") << "SN-ALPHA" << false << QStringList{"iPhone 12 Pro x1"} << false;
        QTest::newRow("nothing matches") << "zzqq" << false << QStringList{} << true;
    }
    void enterInTheField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(bool, offered);
        SheetHost::I().setScriptedAnswers({false}); // the add-product offer, declined
        auto c = loaded();
        QSignalSpy chosen(c.get(), &PosController::chooseResult);
        c->setSearchText(typed);
        c->submit(typed);
        // submit() returns before the service has answered, so the question that follows a miss
        // has to be waited for.
        if (offered)
            QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
        // The extra round trip gives a request or question that should not have been made the time
        // to show up before the counts are read.
        fx.roundTrip();
        QCOMPARE(chosen.size(), choose ? 1 : 0);
        QTEST(cartNames(*c), "cart");
        QCOMPARE(service.count("sales_products") - 1, offered ? 1 : 0);
        QCOMPARE(SheetHost::I().scriptedRequests().size(), offered ? 1 : 0);
        // Kept for the choice, given back after a miss, else emptied.
        QCOMPARE(c->searchText(), choose || offered ? typed : QString());
    }

    void scanningASerialNeverRemoves()
    {
        auto c = loaded();
        awaitTask(c->code("SN-ALPHA"));
        // A second scan means the same device is at the counter again. If the lookup used
        // toggleDevice(), it would take the device out of the cart.
        awaitTask(c->code("SN-ALPHA"));
        QCOMPARE(cartNames(*c), QStringList{"iPhone 12 Pro x1"});
    }

    void serviceFinds()
    {
        service.on("sales_products", [](const RecordedRequest &r) {
            const QString code = r.query.value("code").toString();
            // This device is not in the catalogue. Once found it joins the device list, which is
            // why deviceCount() ends at 3.
            if (code == "IMEI-9")
                return TestReply::ok({{"found", true}, {"device", posControllerDevice(79, "Pixel 7", "IMEI-9", 450)}});
            // Id 2 is already in the catalogue at 22 with 2 in stock. The answer has to replace
            // that entry in its place, so index 1 then reads 25 and the cart line is added at 25
            // too.
            if (code == "NEWCODE") // a part the catalogue holds, with new figures
                return TestReply::ok({{"found", true}, {"data", posControllerPart(2, "Galaxy battery", "Batteries", 25, 9, "NEWCODE")}});
            if (code == "OTHER")
                return TestReply::ok({{"found", true}, {"data", posControllerPart(9, "Stylus", "", 14, 3, "OTHER")}});
            return TestReply::ok(catalogue());
        });
        auto c = loaded();
        awaitTask(c->code("IMEI-9"));
        awaitTask(c->code("IMEI-9")); // found locally now, stays in the cart
        awaitTask(c->code("NEWCODE"));
        awaitTask(c->code("OTHER"));
        QCOMPARE(cartNames(*c), QStringList({"Pixel 7 x1", "Galaxy battery x1", "Stylus x1"}));
        QCOMPARE(c->deviceCount(), 3);
        QCOMPARE(c->partCount(), 6); // the known part replaced, the new one appended
        QCOMPARE(c->parts().at(1).price, 25.0);
        QCOMPARE(c->cart()->lines().at(1).price, 25.0);
    }

    void notFoundEndsByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("inventory");
        QTest::addColumn<bool>("offer");
        QTest::newRow("owner with inventory") << "admin" << true << true;
        QTest::newRow("cashier with inventory") << "cashier" << true << true;
        QTest::newRow("cashier without inventory") << "cashier" << false << false;
        // The inventory right alone is not enough: a technician who has it still gets the toast
        // and no offer, while a cashier who has it gets the offer.
        QTest::newRow("technician with inventory") << "technician" << true << false;
    }

    void notFoundEndsByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, inventory);
        QFETCH(bool, offer);
        signInAs(role, inventory);
        SheetHost::I().setScriptedAnswers({false});
        auto c = loaded();
        // submit() is used here, not code(), because it also handles the field: it gives the code
        // back after a miss.
        c->submit("UNKNOWN-1");
        QTRY_COMPARE(c->searchText(), QString("UNKNOWN-1")); // the code comes back to the empty field
        if (offer) {
            // The offer and the toast exclude each other, so each branch also checks that the
            // other ending did not happen.
            QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
            const SheetRequest ask = SheetHost::I().scriptedRequests().first();
            QCOMPARE(ask.name, QString("ConfirmDialog"));
            QCOMPARE(ask.args.value("title").toString(), QString("No product with this barcode"));
            QCOMPARE(ask.args.value("text").toString(), QString("UNKNOWN-1\nAdd it to inventory now?"));
            QCOMPARE(ask.args.value("ok").toString(), QString("Add product"));
            QCOMPARE(toasts, 0);
        } else {
            QTRY_COMPARE(toasts, 1);
            QCOMPARE(Toast::I().kind(), QString("error"));
            QCOMPARE(Toast::I().message(), QString("No product with this barcode"));
            QVERIFY(SheetHost::I().scriptedRequests().isEmpty());
        }
    }

    void addProductFromAnUnknownCode()
    {
        SheetHost::I().setScriptedAnswers({true});
        auto c = loaded();
        QString asked;
        // Stands in for the part form. While it is "open" it changes what the service lists, as a
        // saved part would, and then returns the part. The reload that follows therefore finds the
        // new row.
        c->setPartFormOpener([this, &asked](QString barcode) -> QCoro::Task<std::optional<Part>> {
            asked = barcode;
            // The service now lists the new part.
            service.on("sales_products", [](const RecordedRequest &r) {
                if (r.query.contains("code"))
                    return TestReply::ok({{"found", false}});
                QVariantMap cat = catalogue();
                QVariantList parts = cat.value("data").toList();
                parts.append(posControllerPart(33, "Stylus pen", "Accessories", 14, 5, "4006381333931"));
                cat.insert("data", parts);
                return TestReply::ok(cat);
            });
            co_return Part::fromJson(posControllerPart(33, "Stylus pen", "Accessories", 14, 5, "4006381333931"));
        });
        // Taken after the first load, so the difference afterwards belongs to the lookup and what
        // follows it.
        const int loads = service.count("sales_products");
        awaitTask(c->code("4006381333931"));
        QCOMPARE(asked, QString("4006381333931"));
        QCOMPARE(service.count("sales_products"), loads + 2); // the lookup, then the reload
        // The new part goes into the cart without a second scan.
        QCOMPARE(cartNames(*c), QStringList{"Stylus pen x1"});
    }

    void backToBackCodes()
    {
        // The first code needs the service, which answers late; the second is local.
        service.on("sales_products", [](const RecordedRequest &r) {
            // Two codes answer after 250 ms, one with a find and one with a miss. That leaves time
            // to type and to submit another code while the first is still out.
            const QString code = r.query.value("code").toString();
            if (code == "SLOW-1")
                return TestReply::ok({{"found", true}, {"data", posControllerPart(9, "Stylus", "", 14, 3, "SLOW-1")}}).after(250);
            if (code == "SLOW-MISS")
                return TestReply::ok({{"found", false}}).after(250);
            return TestReply::ok(catalogue());
        });
        // For this role a miss ends in a toast, so no sheet has to be answered and the toast can
        // mark the moment the late miss arrived.
        signInAs("technician", false);
        auto c = loaded();
        c->setSearchText("SLOW-1");
        c->submit("SLOW-1");
        QCOMPARE(c->searchText(), QString()); // taken from the field at once
        c->setSearchText("8690005");
        c->submit("8690005");
        // Read with no wait: a code found in the catalogue reaches the cart within submit() itself
        // and does not queue behind the slow one.
        QCOMPARE(cartNames(*c), QStringList{"Screen guard x1"});
        c->setSearchText("abc"); // typed while the first lookup is out
        QTRY_COMPARE(c->cart()->size(), 2);
        QCOMPARE(cartNames(*c), QStringList({"Screen guard x1", "Stylus x1"}));
        QCOMPARE(c->searchText(), QString("abc")); // a late find never clears later typing

        // A late miss gives its code back only to an empty field.
        c->setSearchText({});
        c->submit("SLOW-MISS");
        c->setSearchText("typed after");
        // The toast is the sign that the miss has been handled. Reading the field earlier would
        // pass even if the code came back later.
        QTRY_COMPARE(toasts, 1);
        QCOMPARE(c->searchText(), QString("typed after"));
        // One for the catalogue, one for each slow code. The local code never went to the service.
        QCOMPARE(service.requestsTo("sales_products").size(), 3); // each code asked once
    }

    // Typed amounts are read in cents: the discount and the paid amount add up to the total.
    void typedAmountsGoOutInCents_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("discountText");
        QTest::addColumn<QString>("paidNowText");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("paid");
        // 10.555 is read as 10.56, and 30 - 10.56 leaves 19.44 to pay. In cents that is 1056 +
        // 1944 = 3000, so nothing is lost between the two.
        QTest::newRow("cash, discount half a cent up") << "cash" << "10.555" << "" << 10.56 << 19.44;
        // The comma is read as a decimal point, so 10,554 is ten and a half and not ten thousand.
        QTest::newRow("cash, discount rounded down") << "cash" << "10,554" << "" << 10.55 << 19.45;
        QTest::newRow("account, paid now half a cent") << "account" << "" << "5.555" << 0.0 << 5.56;
        QTest::newRow("account, both") << "account" << "0.125" << "12.345" << 0.13 << 12.35;
    }
    void typedAmountsGoOutInCents()
    {
        QFETCH(QString, method);
        QFETCH(QString, discountText);
        QFETCH(QString, paidNowText);
        QFETCH(double, discount);
        QFETCH(double, paid);
        auto c = saleOfLabour(discountText, method);
        QCOMPARE(c->total(), Money::round2(30 - discount));
        QVERIFY(awaitTask(c->payTask(paidNowText)));
        const QVariantMap body = service.last("sales_create").json();
        QCOMPARE(body.value("discount").toDouble(), discount);
        QCOMPARE(body.value("paid").toDouble(), paid);
        // On account the paid part may be less than the total, so the sum has to reach the full
        // 3000 cents for the other methods only.
        if (method != "account")
            QCOMPARE(Money::toCents(discount) + Money::toCents(paid), 3000);
    }

    // A discount, a paid-now amount or a line price beyond the largest amount is refused with
    // its message: no sale goes out with it read as another number.
    void amountsBeyondTheLargestAreRefused_data()
    {
        QTest::addColumn<QString>("discountText");
        QTest::addColumn<QString>("paidNowText");
        QTest::newRow("discount") << "99999999999999999999" << "";
        QTest::newRow("paid now") << "" << "1000000000000.01";
    }
    void amountsBeyondTheLargestAreRefused()
    {
        QFETCH(QString, discountText);
        QFETCH(QString, paidNowText);
        auto c = saleOfLabour(discountText, "account");
        QVERIFY(!awaitTask(c->payTask(paidNowText)));
        QCOMPARE(service.count("sales_create"), 0);
        // In each row of the table one of the two texts is empty, so joining them gives the text
        // that was refused.
        QCOMPARE(Toast::I().message(), moneyError(discountText + paidNowText));
        // Corrected, the sale goes out.
        c->setDiscountText("5");
        QVERIFY(awaitTask(c->payTask("10")));
        QCOMPARE(service.last("sales_create").json().value("discount").toDouble(), 5.0);
    }

    void saleBodies_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<double>("paidNow");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<double>("paid");
        QTest::newRow("cash pays the total") << "cash" << false << 0.0 << true << 100.0;
        // For a card the typed amount is ignored: 30 was given and 100 goes out.
        QTest::newRow("card pays the total") << "card" << true << 30.0 << true << 100.0;
        QTest::newRow("account, part paid, customer") << "account" << true << 40.0 << true << 40.0;
        // 40 of 100 leaves 60 owed with nobody to owe it, so the sale is stopped before any
        // request is made.
        QTest::newRow("account, part paid, no customer") << "account" << false << 40.0 << false << 0.0;
        // The 120 is capped at the total of 100. Nothing is left to owe, so the sale on account
        // needs no customer.
        QTest::newRow("account, all paid, no customer") << "account" << false << 120.0 << true << 100.0;
    }

    void saleBodies()
    {
        QFETCH(QString, method);
        QFETCH(bool, customer);
        QFETCH(double, paidNow);
        QFETCH(bool, sent);
        service.on("sales_create", TestReply::ok({{"sale", QVariantMap{{"ref", "S-1"}}}, {"warnings", QVariantList{}}}));
        auto c = loaded();
        c->add(c->parts().at(0));             // 95, stock line
        c->toggleDevice(c->devices().at(1)); // 380, device line
        c->addFree("Labour", 25);            // free line
        // The device is given away at 0, and the line has to stay in the body at that price. The
        // sum is 95 + 0 + 25 = 120, less the discount of 20, which makes 100.
        c->setPrice(1, 0);
        c->setDiscount(20);
        if (customer)
            c->setClient(SaleClient{500, "Sara", "0555"});
        c->setMethod(method);
        QCOMPARE(c->total(), 100.0);
        const QString rid = c->requestId();
        const auto answer = awaitTask(c->checkout(paidNow));
        QCOMPARE(answer.has_value(), sent);
        QCOMPARE(service.count("sales_create"), sent ? 1 : 0);
        if (!sent) {
            QCOMPARE(Toast::I().message(), QString("Pick the customer to put the amount on their account"));
            return;
        }
        const QVariantMap body = service.last("sales_create").json();
        const QVariantList items = body.value("items").toList();
        QCOMPARE(items.size(), 3);
        // Each kind of line sends its own key and no others: part_id, device_id or, for a free
        // item, its name. Comparing whole maps catches a key too many as well as one missing.
        QCOMPARE(items.at(0).toMap(), QVariantMap({{"part_id", 1}, {"qty", 1}, {"price", 95}}));
        QCOMPARE(items.at(1).toMap(), QVariantMap({{"device_id", 72}, {"qty", 1}, {"price", 0}}));
        QCOMPARE(items.at(2).toMap(), QVariantMap({{"name", "Labour"}, {"qty", 1}, {"price", 25}}));
        // Without a customer the value has to read as 0, which a missing or null client_id does
        // too.
        QCOMPARE(body.value("client_id").toLongLong(), customer ? 500 : 0);
        QCOMPARE(body.value("discount").toDouble(), 20.0);
        QCOMPARE(body.value("method").toString(), method);
        QTEST(body.value("paid").toDouble(), "paid");
        QCOMPARE(body.value("note").toString(), QString());
        QCOMPARE(body.value("request_id").toString(), rid);
        // The catalogue follows the sale; the cart waits for the reset.
        QCOMPARE(c->deviceCount(), 1);
        // One of 6 pieces was sold, so 5 remain, and the sold device has left the list. checkout()
        // stops there and leaves emptying the cart to the steps after it.
        QCOMPARE(c->parts().at(0).quantity, 5);
        QCOMPARE(c->cart()->size(), 3);
        QVERIFY(!c->busy());
    }

    void requestIdRule()
    {
        auto c = loaded();
        QVERIFY(QRegularExpression("^a[0-9a-z]+$").match(c->requestId()).hasMatch());
        c->add(c->parts().at(0));
        const QString first = c->requestId();
        // The first send fails and later ones succeed, so two requests reach the service and their
        // ids can be compared.
        service.once("sales_create", TestReply::refusal("server_error", 500));
        service.on("sales_create", TestReply::ok({{"sale", QVariantMap{{"ref", "S-1"}}}}));
        QVERIFY(!awaitTask(c->checkout(0)));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(c->cart()->size(), 1); // nothing lost
        c->add(c->parts().at(4)); // a changed cart still carries the same id
        QVERIFY(awaitTask(c->checkout(0)));
        const QList<RecordedRequest> sent = service.requestsTo("sales_create");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().value("request_id").toString(), first);
        QCOMPARE(sent.at(1).json().value("request_id").toString(), first);
        QCOMPARE(sent.at(1).json().value("items").toList().size(), 2);
        // Clearing the cart makes the next sale's id.
        c->setMethod("card");
        c->setDiscount(3);
        c->setClient(SaleClient{1, {}, {}});
        c->reset();
        // The new id must come with the reset, together with the default method, no discount and
        // no customer. A kept id would make the next sale look like a repeat of this one.
        QVERIFY(c->requestId() != first);
        QCOMPARE(c->cart()->size(), 0);
        QCOMPARE(c->method(), QString("cash"));
        QCOMPARE(c->discount(), 0.0);
        QVERIFY(!c->hasClient());
        QCOMPARE(c->partCount(), 5); // the catalogue stays
    }

    void secondCheckoutWhileBusySendsNothing()
    {
        service.on("sales_create", TestReply::ok({{"sale", QVariantMap{}}}).after(200));
        auto c = loaded();
        c->add(c->parts().at(0));
        // The task is kept without being awaited. The coroutine runs up to its first wait when it
        // is called, so busy() is already true on the next line.
        auto first = c->checkout(0);
        QVERIFY(c->busy());
        QVERIFY(!awaitTask(c->checkout(0)));
        // The first sale has to end normally although a second was refused meanwhile. A task can
        // be moved but not copied, hence the move.
        QVERIFY(awaitTask(std::move(first)));
        QCOMPARE(service.count("sales_create"), 1);
    }

    void checkoutDismissedWhileSending_data()
    {
        QTest::addColumn<bool>("sheetGone");
        QTest::newRow("the sheet held open") << false;
        QTest::newRow("the sheet gone before the answer") << true;
    }

    void checkoutDismissedWhileSending()
    {
        QFETCH(bool, sheetGone);
        auto presenter = std::make_shared<HeldPresenter>();
        SheetHost::I().setPresenter(presenter);
        service.on("sales_create",
                   TestReply::ok({{"sale", QVariantMap{{"ref", "S-9"}}}, {"warnings", QVariantList{"Galaxy battery"}}}).after(250));
        auto c = loaded();
        c->setReceiptPrinter([](Sale, ReceiptSettings) -> QCoro::Task<void> { co_return; });
        c->add(c->parts().at(0));
        c->openCheckout();
        QTRY_COMPARE(presenter->requests.size(), 1);
        QCOMPARE(presenter->requests.at(0).name, QString("PosCheckoutSheet"));
        const int checkoutId = presenter->requests.at(0).id;
        // A plain object plays the sheet's content. Tracking it under the request's id lets
        // SheetHost read its holdOpen property and notice when it is destroyed.
        auto sheet = std::make_unique<QObject>();
        SheetHost::I().track(sheet.get(), checkoutId);
        c->pay("");
        QVERIFY(c->busy());
        // No QML is running, so the binding is set by hand, and it must be set after pay() has
        // made the controller busy.
        sheet->setProperty("holdOpen", c->busy()); // the sheet's binding
        SheetHost::I().dismiss(checkoutId); // barrier, drag or Escape while sending
        // The dismissal is refused while holdOpen is true, so the sheet still counts as open.
        QCOMPARE(SheetHost::I().openCount(), 1);
        // Destroying the content before the answer takes the harder path: what follows the sale
        // must not depend on that object being alive.
        if (sheetGone)
            sheet.reset();
        // What follows the sale runs all the same: the sheet closes, the cart resets, done opens.
        QTRY_COMPARE(presenter->requests.size(), 2);
        QCOMPARE(presenter->requests.at(1).name, QString("SaleDoneSheet"));
        QCOMPARE(presenter->requests.at(1).args.value("warnings").toStringList(), QStringList{"Galaxy battery"});
        QCOMPARE(c->cart()->size(), 0);
        QCOMPARE(SheetHost::I().openCount(), 1); // only the done sheet, whatever became of the checkout's content
        QCOMPARE(service.count("sales_create"), 1);
        // The spy starts after the done sheet is up, so what it counts comes from closing that
        // sheet.
        QSignalSpy focus(c.get(), &PosController::focusSearch);
        SheetHost::I().complete(presenter->requests.at(1).id, {});
        QTRY_COMPARE(focus.size(), 1);
    }

    void automaticPrint_data()
    {
        QTest::addColumn<QVariantMap>("receipt");
        QTest::addColumn<bool>("prints");
        QTest::newRow("false") << QVariantMap{{"auto_print", false}} << false;
        QTest::newRow("missing") << QVariantMap{} << true;
        QTest::newRow("true") << QVariantMap{{"auto_print", true}} << true;
        // The setting is switched off by a JSON false and by nothing else. A number 0 or the text
        // "false" leaves printing on, as a missing key does.
        QTest::newRow("zero is not false") << QVariantMap{{"auto_print", 0}} << true;
        QTest::newRow("text false is not false") << QVariantMap{{"auto_print", "false"}} << true;
    }

    void automaticPrint()
    {
        QFETCH(QVariantMap, receipt);
        QFETCH(bool, prints);
        QCOMPARE(ReceiptSettings::fromJson(receipt).autoPrint, prints);
        service.on("sales_products", TestReply::ok({{"data", catalogue().value("data")}, {"receipt", receipt}}));
        SheetHost::I().setScriptedAnswers({});
        auto c = loaded();
        int printed = 0;
        c->setReceiptPrinter([&printed](Sale sale, ReceiptSettings) -> QCoro::Task<void> {
            // Checks the reference as well, so the count proves that the printer was handed the
            // sale just made.
            if (sale.ref == "S-7")
                ++printed;
            co_return;
        });
        awaitTask(c->afterSale(SaleMade::fromJson({{"sale", QVariantMap{{"ref", "S-7"}}}})));
        QCOMPARE(printed, prints ? 1 : 0);
        // The done sheet opens whether or not a receipt was printed, and it gets the same settings
        // the service sent.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 1);
        QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("receipt").value<ReceiptSettings>(), ReceiptSettings::fromJson(receipt));
    }

    void failedPrintStillOpensTheDoneSheet()
    {
        SheetHost::I().setScriptedAnswers({});
        auto c = loaded();
        c->setReceiptPrinter([](Sale, ReceiptSettings) -> QCoro::Task<void> {
            throw std::runtime_error("printer offline");
            // Never reached, but needed: a co_return in the body is what makes the lambda a
            // coroutine. Without it the exception would leave the call itself and would not be
            // carried by the returned task.
            co_return;
        });
        awaitTask(c->afterSale(SaleMade::fromJson({{"sale", QVariantMap{{"ref", "S-7"}}}})));
        // The failed print is reported as a toast, and the sale, which is already made, still gets
        // its done sheet.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 1);
        QTRY_COMPARE(Toast::I().message(), QString("printer offline"));
    }

    void checkoutFields()
    {
        auto c = loaded();
        c->addFree("Repair", 100);
        c->setDiscountText("12,5");
        QCOMPARE(c->discount(), 12.5);
        QCOMPARE(c->discountInput(), QString("12.50"));
        // The total is 100 - 12.50 = 87.50, so 200 in cash gives 112.50 back. An amount below the
        // total, such as 50, gives an empty text and not a negative change.
        QCOMPARE(c->changeText("200"), QString("$112.50"));
        QCOMPARE(c->changeText("50"), QString());
        QCOMPARE(c->accountNote("40"), QString("Pick the customer to put the amount on their account"));
        c->setClient(SaleClient{5, "Sara", {}});
        // 87.50 less the 40 paid now leaves 47.50 for the account. Paying 500 leaves 0 and not a
        // credit.
        QCOMPARE(c->accountNote("40"), QString("$47.50 goes on Sara's account"));
        QCOMPARE(c->accountNote("500"), QString("$0 goes on Sara's account"));
    }

    void checkoutLinePlusAndPrice()
    {
        auto c = loaded();
        c->add(c->parts().at(1)); // stock 2
        // A quantity equal to the stock is not over yet. The warning and the mark come with the
        // next piece, when 3 stands against 2.
        c->setQty(0, 2);
        QCOMPARE(toasts, 0);
        QVERIFY(!c->cart()->data(c->cart()->index(0), PosCart::OverRole).toBool());
        c->plusLine(0);
        QCOMPARE(toasts, 1);
        QCOMPARE(c->cart()->lines().at(0).qty, 3);
        QVERIFY(c->cart()->data(c->cart()->index(0), PosCart::OverRole).toBool());
        QCOMPARE(Bidi::plain(c->cart()->data(c->cart()->index(0), PosCart::NoteRole).toString()), QString("$22 · Stock: 2"));

        // The answers are used in order: the first dialog returns an empty text, which counts as a
        // price of 0, and the second is cancelled and must leave the price alone.
        SheetHost::I().setScriptedAnswers({QString(""), false});
        awaitTask(c->editLinePriceTask(0));
        QCOMPARE(c->cart()->lines().at(0).price, 0.0); // empty is 0
        // The dialog opens with the current price as a bare number, without the currency sign, so
        // it can be edited as typed.
        QCOMPARE(SheetHost::I().scriptedRequests().at(0).args.value("price").toString(), QString("22"));
        c->setPrice(0, 7);
        awaitTask(c->editLinePriceTask(0)); // cancelled
        QCOMPARE(c->cart()->lines().at(0).price, 7.0);
    }

    void freeItemDialog()
    {
        // One answer per dialog: a padded name with no price, a blank name, a cancel, and a price
        // with a comma. The first and the last add a line, at 0 and 7.50; the two in the middle
        // add nothing.
        SheetHost::I().setScriptedAnswers({QVariantMap{{"name", "  Labour "}, {"price", ""}}, QVariantMap{{"name", " "}, {"price", "5"}},
                                           false, QVariantMap{{"name", "Glass"}, {"price", "7,5"}}});
        auto c = loaded();
        for (int i = 0; i < 4; ++i)
            awaitTask(c->freeItemTask());
        QCOMPARE(cartNames(*c), QStringList({"Labour x1", "Glass x1"}));
        QCOMPARE(c->cart()->lines().at(0).price, 0.0);
        QCOMPARE(c->cart()->lines().at(1).price, 7.5);
    }

    void customerPickSequence()
    {
        service.on("customers_search", [](const RecordedRequest &r) {
            const QString q = r.query.value("q").toString();
            // The two-letter answer comes last.
            return TestReply::ok({{"data", QVariantList{QVariantMap{{"c_id", q.size()}, {"c_name", q}}}}}).after(q.size() == 2 ? 300 : 50);
        });
        CustomerPickState pick;
        // One letter is too short to search for, and the blanks around the second try do not make
        // it longer. Neither sends a request.
        pick.search("s");
        pick.search(" s ");
        QCOMPARE(service.count("customers_search"), 0);
        // Both searches are started before either is awaited. "sar" answers after 50 ms and "sa"
        // after 300 ms, so the older answer arrives last.
        auto two = pick.searchTask("sa");
        auto three = pick.searchTask("sar");
        QVERIFY(pick.busy());
        awaitTask(std::move(three));
        // Busy follows the latest search. It is false here although the answer to "sa" is still on
        // its way.
        QVERIFY(!pick.busy());
        QCOMPARE(pick.records().size(), 1);
        QCOMPARE(pick.records().first().name, QString("sar"));
        awaitTask(std::move(two)); // the late answer to "sa" is dropped
        QCOMPARE(pick.records().first().name, QString("sar"));
        QVERIFY(!pick.busy());
        QCOMPARE(service.count("customers_search"), 2);

        // Down to one letter while a search runs: empty list, no busy line, the answer dropped.
        auto four = pick.searchTask("sara");
        QVERIFY(pick.busy());
        // The short text has to cancel the running search's claim on the list as well as empty it;
        // otherwise the late answer would fill the list again.
        pick.search("s");
        QVERIFY(!pick.busy());
        QVERIFY(pick.records().isEmpty());
        awaitTask(std::move(four));
        QVERIFY(pick.records().isEmpty());
        QVERIFY(!pick.busy());

        // A failed search keeps the rows.
        awaitTask(pick.searchTask("sar"));
        service.on("customers_search", TestReply::refusal("server_error", 500));
        awaitTask(pick.searchTask("sarah"));
        // The row left is the one from the search for "sar". The failure ends the busy state and
        // changes nothing else.
        QCOMPARE(pick.records().size(), 1);
        QVERIFY(!pick.busy());
    }

    void newCustomerFromThePickSheet_data()
    {
        QTest::addColumn<bool>("detailFails");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("read back") << false << QVariantMap{{"c_id", 812}, {"c_name", "Sara Demir"}, {"c_phone", "0555 1"}};
        // If the new record cannot be read back, the customer is still usable: the id comes from
        // the form, the name from the trimmed text and the phone stays empty.
        QTest::newRow("detail fails") << true << QVariantMap{{"c_id", 812}, {"c_name", "sara"}, {"c_phone", ""}};
    }

    void newCustomerFromThePickSheet()
    {
        QFETCH(bool, detailFails);
        signInAs("cashier", false);
        service.on("customers_detail", detailFails ? TestReply::refusal("server_error", 500)
                                                   : TestReply::ok({{"customer", QVariantMap{{"c_id", 812}, {"c_name", "Sara Demir"},
                                                                                             {"c_phone", "0555 1"}, {"x", 1}}}}));
        // The customer form saves and hands back the id.
        SheetHost::I().setScriptedAnswers({qint64(812)});
        CustomerPickState pick;
        QVERIFY(pick.canAdd());
        const auto record = awaitTask(pick.newTask(" sara "));
        QVERIFY(record);
        QTEST((QVariantMap{{"c_id", record->id}, {"c_name", record->name}, {"c_phone", record->phone}}), "expected");

        SheetHost::I().setScriptedAnswers({}); // the form closed without saving
        QVERIFY(!awaitTask(pick.newTask("x")));
        // Adding a customer does not hang on the inventory right: the cashier above had none and
        // may add, while the technician may not.
        signInAs("technician", false);
        CustomerPickState tech;
        QVERIFY(!tech.canAdd());
    }

    void doneSheetLines()
    {
        SaleDoneState done;
        // An empty client, nothing remaining and no link: the reference stands alone, the lines
        // for what remains and for warnings are empty, and there is nothing to send.
        done.setSale(Sale::fromJson({{"ref", "S-12"}, {"client", QVariantMap{}}, {"total", 150}, {"remaining", 0}, {"currency", "EUR"}}));
        QCOMPARE(Bidi::plain(done.refLine()), QString("S-12"));
        QCOMPARE(done.totalText(), QString("€150"));
        QCOMPARE(done.remainingText(), QString());
        QCOMPARE(done.warningText(), QString());
        QVERIFY(!done.canSend());
        // With no currency given, the amounts are shown in dollars. The link in "wa" is what makes
        // canSend() true.
        done.setSale(Sale::fromJson({{"ref", "S-13"}, {"client", QVariantMap{{"name", "Sara"}}}, {"total", 100}, {"remaining", 60},
                                     {"wa", "https://wa.me/1"}}));
        done.setWarnings({"Galaxy battery", "USB-C cable"});
        QCOMPARE(Bidi::plain(done.refLine()), QString("S-13 · Sara"));
        QCOMPARE(done.totalText(), QString("$100"));
        QCOMPARE(done.remainingText(), QString("Remaining: $60"));
        // The names are joined with the Arabic comma, not the Latin one, so the expected text has
        // to keep that character.
        QCOMPARE(done.warningText(), QString("Sold without enough stock: Galaxy battery، USB-C cable"));
        QVERIFY(done.canSend());
    }

    void receiptSettings()
    {
        QCOMPARE(ReceiptSettings::fromJson({{"paper", "a4"}}).paper, QString("a4"));
        QCOMPARE(ReceiptSettings::fromJson({{"paper", "roll_58"}}).paper, QString("roll_58"));
        // A paper the app does not know falls back to roll_80, the same as when none is given.
        // make() follows the same rule and also trims the footer.
        QCOMPARE(ReceiptSettings::fromJson({{"paper", "letter"}}).paper, QString("roll_80"));
        QCOMPARE(ReceiptSettings::fromJson({}).paper, QString("roll_80"));
        QCOMPARE(ReceiptSettings::make("x", "  Thanks  ", false).toJson(),
                 QVariantMap({{"paper", "roll_80"}, {"footer", "Thanks"}, {"auto_print", false}}));
        QVERIFY(!ReceiptSettings::make("a4", {}, false).autoPrint);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        // Three tiles of 213.333 take 640 of the 660, which leaves 10 for each of the two gaps.
        QTest::newRow("660: three of 213") << 660.0 << 3 << 213.333;
        // One unit more brings a fourth column: four tiles of 157.75 take 631 and three gaps of 10
        // fill up the 661. The two rows pin the exact width where the count changes.
        QTest::newRow("661: four of 158") << 661.0 << 4 << 157.75;
        QTest::newRow("narrow: one") << 150.0 << 1 << 150.0;
    }

    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(double, tile);
        QTEST(PosController::columnsFor(width), "columns");
        // The expected width is written to three decimals, so an exact comparison with a third
        // would fail.
        QVERIFY(qAbs(PosController::tileWidthFor(width) - tile) < 0.01);
    }

    void scopedKeepsTheCart()
    {
        PosController *a = PosController::scoped();
        // scoped() starts the load by itself, so the test waits for it and does not call
        // loadTask().
        QTRY_VERIFY(!a->loading());
        a->addFree("x", 1);
        QCOMPARE(PosController::scoped(), a);
        // Asking again gives the same controller with its cart and does not load the catalogue a
        // second time.
        QCOMPARE(service.count("sales_products"), 1);
        // Clearing ends the scope's hold on the first controller, so `a` must not be used from
        // here on. The next call makes a new one with an empty cart.
        Scoped::clear();
        PosController *b = PosController::scoped();
        QCOMPARE(b->cart()->size(), 0);
        // The new controller's own load is allowed to finish before the scope is cleared again, so
        // the test does not end with a request in flight.
        QTRY_VERIFY(!b->loading());
        Scoped::clear();
    }
};

QTEST_MAIN(TestPosController)
#include "tst_pos_controller.moc"
