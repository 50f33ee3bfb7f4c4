// Stock items and the inventory screen against the demo service: the parts list and the
// inventory screen (wide and narrow), the part form and the stock sheet as an owner, a
// restock booked as a purchase, the movement log, a card's menu at the bottom of a short
// window, adding through the choice, part and label sheets, and what a technician sees; English and Arabic screenshots in the test output.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/parts/part_form.h"
#include "features/parts/part_log.h"
#include "features/parts/parts_controller.h"
#include "features/parts/stock_sheet.h"
#include "features/products/products_controller.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

// Drives the stock and inventory screens through real clicks and typing, then checks the visible
// items, the controllers' state and the JSON that reached the test service. The service is started
// once for the whole run, while each test and data row opens its own shell through openShell,
// between init and cleanup. Tests look items up by object name with item, and wait with the QTRY
// macros because pages, sheets and requests finish later. Screenshots go through shot, which
// settles the window first.
class TestStockScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A reference into fx, so fx must stay declared above it: members are initialised in
    // declaration order.
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    // Filled by openShell and handed to closeShell in cleanup. item and shot dereference it
    // without a check, so a test must call openShell before either of them.
    std::unique_ptr<QmlHarness> h;

    // Searches from the window's root on every call, and the tests treat a null result as "not
    // shown". Looking the name up again inside a QTRY macro lets the wait notice an item that
    // appears, goes away or is replaced.
    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    // Adds the current language to the name so the English and Arabic runs don't share a file
    // name: "parts-wide" becomes "parts-wide-en" or "parts-wide-ar".
    QString shot(const QString &name)
    {
        // QVERIFY expands to a bare return on failure, which doesn't compile in a function
        // returning QString, hence the void lambda around it. A failed settle is still recorded
        // against the test, but the grab below goes ahead.
        [&] { QVERIFY(h->settle()); }();
        return h->grab(name + "-" + AppTranslations::I().language());
    }

    // Opens the shell for the given account, language and window size, then goes to the section.
    // args is passed on to the section; "/products" with "parts", for example, lands on the parts
    // tab.
    void openShell(const QString &email, const QString &language, QSize size, const QString &section,
                   const QVariant &args = {})
    {
        h = ScreenFixture::openShell(email, language, size, false, [](QVariantMap &answer) {
            // Everyone here sees the stock.
            QVariantMap perms = answer.value("permissions").toMap();
            // toMap returns a copy, so the changed permissions have to be inserted back into the
            // answer to take effect. Both accounts get these two, so what the technician lacks
            // later isn't caused by a missing inventory or trading permission.
            perms.insert("inventory", true);
            perms.insert("trading", true);
            answer.insert("permissions", perms);
        });
        // Leaves openShell before the navigation when no shell came up.
        QVERIFY(h);
        AppNav::section(section, args);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(40));
    }

    void init()
    {
        ScreenFixture::resetShell();
    }

    void cleanup()
    {
        ScreenFixture::closeShell(h);
    }

    // Qt Test pairs this with ownerScreens by the _data suffix and runs that test once per row,
    // with init and cleanup around each: two languages times two widths, four runs.
    void ownerScreens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en wide") << "en" << QSize(1200, 860);
        QTest::newRow("ar wide") << "ar" << QSize(1200, 860);
        QTest::newRow("en narrow") << "en" << QSize(420, 860);
        QTest::newRow("ar narrow") << "ar" << QSize(420, 860);
    }

    void ownerScreens()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Only names the screenshots: 1200 gives "wide", 420 gives "narrow".
        const QString width = size.width() > 600 ? "wide" : "narrow";
        openShell("owner@demo.test", language, size, "/parts");
        QTRY_VERIFY(item("partTile"));
        PartsController *parts = Scoped::find<PartsController>();
        QVERIFY(parts);
        // total() is compared here, not the rows in the model, so this doesn't depend on how many
        // cards are loaded or drawn.
        QVERIFY(parts->total() > 1000);
        QVERIFY(item("partsAdd") && item("partMinus") && item("partMenu"));
        shot("parts-" + width);

        // The stock sheet of the first card, restocked and booked from a supplier.
        const QVariantMap first = parts->model()->get(0);
        // The first model row was copied just before this click, so the request can later be
        // compared with the part as it stood before the restock. The check relies on the partPlus
        // found here belonging to that row.
        QVERIFY(h->clickItem(item("partPlus")));
        QTRY_VERIFY(item("stockSheet"));
        StockSheetState *sheet = item("stockSheet")->findChild<StockSheetState *>();
        QVERIFY(sheet);
        // The buying controls are waited for separately, since the sheet can be present before
        // they are. The supplier entry is waited for in turn after cash is chosen.
        QTRY_VERIFY(item("buyMode_cash"));
        QVERIFY(h->clickItem(item("buyMode_cash")));
        QTRY_VERIFY(item("buySupplier_1"));
        QVERIFY(h->clickItem(item("buySupplier_1")));
        QVERIFY(h->clickItem(item("stockPlus")));
        // One press of stockPlus must bring the count to 2, and the same 2 is expected as qty in
        // the request.
        QTRY_COMPARE(sheet->count(), qint64(2));
        shot("stock-sheet-" + width);
        QVERIFY(h->clickItem(item("stockConfirm")));
        // The sheet going away is the signal that the confirm went through, so the last
        // parts_stock request is read only after it.
        QTRY_VERIFY(!item("stockSheet"));
        const QVariantMap sent = service.last("parts_stock").json();
        QCOMPARE(sent.value("part_id").toLongLong(), first.value("part_id").toLongLong());
        QCOMPARE(sent.value("qty").toInt(), 2);
        QCOMPARE(sent.value("buy_mode").toString(), QStringLiteral("cash"));
        QCOMPARE(sent.value("buy_supplier").toInt(), 1);

        // The part form, with more details open.
        QVERIFY(h->clickItem(item("partsAdd")));
        QTRY_VERIFY(item("partFormSheet"));
        QVERIFY(h->clickItem(item("partMore")));
        QTRY_VERIFY(item("partQty"));
        shot("part-form-" + width);
        // Closes the form without saving, so no part is added here. The wait keeps the sheet from
        // covering the next screen.
        AppNav::close(item("partFormSheet"));
        QTRY_VERIFY(!item("partFormSheet"));

        // The inventory screen.
        AppNav::section("/products", "parts");
        QTRY_VERIFY(item("productsPage"));
        ProductsController *products = Scoped::find<ProductsController>();
        QVERIFY(products);
        QTRY_VERIFY(!products->loading());
        // The tab came from the section's argument. It is checked before setTab replaces it with
        // "all", the tab on which both device and part tiles are expected.
        QCOMPARE(products->tab(), QStringLiteral("parts"));
        products->setTab("all");
        QTRY_VERIFY(item("deviceTile"));
        QVERIFY(item("figure_value") && item("figure_low"));
        // The cards show their rows.
        QTRY_VERIFY(!item("partTileName")->property("text").toString().isEmpty());
        QTRY_VERIFY(!item("devicePrice")->property("text").toString().isEmpty());
        shot("products-" + width);
    }

    void movementLogOpensFromTheCard()
    {
        openShell("owner@demo.test", "en", {1200, 860}, "/parts");
        QTRY_VERIFY(item("partTile"));
        PartsController *parts = Scoped::find<PartsController>();
        // Demo items with an even id come with movements.
        for (int i = 0; i < parts->model()->count(); ++i) {
            // get returns a map held here by value. The search takes the first item with an even
            // id and a barcode, then breaks out, as setting the search text changes the very model
            // being looped over.
            const QVariantMap p = parts->model()->get(i);
            if (p.value("part_id").toLongLong() % 2 == 0 && !p.value("part_barcode").toString().isEmpty()) {
                parts->setSearchText(parts->model()->get(i).value("part_barcode").toString());
                break;
            }
        }
        // The barcode is expected to match one part alone, so the click below can only open the
        // log of the chosen item.
        QTRY_COMPARE(parts->model()->count(), 1);
        // The tiles of the rows that went are let go after the frame: one tile left.
        QTRY_COMPARE(h->allVisible("partTile").size(), 1);
        QVERIFY(h->clickItem(item("partTile")));
        QTRY_COMPARE(nav.shellCurrent(), QStringLiteral("/parts/log"));
        QTRY_VERIFY(item("partLogRow"));
        QCOMPARE(h->allVisible("partLogRow").size(), 4);
        shot("part-log");
    }

    // The menu of the lowest card in a short window opens upward, every entry inside the window,
    // in both directions.
    void narrowFiguresStartAtTheReadingStart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    // Too narrow for one row, the figures scroll; the first (stock value) shows at the start
    // edge, in Arabic too.
    void narrowFiguresStartAtTheReadingStart()
    {
        QFETCH(QString, language);
        openShell("owner@demo.test", language, {420, 860}, "/products");
        QTRY_VERIFY(item("figure_value"));
        QVERIFY(h->settle());
        QQuickItem *strip = item("productsFigures");
        // The interactive property tells that the strip can be scrolled at this width, so the
        // position check below covers the scrolling layout.
        QVERIFY(strip && strip->property("interactive").toBool());
        const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        // Compares in scene coordinates, because the two items have different parents. The whole
        // figure must lie within the strip, so one that is partly scrolled out fails.
        QVERIFY(sceneRect(strip).contains(sceneRect(item("figure_value"))));
        shot("products-figures-narrow");
    }

    // A reload (every data-change tick) keeps the figures on screen; they do not count up
    // from 0 again.
    void figuresStayThroughAReload()
    {
        openShell("owner@demo.test", "en", {1200, 860}, "/products");
        QTRY_VERIFY(item("figure_parts"));
        ProductsController *products = Scoped::find<ProductsController>();
        QVERIFY(products);
        // Finds the figure afresh on each call, so a delegate rebuilt by the reload isn't reached
        // through an old pointer.
        const auto figure = [this] { return item("figure_parts")->findChild<QQuickItem *>("statFigure"); };
        QTRY_VERIFY(figure()->property("shown").toDouble() > 1000);
        // Passing 1000 may happen midway through the count-up; this waits until the shown number
        // has reached its final value, giving the reload a steady starting point.
        QTRY_COMPARE(figure()->property("shown").toDouble(), figure()->property("value").toDouble());
        // Created before load(), so a signal sent during the call itself is caught too.
        QSignalSpy reloaded(products, &ProductsController::listsChanged);
        products->load();
        QTRY_VERIFY(!reloaded.isEmpty());
        // A plain compare on purpose: a waiting one would let a count-up from 0 finish and pass
        // unnoticed.
        QCOMPARE(figure()->property("shown").toDouble(), figure()->property("value").toDouble());
    }

    void lowestCardMenuStaysInTheWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void lowestCardMenuStaysInTheWindow()
    {
        QFETCH(QString, language);
        openShell("owner@demo.test", language, {1000, 560}, "/products", "parts");
        QTRY_VERIFY(item("productsPage"));
        QTRY_VERIFY(item("partMenu"));
        QVERIFY(h->settle());
        const QRectF window(QPointF(0, 0), QSizeF(h->view().size()));
        const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        // Whole inside the window and every clipping ancestor (the list's viewport).
        const auto whole = [&](QQuickItem *i) {
            QRectF seen = window;
            for (QQuickItem *a = i->parentItem(); a; a = a->parentItem())
                if (a->clip())
                    seen = seen.intersected(sceneRect(a));
            return seen.contains(sceneRect(i));
        };
        QQuickItem *lowest = nullptr;
        // Keeps the fully visible button with the largest top. A card cut off by the list's edge
        // is skipped, since its button might not be clickable.
        for (QQuickItem *b : h->allVisible("partMenu"))
            if (whole(b) && (!lowest || sceneRect(b).top() > sceneRect(lowest).top()))
                lowest = b;
        QVERIFY(lowest);
        QVERIFY(h->clickItem(lowest));

        QList<QQuickItem *> entries;
        // The lambda runs again on each try, so the list is cleared first to avoid doubled
        // entries. It walks the item tree breadth first from the window's root and collects the
        // shown items whose names start with "partMenu_", until there are at least two.
        QTRY_VERIFY([&] {
            entries.clear();
            QList<QQuickItem *> todo{h->view().contentItem()};
            while (!todo.isEmpty()) {
                QQuickItem *at = todo.takeFirst();
                if (at->objectName().startsWith("partMenu_") && ShownItems::shown(at))
                    entries.append(at);
                todo.append(at->childItems());
            }
            return entries.size() >= 2;
        }());
        QVERIFY(h->settle());
        for (QQuickItem *entry : entries) {
            const QRectF r = sceneRect(entry);
            QVERIFY2(window.contains(r), qPrintable(entry->objectName()));
            // Upward means each entry ends at or above the button's top edge: with the button's
            // top at 500, an entry's bottom may be 500 but not 501.
            QVERIFY2(r.bottom() <= sceneRect(lowest).top(), qPrintable(entry->objectName() + " above the button"));
        }
        shot("part-menu-lowest");
        QTest::keyClick(&h->view(), Qt::Key_Escape);
    }

    // Adding from the inventory screen: the choice sheet, the part form's kind and condition
    // chips into the request, then the label sheet's options.
    void addProductThroughTheSheets()
    {
        openShell("owner@demo.test", "en", {1200, 1600}, "/products", "parts");
        QTRY_VERIFY(item("productsAdd"));
        QVERIFY(h->clickItem(item("productsAdd")));
        QTRY_VERIFY(item("choose_p"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("choose_p")));
        QTRY_VERIFY(item("partFormSheet"));
        QVERIFY(h->settle());
        QQuickItem *name = item("partName");
        QVERIFY(name);
        // The named item is a wrapper; its editor property holds the item that takes the keys, so
        // focus goes there before typing.
        name->property("editor").value<QQuickItem *>()->forceActiveFocus();
        h->typeText("Case");
        QVERIFY(h->clickItem(item("partMore")));
        QTRY_VERIFY(item("partKind_product"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("partKind_product")));
        QVERIFY(h->clickItem(item("condition_used")));
        // The service is shared by the whole run, so the new request is counted against the number
        // taken just before saving.
        const int before = service.count("parts_add");
        QVERIFY(h->clickItem(item("partSaveLabel")));
        QTRY_COMPARE(service.count("parts_add"), before + 1);
        const QVariantMap sent = service.last("parts_add").json();
        QCOMPARE(sent.value("part_name").toString(), QStringLiteral("Case"));
        QCOMPARE(sent.value("part_kind").toString(), QStringLiteral("product"));
        QCOMPARE(sent.value("part_condition").toString(), QStringLiteral("used"));

        QTRY_VERIFY(item("option_show_price"));
        QVERIFY(h->settle());
        const QString kind = item("option_show_price")->property("kind").toString();
        QVERIFY(h->clickItem(item("option_show_price")));
        // Clicking the option must change its kind from the value read before; the test doesn't
        // fix which value it starts with.
        QTRY_VERIFY(item("option_show_price")->property("kind").toString() != kind);
        shot("label-sheet-after-add");
    }

    void technicianSeesNoEditControls()
    {
        openShell("tech@demo.test", "en", {1200, 860}, "/parts");
        // Waiting for a tile first gives the absence checks meaning: on a page still loading, the
        // edit controls would be missing for anyone.
        QTRY_VERIFY(item("partTile"));
        QVERIFY(!item("partsAdd"));
        QVERIFY(!item("partMinus"));
        QVERIFY(!item("partMenu"));
        AppNav::section("/products");
        QTRY_VERIFY(item("productsPage"));
        QVERIFY(!item("productsAdd"));
        QVERIFY(!item("devicePublic"));
        shot("products-technician");
    }
};

// Supplies main with an application object and runs the private slots. The class has Q_OBJECT
// inside a .cpp file, so its generated moc code is included below.
QTEST_MAIN(TestStockScreens)
#include "tst_stock_screens.moc"
