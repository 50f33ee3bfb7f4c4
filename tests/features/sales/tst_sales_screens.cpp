// The sales history, the sale sheet and the return sheet on screen against the demo service,
// in English and Arabic: the range chips, the totals tiles with the owner's profit, the sale
// tiles opening the sale sheet, a return recorded through the sheets, and the account's sale
// rows opening the same sheet.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/debts/debt_account_controller.h"
#include "features/sales/sale_return_controller.h"
#include "features/sales/sale_sheet_controller.h"
#include "features/sales/sales_history_controller.h"
#include "features/sales/sales_sheets.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

using ShownItems::shown;

namespace {
// A paid cash sale of two lines with units to spare: nothing starts chosen, and the first
// unit chosen brings the refund rows.
QVariantMap paidSale()
{
    return {{"id", 9}, {"ref", "S-9"}, {"currency", "USD"}, {"method", "cash"}, {"total", 100}, {"subtotal", 100},
            {"paid", 100}, {"discount", 0},
            {"items", QVariantList{QVariantMap{{"line_id", 1}, {"name", "Case"}, {"qty", 2}, {"returned", 0}, {"price", 40}},
                                   QVariantMap{{"line_id", 2}, {"name", "Cable"}, {"qty", 3}, {"returned", 0}, {"price", 20}}}}};
}

// Items under different parents have positions in different coordinates. Mapping each one's own
// rectangle to the scene makes them comparable.
QRectF inScene(const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
} // namespace

// The tests with a view open it in h and work through object names, so renaming an item in QML
// breaks them here. The others drive a controller with scripted sheet answers and open no view.
class TestSalesScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    // Holds the open view of the current test. It stays null in the tests that use a controller
    // alone, and cleanup releases it.
    std::unique_ptr<QmlHarness> h;

    // Finds the page by name in the open view and reads its controller. It gives null while the
    // page is not there yet, so callers check it or wait for it, but h itself must already be set.
    SalesHistoryController *history() const
    {
        QQuickItem *page = h->find("salesHistoryPage");
        return page ? page->property("controller").value<SalesHistoryController *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        // Without animations an item reaches its final position and opacity directly, which the
        // comparisons of places and the pictures rely on.
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin", {{"sales", true}, {"debts", true}, {"customers", true}});
        Toast::I().reset();
        WarningLog::clear();
        // The history takes "today" from this clock, so it is set to the demo's own time before
        // the demo data is installed. With the real date the first range could be empty and no
        // sale tile would appear.
        Clock::setFixed(DemoRepairs::now());
        DemoData::install(service, 120);
    }

    void cleanup()
    {
        // The view goes first, so warnings raised while it is taken down are still in the log when
        // it is checked below. A failure in cleanup counts against the test that just ran.
        h.reset();
        Clock::reset();
        SheetHost::I().setPresenter(nullptr);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void historyAndSale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en wide") << "en" << QSize(1100, 860);
        QTest::newRow("ar wide") << "ar" << QSize(1100, 860);
        QTest::newRow("en narrow") << "en" << QSize(420, 860);
    }

    void historyAndSale()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // The tag keeps the pictures of the three rows apart. A width of 420 is below 700 and
        // gives "en-narrow"; the wide rows give just "en" or "ar".
        const QString tag = language + (size.width() < 700 ? "-narrow" : "");
        h = ScreenFixture::open(ScreenFixture::host("SalesHistoryPage", {}, ScreenFixture::Sheets | ScreenFixture::Toasts),
                                size, language);
        QVERIFY(h);
        QTRY_VERIFY(h->findVisible("saleTile"));
        SalesHistoryController *c = history();
        QVERIFY(c);
        QCOMPARE(c->range(), QString("today"));
        // The owner's totals carry a profit, so the profit tile takes the fourth place and the
        // on-account tile must be absent.
        QVERIFY(shown(h->findVisible("tile_profit")));
        QVERIFY(!h->findVisible("tile_account"));
        QVERIFY(shown(h->findVisible("countLine")));
        QVERIFY(h->settle());
        h->grab("sales-history-" + tag);

        // "All": the chip and the list change together.
        const int before = service.count("sales_list");
        // The chips are numbered from 0, so pill_4 is the fifth and last range. The request count
        // is read before the click, because the page has already loaded once for today.
        QVERIFY(h->clickVisible("pill_4"));
        QTRY_COMPARE(c->range(), QString("all"));
        QTRY_VERIFY(c->hasReply());
        QVERIFY(service.count("sales_list") > before);
        QCOMPARE(service.last("sales_list").query.value("from").toString(), QString("2000-01-01"));
        QTRY_VERIFY(h->allVisible("saleTile").size() > 20);

