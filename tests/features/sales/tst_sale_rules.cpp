// The sale maps' derived facts, the return preview in cents, the return's start and body, the
// history's ranges on an injected clock with what each load sends, and the sale sheet's
// return flow (the updated sale shown, the history told, the return posted once while busy).
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/sales/sale_record.h"
#include "features/sales/sale_return_controller.h"
#include "features/sales/sale_sheet_controller.h"
#include "features/sales/sales_history_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Two lines, 40 and 60, one each; subtotal 100, discount 10, total 90.
QVariantMap twoLines(double paid, const QString &method = QStringLiteral("cash"))
{
    // The discount leaves every line worth nine tenths of its price: the 40 line comes to 40 × 90
    // ÷ 100 = 36 and the 60 line to 54. The map has no status, profit, client or returns, so a
    // test that needs one of those adds it.
    return {{"id", 41},
            {"ref", "S-0041"},
            {"items", QVariantList{QVariantMap{{"line_id", 1}, {"name", "Case"}, {"qty", 1}, {"price", 40}, {"line", 40}, {"returned", 0}},
                                   QVariantMap{{"line_id", 2}, {"name", "Cable"}, {"qty", 1}, {"price", 60}, {"line", 60}, {"returned", 0}}}},
            {"subtotal", 100},
            {"discount", 10},
            {"total", 90},
            {"paid", paid},
            {"remaining", 90 - paid},
            {"method", method},
            {"currency", "USD"}};
}

// The sale stands beside the receipt settings and the store, as the sale sheet reads them from one
// reply. After a return the sheet replaces the sale alone, so the other two need values that can
// be checked afterwards.
QVariantMap getReply(const QVariantMap &sale)
{
    return {{"sale", sale}, {"receipt", QVariantMap{{"paper", "roll_58"}}}, {"store", QVariantMap{{"name", "Shop"}}}};
}
} // namespace

