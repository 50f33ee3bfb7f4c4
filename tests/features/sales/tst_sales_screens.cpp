// The sales history, the sale sheet and the return sheet on screen against the demo service,
// in English and Arabic: the range chips, the totals tiles with the owner's profit, the sale
// tiles opening the sale sheet, a return recorded through the sheets, and the account's sale
// rows opening the same sheet.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/debts/debt_account_controller.h"
#include "features/sales/sale_sheet_controller.h"
#include "features/sales/sales_history_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QtTest>

using ShownItems::shown;

class TestSalesScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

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
        Clock::setFixed(DemoRepairs::now());
        DemoData::install(service, 120);
    }

    void cleanup()
    {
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
        const QString tag = language + (size.width() < 700 ? "-narrow" : "");
        h = ScreenFixture::open(ScreenFixture::host("SalesHistoryPage", {}, ScreenFixture::Sheets | ScreenFixture::Toasts),
                                size, language);
        QVERIFY(h);
        QTRY_VERIFY(h->findVisible("saleTile"));
        SalesHistoryController *c = history();
        QVERIFY(c);
        QCOMPARE(c->range(), QString("today"));
        QVERIFY(shown(h->findVisible("tile_profit")));
        QVERIFY(!h->findVisible("tile_account"));
        QVERIFY(shown(h->findVisible("countLine")));
        QVERIFY(h->settle());
        h->grab("sales-history-" + tag);

        // "All": the chip and the list change together.
        const int before = service.count("sales_list");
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
        QTRY_COMPARE(h->findVisible("qty")->property("text").toString(), QString("1"));
        QVERIFY(h->settle());
        h->grab("sale-return-" + tag);
        const int lists = service.count("sales_list");
        QVERIFY(h->clickVisible("returnConfirm"));
        QTRY_VERIFY(!h->findVisible("saleReturnSheet"));
        QCOMPARE(service.count("sales_return"), 1);
        QTRY_VERIFY(shown(h->findVisible("returnCard")));
        QVERIFY(!h->findVisible("saleReturn")); // wholly returned now
        QTRY_VERIFY(service.count("sales_list") > lists); // the history reloads
        QTRY_COMPARE(Toast::I().kind(), QString("success"));

        // Escape closes the sheet.
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!h->findVisible("saleSheet"));
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }

    void customerPurchases()
    {
        // A customer's sales, as the account's "Purchases" opens them.
        h = ScreenFixture::open(ScreenFixture::host("SalesHistoryPage", "clientId: 500", ScreenFixture::Sheets), {1100, 860});
        QVERIFY(h);
        QTRY_VERIFY(history() && history()->hasReply());
        QCOMPARE(history()->range(), QString("all"));
        QCOMPARE(service.last("sales_list").query.value("client_id").toString(), QString("500"));
        for (const QVariant &row : history()->rows())
            QVERIFY(row.toMap().value("title").toString().contains(" · "));
        QVERIFY(!history()->rows().isEmpty());
    }

    void accountSaleRowOpensTheSaleSheet()
    {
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
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
        const SheetRequest r = SheetHost::I().scriptedRequests().first();
        QCOMPARE(r.name, QString("SaleSheet"));
        QCOMPARE(r.args.value("saleId").toLongLong(), 703);
    }
};

QTEST_MAIN(TestSalesScreens)
#include "tst_sales_screens.moc"