        // The newest sale: a walk-in sale of one item.
        QVERIFY(h->clickItem(h->allVisible("saleTile").first()));
        QTRY_VERIFY(h->findVisible("saleSheet"));
        QTRY_VERIFY(shown(h->findVisible("salePrint")));
        QVERIFY(shown(h->findVisible("saleReturn")));
        QVERIFY(h->settle());
        h->grab("sale-sheet-" + tag);

        // A return of its one item: the sheet starts with it chosen.
        QVERIFY(h->clickVisible("saleReturn"));
        QTRY_VERIFY(shown(h->findVisible("returnConfirm")));
        // This sale has a single line with one unit left, so the sheet opens with quantity 1 and
        // can be confirmed without touching a control.
        QTRY_COMPARE(h->findVisible("qty")->property("text").toString(), QString("1"));
        QVERIFY(h->settle());
        h->grab("sale-return-" + tag);
        // Read before the confirmation, so that a later increase can come from nothing but the
        // reload which the recorded return sets off.
        const int lists = service.count("sales_list");
        QVERIFY(h->clickVisible("returnConfirm"));
        // The return sheet closes by itself, while the sale sheet beneath it stays open and shows
        // the new return card.
        QTRY_VERIFY(!h->findVisible("saleReturnSheet"));
        QCOMPARE(service.count("sales_return"), 1);
        QTRY_VERIFY(shown(h->findVisible("returnCard")));
        QVERIFY(!h->findVisible("saleReturn")); // wholly returned now
        QTRY_VERIFY(service.count("sales_list") > lists); // the history reloads
        QTRY_COMPARE(Toast::I().kind(), QString("success"));
        // The return's number and date stand apart, the number at the start of the line.
        QVERIFY(h->settle());
        const QRectF ref = inScene(h->findVisible("returnRef")), date = inScene(h->findVisible("returnDate"));
        // An empty rectangle intersects nothing, so the overlap check below would pass for an item
        // without a size. This check rules that out first.
        QVERIFY(!ref.isEmpty() && !date.isEmpty());
        QVERIFY2(!ref.intersects(date), qPrintable(QString("ref %1..%2, date %3..%4")
                                                       .arg(ref.left()).arg(ref.right()).arg(date.left()).arg(date.right())));
        // In English the number is left of the date, so its centre has the smaller x. The Arabic
        // layout is mirrored and the number comes to stand on the right.
        QCOMPARE(ref.center().x() > date.center().x(), language == "ar");
        h->grab("sale-sheet-returned-" + tag);