// Qt Test runs each private slot as a test, with the rows of the slot that has the same name plus
// _data where there is one. init and cleanup run around every row, not just around every slot.
class TestSaleRules : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Refers to a member of fx, so it must stay declared after fx: members are initialised in the
    // order of declaration.
    TestService &service = fx.service;
    // A member rather than a local, because it is attached once in initTestCase and has to outlive
    // the tests that read toast messages.
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Toast::I().attachOverlay(&toastOverlay);
    }

    // The tests compare request counts with exact numbers, such as one sales_return, so each row
    // starts from a reset service, session and toast. The sign-in comes after the session reset,
    // which would otherwise undo it.
    void init()
    {
        fx.reset();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin", {{"sales", true}});
        Toast::I().reset();
    }

    // Clock and SheetHost are shared by the whole process, so a fixed time or a scripted answer
    // would reach the next test. Undoing them here works even when a check fails and leaves the
    // test early.
    void cleanup()
    {
        Clock::reset();
        SheetHost::I().setPresenter(nullptr);
    }

    void derivedFacts_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("partly");
        QTest::addColumn<bool>("owed");
        QTest::addColumn<bool>("profit");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("customer");

        // An empty client map counts as no customer, a missing method as cash and a missing
        // currency as the store's own, here dollars.
        QTest::newRow("plain walk-in sale, no currency: the store's")
            << QVariantMap{{"total", 25}, {"client", QVariantMap{}}} << false << false << false << false << "Cash" << "$25" << false;
        // Numbers sent as text count as numbers: "12.5" returned makes the sale partly returned
        // and "3" remaining makes it owed.
        QTest::newRow("partly returned, owed, numbers as text")
            << QVariantMap{{"returned", "12.5"}, {"remaining", "3"}, {"total", "80"}, {"currency", "EUR"}, {"method", "card"},
                           {"client", QVariantMap{{"name", "Rana"}}}}
            << false << true << true << false << "Card" << "€80" << true;
        // The status decides. With "returned" the sale is wholly returned and no longer partly
        // returned, although 50 was given back, and the amount shown is the original 50 because
        // the total has dropped to 0.
        QTest::newRow("wholly returned shows the original")
            << QVariantMap{{"status", "returned"}, {"returned", 50}, {"original", 50}, {"total", 0}, {"method", "account"}}
            << true << false << false << false << "On account" << "$50" << false;
        QTest::newRow("wholly returned without original shows the total")
            << QVariantMap{{"status", "returned"}, {"total", 7}, {"method", ""}} << true << false << false << false << "Cash"
            << "$7" << false;
        // Profit is visible when the key is present, so 0 still shows. "abc" as remaining reads as
        // nothing owed. The client map has a name key, and that makes a customer even though the
        // name is empty.
        QTest::newRow("profit of 0 present, unreadable remaining")
            << QVariantMap{{"profit", 0}, {"remaining", "abc"}, {"total", 10}, {"method", "transfer"}, {"client", QVariantMap{{"name", ""}}}}
            << false << false << false << true << "Transfer" << "$10" << true;
        // The label is looked up under "sales.m_" plus the method, and the lookup gives back the
        // key when there is no text for it. The missing total prints as $0.
        QTest::newRow("a method the tables lack prints its key")
            << QVariantMap{{"method", "crypto"}} << false << false << false << false << "sales.m_crypto" << "$0" << false;
    }

    void derivedFacts()
    {
        QFETCH(QVariantMap, record);
        const Sale sale = Sale::fromJson(record);
        QTEST(sale.whollyReturned(), "whole");
        QTEST(sale.partlyReturned(), "partly");
        QTEST(sale.owed(), "owed");
        QTEST(sale.profitVisible(), "profit");
        QTEST(sale.methodLabel(), "method");
        QTEST(sale.money(sale.shownAmount()), "amount");
        QTEST(sale.customer().has_value(), "customer");
    }

    // Left to return is quantity minus returned, with both read leniently: 3 − 1 = 2, and the
    // texts "3" and "3" leave 0. A quantity of "x" reads as 0, so nothing can be returned from
    // that line.
    void returnableAndRestock_data()
    {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QVariant>("returned");
        QTest::addColumn<qint64>("left");
        QTest::newRow("numbers") << QVariant(3) << QVariant(1) << qint64(2);
        QTest::newRow("texts") << QVariant("3") << QVariant("3") << qint64(0);
        QTest::newRow("missing returned") << QVariant(2) << QVariant() << qint64(2);
        QTest::newRow("not a number") << QVariant("x") << QVariant(0) << qint64(0);
    }

    void returnableAndRestock()
    {
        QFETCH(QVariant, qty);
        QFETCH(QVariant, returned);
        QFETCH(qint64, left);
        QVariantMap line{{"qty", qty}};
        // An invalid variant stands for a key the service did not send, so the key is left out
        // instead of being inserted with an empty value. The line then counts as having nothing
        // returned.
        if (returned.isValid())
            line.insert("returned", returned);
        QCOMPARE(SaleLine::fromJson(line).returnable(), left);
        // These three checks do not depend on the row. Restock is off unless the value reads as
        // true: the text "1" does, while "yes" and a missing key do not.
        QVERIFY(!SaleReturn::fromJson(QVariantMap{}).restock);
        QVERIFY(SaleReturn::fromJson(QVariantMap{{"restock", "1"}}).restock);
        QVERIFY(!SaleReturn::fromJson(QVariantMap{{"restock", "yes"}}).restock);
    }

    void findReturn()
    {
        // One id is text and the other a number, and both are found by number, so ids are
        // converted before they are compared. An id that is not in the list gives an empty result,
        // which callers must test before they read from it.
        const QVariantMap sale{{"returns", QVariantList{QVariantMap{{"id", "7"}, {"ref", "R-7"}}, QVariantMap{{"id", 8}, {"ref", "R-8"}}}}};
        QCOMPARE(Sale::fromJson(sale).findReturn(7)->ref, QString("R-7"));
        QCOMPARE(Sale::fromJson(sale).findReturn(8)->ref, QString("R-8"));
        QVERIFY(!Sale::fromJson(sale).findReturn(9));
    }

    // A partial return is worth chosen × price × total ÷ subtotal, rounded to cents. That value
    // first comes off what is still owed, and what is left of it is refunded, so refund and
    // debtOff add up to value in every row.
    void preview_data()
    {
        QTest::addColumn<QVariantMap>("sale");
        QTest::addColumn<QList<qint64>>("chosen"); // per line id 1, 2
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("refund");
        QTest::addColumn<double>("debtOff");

        QTest::newRow("fully paid") << twoLines(90) << QList<qint64>{1, 0} << 36.0 << 36.0 << 0.0;
        QTest::newRow("nothing paid") << twoLines(0, "account") << QList<qint64>{1, 0} << 36.0 << 0.0 << 36.0;
        // 45 of 90 is paid, so 45 is owed. The return is worth 36, less than the debt, so all of
        // it comes off the debt and no money goes back although some was paid.
        QTest::newRow("half paid") << twoLines(45) << QList<qint64>{1, 0} << 36.0 << 0.0 << 36.0;
        QTest::newRow("everything: the total exactly") << twoLines(90) << QList<qint64>{1, 1} << 90.0 << 90.0 << 0.0;
        QTest::newRow("nothing chosen") << twoLines(90) << QList<qint64>{0, 0} << 0.0 << 0.0 << 0.0;

        // A third that does not divide: 10 × 100 ÷ 30 = 33.333… → 33.33; everything left is the total.
        QVariantMap thirds = twoLines(100);
        thirds["items"] = QVariantList{QVariantMap{{"line_id", 1}, {"qty", 1}, {"price", 10}},
                                       QVariantMap{{"line_id", 2}, {"qty", 2}, {"price", 10}}};
        // 1 × 10 + 2 × 10 = 30, so the subtotal agrees with the lines. The total of 100 is larger
        // than the subtotal, which shows that the share works upwards as well as for a discount.
        thirds["subtotal"] = 30;
        thirds["total"] = 100;
        QTest::newRow("shared in proportion, to the cent") << thirds << QList<qint64>{1, 0} << 33.33 << 33.33 << 0.0;
        QTest::newRow("all of a discounted sale leaves no residue") << thirds << QList<qint64>{1, 2} << 100.0 << 100.0 << 0.0;

        // 0.15 × 1.00 ÷ 1.15 = 0.1304…, which is 0.13 in cents. The map still says 90 remaining,
        // from twoLines(0), yet nothing comes off a debt: the preview works out what is owed from
        // total and paid, here 1 − 1 = 0, and not from the remaining field.
        QVariantMap half = twoLines(0);
        half["items"] = QVariantList{QVariantMap{{"line_id", 1}, {"qty", 1}, {"price", 0.15}},
                                     QVariantMap{{"line_id", 2}, {"qty", 1}, {"price", 1}}};
        half["subtotal"] = 1.15;
        half["total"] = 1.0;
        half["paid"] = 1.0;
        QTest::newRow("to cents") << half << QList<qint64>{1, 0} << 0.13 << 0.13 << 0.0;
        // 1.005 × 10 ÷ 10 has to become 1.01. A double holds 1.005 as slightly less than that, so
        // multiplying by 100 and rounding gives 100 cents, not 101. Nothing is paid, so the 1.01
        // comes off the debt.
        QVariantMap halfCent = twoLines(0);
        halfCent["items"] = QVariantList{QVariantMap{{"line_id", 1}, {"qty", 1}, {"price", 1.005}},
                                         QVariantMap{{"line_id", 2}, {"qty", 1}, {"price", 1}}};
        halfCent["subtotal"] = 10;
        halfCent["total"] = 10;
        QTest::newRow("a half cent rounds away from zero") << halfCent << QList<qint64>{1, 0} << 1.01 << 0.0 << 1.01;

        QVariantMap noSubtotal = twoLines(90);
        // A subtotal of 0 would be the divisor of the share, so the rule gives 0 for a partial
        // return instead of dividing.
        noSubtotal["subtotal"] = 0;
        QTest::newRow("no subtotal: a partial return is worth 0") << noSubtotal << QList<qint64>{1, 0} << 0.0 << 0.0 << 0.0;

        QVariantMap plain = twoLines(100);
        plain["total"] = 100;
        plain["discount"] = 0;
        plain["remaining"] = 0;
        QTest::newRow("no discount: chosen × price") << plain << QList<qint64>{0, 1} << 60.0 << 60.0 << 0.0;

        // 70 of 90 is paid, so 20 is owed. The 60 line is worth 60 × 90 ÷ 100 = 54, of which 20
        // clears the debt and 54 − 20 = 34 is refunded.
        QVariantMap partPaid = twoLines(70);
        QTest::newRow("part paid refunds what was paid beyond what remains")
            << partPaid << QList<qint64>{0, 1} << 54.0 << 34.0 << 20.0;
    }

    void preview()
    {
        QFETCH(QVariantMap, sale);
        QFETCH(QList<qint64>, chosen);
        // The list becomes a choice keyed by line id. A line at 0 stays in the map, so a quantity
        // of 0 has to mean the same as an absent line and must not make the return count as
        // complete.
        const ReturnPreview p = Sale::fromJson(sale).returnPreview({{1, chosen[0]}, {2, chosen[1]}});
        QTEST(p.value, "value");
        QFETCH(double, refund);
        QFETCH(double, debtOff);
        // QCOMPARE allows doubles a relative error, which leaves no room around zero. The rows
        // that expect 0.0 therefore need an exact zero from the preview.
        QCOMPARE(p.refund, refund);
        QCOMPARE(p.debtOff, debtOff);
    }

    void returnStart_data()
    {
        QTest::addColumn<QVariantMap>("sale");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("startLine");
        QTest::addColumn<int>("lines");

        QVariantMap oneLeft = twoLines(90, "card");
        oneLeft["items"] = QVariantList{QVariantMap{{"line_id", 5}, {"qty", 2}, {"returned", 1}},
                                        QVariantMap{{"line_id", 6}, {"qty", 1}, {"returned", 1}}};
        QTest::newRow("one line with one left starts chosen; card refunds by card") << oneLeft << "card" << qint64(5) << 1;
        QVariantMap twoLeft = twoLines(90, "transfer");
        // The returned key is missing, so both units are left. With more than one unit to pick
        // from, nothing is chosen in advance; startLine 0 stands for that.
        twoLeft["items"] = QVariantList{QVariantMap{{"line_id", 5}, {"qty", 2}}};
        QTest::newRow("two left: nothing chosen") << twoLeft << "transfer" << qint64(0) << 1;
        // Both lines have one unit left, and still nothing starts chosen, because it is not clear
        // which one is coming back. The refund method falls back to cash, as an account sale has
        // no payment method to refund by.
        QTest::newRow("account sale refunds in cash") << twoLines(0, "account") << "cash" << qint64(0) << 2;
    }

    void returnStart()
    {
        QFETCH(QVariantMap, sale);
        QFETCH(qint64, startLine);
        const Sale s = Sale::fromJson(sale);
        QTEST(s.startReturnMethod(), "method");
        QTEST(int(s.returnableLines().size()), "lines");
        const ReturnChoice start = s.startReturnChoice();
        QCOMPARE(start.isEmpty(), startLine == 0);
        if (startLine)
            QCOMPARE(start.value(startLine), qint64(1));
    }

    // A step is held between 0 and what the line has left: one down from 0 stays at 0, and two up
    // on a line of one unit stop at 1. Once a unit is chosen on this paid, discounted sale, the
    // preview has a refund and the discount note.
    void returnSheetChoices()
    {
        SaleReturnController c;
        c.setSale(Sale::fromJson(twoLines(90)));
        QVERIFY(!c.any());
        c.step(1, -1);
        QCOMPARE(c.chosen().value(1), qint64(0));
        c.step(1, 1);
        c.step(1, 1);
        QCOMPARE(c.chosen().value(1), qint64(1));
        QVERIFY(c.any());
        QVERIFY(c.previewView().hasRefund);
        QVERIFY(c.previewView().discountNote);
        c.set(99, 3); // no such line
        c.all();
        QCOMPARE(c.preview().value, 90.0);
        QCOMPARE(c.lines().size(), 2);
    }

    void saveSendsOnceWhileBusy()
    {
        // The answer is held back for 150 ms so that the second and third save() arrive while the
        // first is still under way.
        service.on("sales_return", TestReply::ok({{"sale", QVariantMap{{"id", 41}, {"status", "returned"}}},
                                                  {"return", QVariantMap{{"ref", "R-9"}}}})
                                       .after(150));
        SaleReturnController c;
        c.setSale(Sale::fromJson(twoLines(90)));
        c.save(); // nothing chosen
        QTRY_COMPARE(Toast::I().message(), AppTranslations::I().tr("sales.ret_nothing"));
        // With nothing chosen, save() shows a message and stops before it contacts the service.
        QCOMPARE(service.count("sales_return"), 0);

        c.set(2, 1);
        c.setRestock(false);
        c.setMethod("transfer");
        c.setReason("  Defective  ");
        QSignalSpy saved(&c, &SaleReturnController::saved);
        c.save();
        // Busy is already set when save() returns, before any event is handled. That is what makes
        // the two calls below have no effect; setting it later would let them through.
        QVERIFY(c.busy());
        c.save();
        c.save();
        QTRY_COMPARE(saved.size(), 1);
        // The requests are counted after one more exchange with the service, so a second post
        // still on its way would have time to show up in the count.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("sales_return"), 1);
        const QVariantMap body = service.last("sales_return").json();
        QCOMPARE(body.value("id").toLongLong(), 41);
        QCOMPARE(body.value("lines").toMap(), (QVariantMap{{"2", 1}}));
        QCOMPARE(body.value("method").toString(), QString("transfer"));
        QCOMPARE(body.value("restock").toInt(), 0);
        // The spaces around the typed reason are trimmed before it is sent.
        QCOMPARE(body.value("reason").toString(), QString("Defective"));
        QCOMPARE(saved.at(0).at(0).value<SaleReturnDone>().ret.ref, QString("R-9"));
    }

    // A refusal ends the busy state and shows an error, but leaves the chosen quantities as they
    // were, so the user can try again without entering them anew.
    void refusedSaveKeepsTheChoice()
    {
        service.on("sales_return", TestReply::refusal("nothing_to_return", 422));
        SaleReturnController c;
        c.setSale(Sale::fromJson(twoLines(90)));
        c.set(1, 1);
        c.save();
        QTRY_VERIFY(!c.busy());
        QCOMPARE(service.count("sales_return"), 1);
        QCOMPARE(c.chosen().value(1), qint64(1));
        QCOMPARE(Toast::I().kind(), QString("error"));
    }

    // Both dates are days of the injected clock and are included in the range. A week reaches back
    // six days, from the 10th to the 4th, and "all" has a fixed first day instead of an open
    // start.
    void historyRanges_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QDateTime mid(QDate(2026, 3, 10), QTime(9, 30));
        // Five minutes past midnight on the first of a month: yesterday falls in the month before,
        // on 28 February as 2026 is no leap year, and "month" is a single day long.
        const QDateTime first(QDate(2026, 3, 1), QTime(0, 5));
        QTest::newRow("today") << mid << "today" << "2026-03-10" << "2026-03-10";
        QTest::newRow("yesterday over a month end") << first << "yesterday" << "2026-02-28" << "2026-02-28";
        QTest::newRow("7 days: today and the six before") << mid << "week" << "2026-03-04" << "2026-03-10";
        QTest::newRow("this month") << mid << "month" << "2026-03-01" << "2026-03-10";
        QTest::newRow("this month on its first day") << first << "month" << "2026-03-01" << "2026-03-01";
        QTest::newRow("all") << mid << "all" << "2000-01-01" << "2026-03-10";
    }

    void historyRanges()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, range);
        // The clock is fixed before the controller exists, so no date can be taken from the real
        // time. choose() sends the request by itself, without a start() before it.
        Clock::setFixed(now);
        service.on("sales_list", TestReply::ok({{"data", QVariantList{}}, {"totals", QVariantMap{}}}));
        SalesHistoryController c;
        c.choose(range);
        QCOMPARE(c.range(), range);
        QTRY_VERIFY(c.hasReply());
        const RecordedRequest r = service.last("sales_list");
        QTEST(r.query.value("from").toString(), "from");
        QTEST(r.query.value("to").toString(), "to");
        QCOMPARE(r.query.value("limit").toString(), QString("100"));
        // Without a customer the client_id is left out altogether, not sent as 0 or as empty text.
        QVERIFY(!r.query.contains("client_id"));
    }

    void customersHistoryStartsOnAllAndKeepsTheClient()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        service.on("sales_list", TestReply::ok({{"data", QVariantList{}}, {"totals", QVariantMap{}}}));
        SalesHistoryController c;
        // Setting a customer moves the range to "all" before anything is loaded, so start() sends
        // one request for the whole history. The customer stays set when another range is chosen
        // later.
        c.setClientId(77);
        QCOMPARE(c.range(), QString("all"));
        c.start();
        QTRY_COMPARE(service.count("sales_list"), 1);
        c.choose("week");
        QTRY_COMPARE(service.count("sales_list"), 2);
        for (const RecordedRequest &r : service.requestsTo("sales_list"))
            QCOMPARE(r.query.value("client_id").toString(), QString("77"));
        c.close();
    }

    void theListShownBelongsToTheChipShown()
    {
        // The older range's answer comes first and is dropped: the first list shown is the
        // newer range's.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        const QVariantMap older{{"data", QVariantList{QVariantMap{{"id", 1}, {"ref", "OLD"}}}}, {"totals", QVariantMap{{"count", 1}}}};
        const QVariantMap newer{{"data", QVariantList{QVariantMap{{"id", 2}, {"ref", "NEW"}}}}, {"totals", QVariantMap{{"count", 1}}}};
        // The reply is picked by the first day asked for: today's range starts on 2026-03-10 and
        // is answered at once, while the month's starts on 2026-03-01 and waits 300 ms. The
        // answers thus arrive in the order of the requests, with the outdated one first.
        service.on("sales_list", [older, newer](const RecordedRequest &r) {
            return r.query.value("from").toString() == "2026-03-10" ? TestReply::ok(older) : TestReply::ok(newer).after(300);
        });
        SalesHistoryController c;
        c.choose("today");
        c.choose("month");
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(c.range(), QString("month"));
        QCOMPARE(Bidi::plain(c.rows().value(0).value<SaleHistoryRow>().title()), QString("NEW"));
        // Both requests reached the service, so the older list was received and dropped, not
        // merely never asked for.
        QCOMPARE(service.count("sales_list"), 2);
    }

    // The fourth tile is profit whenever the totals have that key, even at 0 and even beside an
    // on-account sum. Without the key it shows what is on account.
    void historyView_data()
    {
        QTest::addColumn<QVariantMap>("totals");
        QTest::addColumn<QString>("fourth");
        QTest::newRow("profit shown") << QVariantMap{{"total", 100}, {"profit", 0}, {"on_account", 5}} << "profit";
        QTest::newRow("on account otherwise") << QVariantMap{{"total", 100}, {"on_account", 5}} << "account";
    }

    void historyView()
    {
        QFETCH(QVariantMap, totals);
        // The count of 140 is much larger than the three rows sent, so the count line has to come
        // from the totals and not from the length of the list.
        totals.insert("count", 140);
        // The first sale has an empty client and money owed. The second is wholly returned and
        // still has 5 remaining. The third has 4 returned but no status, which makes it partly
        // returned.
        const QVariantList rows{
            QVariantMap{{"id", 1}, {"ref", "S-1"}, {"client", QVariantMap{}}, {"count", 2}, {"created", "2026-03-10 09:00:00"},
                        {"total", 20}, {"remaining", 5}, {"method", "account"}},
            QVariantMap{{"id", 2}, {"ref", "S-2"}, {"client", QVariantMap{{"name", "Rana"}}}, {"count", 1}, {"status", "returned"},
                        {"original", 30}, {"total", 0}, {"remaining", 5}, {"returned", 30}, {"currency", "EUR"}},
            QVariantMap{{"id", 3}, {"ref", "S-3"}, {"count", 3}, {"returned", 4}, {"total", 16}, {"method", "transfer"}}};
        service.on("sales_list", TestReply::ok({{"data", rows}, {"totals", totals}, {"currency", "IQD"}}));
        SalesHistoryController c;
        c.load();
        QTRY_VERIFY(c.hasReply());
        const QVariantList tiles = c.tiles();
        QCOMPARE(tiles.size(), 4);
        // The tiles use the currency of the reply, IQD, while a sale without a currency of its own
        // is printed in dollars, as the first row shows below.
        QCOMPARE(tiles[0].value<SalesTotalTile>().value, QString("100 IQD"));
        QTEST(tiles[3].value<SalesTotalTile>().key, "fourth");
        QCOMPARE(c.countLine(), QString("140 receipts"));

        const QVariantList r = c.rows();
        QCOMPARE(Bidi::plain(r[0].value<SaleHistoryRow>().title()), QString("S-1"));
        QCOMPARE(r[0].value<SaleHistoryRow>().icon(), QString("account"));
        QCOMPARE(Bidi::plain(r[0].value<SaleHistoryRow>().remainingText()), QString("Remaining: $5"));
        QVERIFY(Bidi::plain(r[0].value<SaleHistoryRow>().subtitle()).endsWith(" · 2 items"));
        QCOMPARE(Bidi::plain(r[1].value<SaleHistoryRow>().title()), QString("S-2 · Rana"));
        // A wholly returned sale shows its original 30 instead of the total of 0. Its return icon
        // takes the place of the payment method's, and the 5 still in the data is not shown as
        // remaining.
        QCOMPARE(r[1].value<SaleHistoryRow>().amountText(), QString("€30"));
        QVERIFY(r[1].value<SaleHistoryRow>().whollyReturned());
        QCOMPARE(r[1].value<SaleHistoryRow>().icon(), QString("return"));
        QCOMPARE(Bidi::plain(r[1].value<SaleHistoryRow>().remainingText()), QString());
        QVERIFY(Bidi::plain(r[1].value<SaleHistoryRow>().subtitle()).endsWith(" · Returned"));
        QVERIFY(Bidi::plain(r[2].value<SaleHistoryRow>().subtitle()).endsWith(" · Partly returned"));
        // A transfer has no icon of its own here and shares the card's. Being partly returned
        // changes the subtitle but not the icon.
        QCOMPARE(r[2].value<SaleHistoryRow>().icon(), QString("card"));
    }

    // The tiles stay when a range has no sales, so the page keeps its four totals, but the count
    // line becomes empty text and not a line that counts 0.
    void emptyRangeHasNoCountLine()
    {
        service.on("sales_list", TestReply::ok({{"data", QVariantList{}}, {"totals", QVariantMap{{"count", 0}}}}));
        SalesHistoryController c;
        c.load();
        QTRY_VERIFY(c.hasReply());
        QVERIFY(c.empty());
        QCOMPARE(c.tiles().size(), 4);
        QCOMPARE(c.countLine(), QString());
    }

    void sheetReturnFlow()
    {
        QVariantMap sale = twoLines(90);
        // The link makes the sale sendable. The returned sale below is a copy that keeps it, so
        // canSend() turning false afterwards comes from the status and not from a missing link.
        sale["wa"] = "https://wa.me/1?text=x";
        sale["profit"] = 12;
        service.on("sales_get", TestReply::ok(getReply(sale)));
        QVariantMap after = sale;
        after["status"] = "returned";
        after["returns"] = QVariantList{QVariantMap{{"id", 5}, {"ref", "R-5"}, {"total", 90}, {"refund", 90}, {"restock", 1}}};
        // The scripted answer stands for what the return sheet gives back when it closes, so no
        // sheet has to be shown. It must be in place before returnTask() asks for one.
        SheetHost::I().setScriptedAnswers(
            {QVariant::fromValue(SaleReturnDone::fromJson({{"sale", after}, {"return", QVariantMap{{"ref", "R-5"}}}}))});

        SaleSheetController c;
        c.setSaleId(41);
        c.start();
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(service.last("sales_get").query.value("id").toString(), QString("41"));
        QVERIFY(c.canSend());
        QVERIFY(c.canReturn());
        QCOMPARE(c.totals().last().value<PaperRow>().tone, QString("green"));

        int told = 0;
        // The signal comes from a shared object, and the handler writes to a local of this test.
        // With c as the context the connection ends together with c. Another sale's id would add
        // 0, so told also checks which sale was named.
        QObject::connect(&SaleEvents::I(), &SaleEvents::returned, &c, [&told](qint64 id) { told += id == 41; });
        // The task ends with true once a return is recorded. By then the sheet already shows the
        // sale from the answer: the title, the buttons and the return cards change without another
        // request being scripted here.
        QVERIFY(awaitTask(c.returnTask()));
        QCOMPARE(SheetHost::I().scriptedRequests().at(0).name, QString("SaleReturnSheet"));
        QCOMPARE(told, 1);
        QCOMPARE(Bidi::plain(c.title()), QString("S-0041 · Returned"));
        QVERIFY(!c.canSend());
        QVERIFY(!c.canReturn());
        QCOMPARE(c.returns().size(), 1);
        QVERIFY(!c.returns()[0].value<SaleReturnCard>().notRestocked);
        // The receipt settings and the store of the first reply stay.
        QCOMPARE(c.reply().value("receipt").toMap().value("paper").toString(), QString("roll_58"));
        QCOMPARE(Bidi::plain(Toast::I().message()), QString("Return R-5 saved · Put back in stock"));
    }

    void sheetForStaff()
    {
        // The cashier has the same sales permission as the admin in init, and still cannot return
        // a sale, so that right depends on the role.
        ScreenFixture::signIn("cashier", {{"sales", true}});
        QVariantMap sale = twoLines(90);
        sale["client"] = QVariantMap{};
        // The figures fit together: 130 originally, less 40 returned, is the total of 90. One of
        // the two units has come back at 80 ÷ 2 = 40.
        sale["returned"] = 40;
        sale["original"] = 130;
        sale["items"] = QVariantList{QVariantMap{{"line_id", 1}, {"name", "Case"}, {"qty", 2}, {"line", 80}, {"returned", 1}}};
        service.on("sales_get", TestReply::ok(getReply(sale)));
        SaleSheetController c;
        c.setSaleId(41);
        c.start();
        QTRY_VERIFY(c.hasReply());
        QVERIFY(!c.canReturn());
        QVERIFY(c.people().isEmpty());
        QCOMPARE(c.lines()[0].value<SaleLineRow>().name, QString("Case  × 2"));
        QCOMPARE(c.lines()[0].value<SaleLineRow>().badge, QString("↩ 1 returned"));
        QStringList labels;
        for (const QVariant &row : c.totals())
            labels.append(row.value<PaperRow>().label);
        // The order of the rows matters. The original total and the returns lead because something
        // was returned, and the payment method closes the list as this sale carries no profit.
        QCOMPARE(labels, (QStringList{"Original total", "Returns", "Subtotal", "Discount", "Total", "Cash"}));
        // There are no answers to give, and none may be needed: for staff the task ends with false
        // before any sheet is asked for. Hiding the button alone would not give that.
        SheetHost::I().setScriptedAnswers({});
        QVERIFY(!awaitTask(c.returnTask()));
        QVERIFY(SheetHost::I().scriptedRequests().isEmpty());
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included after it, or the build lacks the class's meta-object.
QTEST_MAIN(TestSaleRules)
#include "tst_sale_rules.moc"