        // Escape closes the sheet.
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!h->findVisible("saleSheet"));
        // The count of open sheets has to return to 0 as well, because a sheet that is no longer
        // visible could still be held open by the host.
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }

    // The sheet stands on the window's bottom edge: rows that a choice brings must not push
    // the controls above them upwards under the pointer.
    void returnSheetKeepsItsControlsInPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en") << "en" << QSize(1100, 860);
        QTest::newRow("ar") << "ar" << QSize(1100, 860);
        QTest::newRow("en narrow") << "en" << QSize(420, 860);
    }
    void returnSheetKeepsItsControlsInPlace()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        h = ScreenFixture::open(ScreenFixture::host({}, {}, ScreenFixture::Sheets), size, language);
        QVERIFY(h);
        std::vector<QCoro::Task<void>> tasks;
        // The sale is passed as a parameter, which the coroutine keeps in its own frame; a capture
        // would be gone with the temporary lambda. The task is stored because the sheet stays open
        // while the test goes on.
        tasks.push_back([](Sale sale) -> QCoro::Task<void> { co_await showSaleReturnSheet(std::move(sale)); }(
            Sale::fromJson(paidSale())));
        QTRY_VERIFY(shown(h->findVisible("returnConfirm")));
        QVERIFY(h->settle());
        QQuickItem *restock = h->findVisible("restockSwitch");
        // Every row of chips names its chips pill_0, pill_1 and so on, so the search is limited to
        // the reasons. Otherwise a chip of the refund methods could be found instead.
        QQuickItem *reason = ShownItems::shownIn(h->findVisible("reasonChips"), "pill_1");
        QQuickItem *confirm = h->findVisible("returnConfirm");
        QVERIFY(restock && reason && confirm);
        // The refund row is already in the layout and merely transparent. Its space is taken from
        // the start, so nothing has to move when it appears.
        QCOMPARE(h->findVisible("returnRefund")->opacity(), 0.0);
        // The places are read before the first unit is chosen, and the view has settled by then.
        // Read any later, they could not show a shift.
        const QRectF restockAt = inScene(restock), reasonAt = inScene(reason), confirmAt = inScene(confirm);

        QVERIFY(h->clickVisible("plus"));
        QTRY_COMPARE(h->findVisible("returnRefund")->opacity(), 1.0);
        QVERIFY(shown(h->findVisible("methodChips")));
        QVERIFY(h->settle());
        h->grab("sale-return-chosen-" + language + (size.width() < 700 ? "-narrow" : ""));
        QCOMPARE(inScene(restock), restockAt);
        QCOMPARE(inScene(reason), reasonAt);
        QCOMPARE(inScene(confirm), confirmAt);

        // The click aimed at a reason lands on the reason, and the stock choice stays.
        auto *form = h->findVisible("saleReturnSheet")->property("form").value<SaleReturnController *>();
        QVERIFY(form);
        QVERIFY(h->clickItem(reason));
        // The chip pill_1 and the reason at index 1 count from the same 0. Restock is on from the
        // start, so finding it still on shows that the click did not land on the switch.
        QTRY_COMPARE(form->reason(), form->reasons().at(1));
        QVERIFY(form->restock());

        // The coroutine waits for the sheet to close. Escape closes it, and the stored task can
        // then run to its end before the test's locals go away.
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        ScreenFixture::finish(tasks);
    }

    // The confirmation of a recorded return names what was done with the stock, as the
    // service recorded it.
    void returnConfirmationNamesTheStockChoice_data()
    {
        QTest::addColumn<QVariant>("restock");
        QTest::addColumn<QString>("toast");
        QTest::newRow("restocked") << QVariant(1) << "Return R-7 saved · Put back in stock";
        QTest::newRow("restocked as text") << QVariant("true") << "Return R-7 saved · Put back in stock";
        QTest::newRow("not restocked") << QVariant(0) << "Return R-7 saved · Not put back in stock (defective)";
        // The invalid variant leaves the key out of the return altogether. The message then
        // reports the goods as not put back, the same as for 0.
        QTest::newRow("missing counts as not") << QVariant() << "Return R-7 saved · Not put back in stock (defective)";
    }
    void returnConfirmationNamesTheStockChoice()
    {
        QFETCH(QVariant, restock);
        QFETCH(QString, toast);
        QObject overlay; // toasts are shown only with an overlay
        Toast::I().attachOverlay(&overlay);
        service.on("sales_get", TestReply::ok({{"sale", paidSale()}}));
        SaleSheetController c;
        c.setSaleId(9);
        awaitTask(c.loadTask());
        QVERIFY(c.canReturn());
        QVariantMap ret{{"id", 70}, {"ref", "R-7"}};
        if (restock.isValid())
            ret.insert("restock", restock);
        // The sale in the answer is unchanged and lists no returns, so the stock part of the
        // message can come from nothing but the return beside it.
        SheetHost::I().setScriptedAnswers({QVariant::fromValue(SaleReturnDone::fromJson({{"sale", paidSale()}, {"return", ret}}))});
        QVERIFY(awaitTask(c.returnTask()));
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Bidi::plain(Toast::I().message()), toast);
    }

    void customerPurchases()
    {
        // A customer's sales, as the account's "Purchases" opens them.
        h = ScreenFixture::open(ScreenFixture::host("SalesHistoryPage", "clientId: 500", ScreenFixture::Sheets), {1100, 860});
        QVERIFY(h);
        // The condition is evaluated again on each try, so it also covers the time before the page
        // exists, when history() gives null.
        QTRY_VERIFY(history() && history()->hasReply());
        QCOMPARE(history()->range(), QString("all"));
        QCOMPARE(service.last("sales_list").query.value("client_id").toString(), QString("500"));
        // The separator stands between the sale's number and the customer's name, so its presence
        // shows that the row names a customer. The check after the loop is needed because an empty
        // list would pass the loop.
        for (const QVariant &row : history()->rows())
            QVERIFY(row.value<SaleHistoryRow>().title().contains(" · "));
        QVERIFY(!history()->rows().isEmpty());
    }

    void accountSaleRowOpensTheSaleSheet()
    {
        // An empty script still puts the sheet host in charge of requests: it records which sheet
        // was asked for and with what arguments, and shows nothing.
        SheetHost::I().setScriptedAnswers({});
        service.on("client_account",
                   TestReply::ok({{"client", QVariantMap{{"name", "Sara"}}},
                                  {"balances", QVariantMap{}},
                                  {"statement", QVariantList{QVariantMap{{"type", "sale"}, {"ref", 703}, {"title", "Pixel 6"},
                                                                         {"label", "S-703"}, {"at", ""}, {"open", 0},
                                                                         {"amount", -100}, {"currency", "USD"}}}}}));
        DebtAccountController c;
        c.setClientId(500);
        awaitTask(c.loadTask());
        c.tapRow(0);
        // The tap starts the sheet without waiting for it, so the request may be recorded a little
        // after tapRow() returns.
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
        const SheetRequest r = SheetHost::I().scriptedRequests().first();
        QCOMPARE(r.name, QString("SaleSheet"));
        QCOMPARE(r.args.value("saleId").toLongLong(), 703);
    }
};

// As this source file declares a class with Q_OBJECT, the generated .moc is included after the
// class to supply its meta-object.
QTEST_MAIN(TestSalesScreens)
#include "tst_sales_screens.moc"
