// Purchases, suppliers and the purchase form: the range dates on an injected clock, the two
// lists failing as one load, the newest range winning, tiles, the owner-only void and undo, the
// supplier form's result and its refusal of a new supplier without an id, the supplier's pay
// sheet (currency, amount, endpoint), statement rows, the form's checks, paid rule, item maps
// per line kind, the same item twice, codes, and the request id kept across attempts.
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
#include "domain/money/debt_money.h"
#include "features/debts/pay_sheet.h"
#include "features/purchases/purchase_form.h"
#include "features/purchases/purchase_sheet.h"
#include "features/purchases/purchases_controller.h"
#include "features/purchases/supplier_form.h"
#include "features/purchases/suppliers_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/warning_log.h"

#include <QQuickItem>

#include <QRegularExpression>
#include <QTest>

namespace {
// Builds one row in the shape the purchases_products reply uses. The barcode and SKU keys are
// present even when no text is given, so a row without codes still carries both keys with null
// strings.
QVariantMap purchasesPart(qint64 id, const QString &name, qint64 qty, double cost, const QString &barcode = {}, const QString &sku = {})
{
    return {{"part_id", id}, {"part_name", name}, {"quantity", qty}, {"unit_cost", cost}, {"part_barcode", barcode}, {"part_sku", sku}};
}

// Mixes value types to test lenient reading. The first supplier's purchase count is the string
// "7", the second has no count at all, and its balances are the word "none" instead of a map.
// QVariantMap keeps its keys sorted, so the totals list IQD before USD, and several tests below
// expect that order.
QVariantMap suppliersReply()
{
    return {{"data", QVariantList{QVariantMap{{"id", 4}, {"name", "Gulf Parts"}, {"phone", "0501"}, {"purchases", "7"},
                                               {"balances", QVariantMap{{"USD", 120}}}},
                                  QVariantMap{{"id", 5}, {"name", "Nour"}, {"balances", "none"}}}},
            {"totals", QVariantMap{{"IQD", 50000}, {"USD", 120}}}};
}
} // namespace


// Most tests here follow one path: script the replies by endpoint name, build a controller, await
// its task or poll its state, then check both the controller and the recorded request. Sheets and
// confirmations are answered from a scripted queue, so those tests need no window. Session, clock,
// toast, navigation and warning log are process-wide, which is why init and cleanup put them back
// around every test.
class TestPurchases : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A reference into fx, so fx has to stay declared above it: members are initialised in
    // declaration order.
    TestService &service = fx.service;
    // Handed to Toast as its overlay, so that controller tests can read the message and kind
    // without a screen being open.
    QObject toastOverlay;
    // Empty in the controller tests and filled by those that open a screen. focusWithin and tabTo
    // use it without a null check, so call them after the screen is open.
    std::unique_ptr<QmlHarness> h;

    // The permissions are the same for every role, so a difference between two rows of a test
    // comes from the role alone. init signs in an admin; a test that needs a cashier calls this
    // again before it builds its controller.
    static void signIn(const QString &role)
    {
        ScreenFixture::signIn(ScreenFixture::profile(role, {{"purchases", true}, {"inventory", true}}));
    }

    // Whether the keyboard focus is on the item named `name` or inside it.
    bool focusWithin(const QString &name) const
    {
        // The active focus item is often a text input deep inside the named control, so the walk
        // climbs through the parents. With no focus at all the loop ends at once and the answer is
        // false.
        for (QQuickItem *i = h->view().activeFocusItem(); i; i = i->parentItem())
            if (i->objectName() == name)
                return true;
        return false;
    }
    // Tab until the focus reaches `name` (false when it never does).
    bool tabTo(const QString &name)
    {
        // Focus is checked before each Tab, so an item that already has it costs no key press. The
        // limit of 40 ends the walk when the focus chain goes round without ever meeting the name.
        for (int i = 0; i < 40 && !focusWithin(name); ++i)
            QTest::keyClick(&h->view(), Qt::Key_Tab);
        return focusWithin(name);
    }

    // Tests address these rows by position: stock item 0 is the Screen (501, stock 4, cost 85.5,
    // with both codes), item 1 is the Battery (502, cost 22, without codes). Changing the order or
    // a figure here shifts expected totals, quantities and option counts further down.
    void listsAnswer()
    {
        service.on("purchases_products", TestReply::ok({{"data", QVariantList{purchasesPart(501, "Screen", 4, 85.5, "SCR-1", "sku-9"),
                                                                               purchasesPart(502, "Battery", 12, 22)}}}));
        service.on("suppliers_list", TestReply::ok(suppliersReply()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // A short debounce keeps the reloads that follow a data change well inside the time the
        // QTRY checks wait.
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        Toast::I().attachOverlay(&toastOverlay);
        // From here on warnings are collected; cleanup fails the test that caused them.
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    // Order matters. The session is reset before the sign-in, since a later reset would drop the
    // signed-in admin. The warning log is cleared last, so that a message raised while setting up
    // is not charged to the test.
    void init()
    {
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        signIn("admin");
        Toast::I().reset();
        WarningLog::clear();
    }

    // The screen is destroyed first, while the navigation state and clock it may read are still in
    // place, and so that warnings raised by its teardown are already logged when the last line
    // checks them. Resetting the clock keeps a fixed date from leaking into the next test.
    void cleanup()
    {
        h.reset();
        NavState::I().resetForTests();
        Clock::reset();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    // Ranges end on the current day. A week is seven days counting today, so the start is six days
    // back: 1 March 2025 gives 23 February, while in 2024 the extra 29 February gives the 24th.
    // The times close to midnight catch a date taken in UTC instead of local time, wherever the
    // two differ.
    void rangeDates_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QDateTime march(QDate(2025, 3, 1), QTime(0, 30));
        QTest::newRow("today") << march << "today" << "2025-03-01" << "2025-03-01";
        QTest::newRow("month on the 1st") << march << "month" << "2025-03-01" << "2025-03-01";
        QTest::newRow("week over February") << march << "week" << "2025-02-23" << "2025-03-01";
        QTest::newRow("week in a leap year") << QDateTime(QDate(2024, 3, 1), QTime(0, 30)) << "week" << "2024-02-24"
                                             << "2024-03-01";
        const QDateTime newYear(QDate(2026, 1, 1), QTime(9, 0));
        QTest::newRow("year on 1 January") << newYear << "year" << "2026-01-01" << "2026-01-01";
        QTest::newRow("month on 1 January") << newYear << "month" << "2026-01-01" << "2026-01-01";
        QTest::newRow("year") << QDateTime(QDate(2025, 8, 17), QTime(23, 59)) << "year" << "2025-01-01" << "2025-08-17";
        QTest::newRow("unknown reads as month") << QDateTime(QDate(2025, 8, 17), QTime(12, 0)) << "decade" << "2025-08-01"
                                                << "2025-08-17";
    }

    void rangeDates()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, range);
        // The clock is fixed before the controller exists, so no request can carry the real date.
        Clock::setFixed(now);
        service.on("purchases_list", TestReply::ok({{"data", QVariantList{}}}));
        service.on("suppliers_list", TestReply::ok());
        PurchasesController c;
        // No load is awaited here: the test sets the range and waits for the reply to appear.
        c.setRange(range);
        QTRY_VERIFY(c.hasReply());
        const QVariantMap q = service.last("purchases_list").query;
        QTEST(q.value("from").toString(), "from");
        QTEST(q.value("to").toString(), "to");
        // The row limit does not depend on the range.
        QCOMPARE(q.value("limit").toInt(), 100);
    }

    // The row where both fail settles which error is reported: the purchase list's code, not the
    // suppliers' one.
    void eitherListFailsTheLoad_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<bool>("suppliersFail");
        QTest::newRow("list") << true << false;
        QTest::newRow("suppliers") << false << true;
        QTest::newRow("both") << true << true;
    }

    void eitherListFailsTheLoad()
    {
        QFETCH(bool, listFails);
        QFETCH(bool, suppliersFail);
        // The failing one answers first: the load still waits for the other.
        service.on("purchases_list", listFails ? TestReply::refusal("server_error", 500)
                                               : TestReply::ok({{"data", QVariantList{}}}).after(150));
        service.on("suppliers_list", suppliersFail ? TestReply::refusal("no_access", 403) : TestReply::ok().after(150));
        PurchasesController c;
        awaitTask(c.loadTask());
        // Both endpoints are asked exactly once whichever one fails, so the first refusal neither
        // stops the other request nor starts a retry.
        QCOMPARE(service.count("purchases_list"), 1);
        QCOMPARE(service.count("suppliers_list"), 1);
        // One good answer out of two is not kept as a partial reply; the first load counts as
        // failed.
        QVERIFY(!c.hasReply());
        QVERIFY(c.showError());
        QCOMPARE(c.error()->code, QString(listFails ? "server_error" : "no_access"));

        // A failed reload keeps the list on screen without the error view.
        service.on("purchases_list", TestReply::ok({{"data", QVariantList{QVariantMap{{"id", 1}}}}}));
        service.on("suppliers_list", TestReply::ok(suppliersReply()));
        awaitTask(c.loadTask());
        QVERIFY(c.hasReply());
        // Only the suppliers are refused this time, after a load that succeeded. The difference
        // from the first half is that there is now something to show, so the error view stays away
        // and the row remains.
        service.on("suppliers_list", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        QVERIFY(c.hasReply());
        QVERIFY(!c.showError());
        QCOMPARE(c.rows().size(), 1);
    }

    void newestRangeWins()
    {
        // The handler recognises a range by its dates: today starts and ends on the same day, the
        // year does not. Today's answer is held for 300 ms, so the older request is the one that
        // arrives last.
        service.on("purchases_list", [](const RecordedRequest &r) {
            const bool today = r.query.value("from") == r.query.value("to");
            TestReply reply = TestReply::ok({{"data", QVariantList{QVariantMap{{"id", today ? 1 : 2}, {"ref", today ? "T" : "Y"}}}}});
            return today ? reply.after(300) : reply;
        });
        service.on("suppliers_list", TestReply::ok());
        // A day in mid-year matters here. On 1 January the year range would also start and end on
        // one day, and the handler could not tell the two requests apart.
        Clock::setFixed(QDateTime(QDate(2025, 8, 17), QTime(12, 0)));
        PurchasesController c;
        c.setRange("today");
        c.setRange("year");
        QCOMPARE(c.range(), QStringLiteral("year"));
        // Both requests do go out; the older one is not held back, so its answer has to be ignored
        // when it comes.
        QTRY_COMPARE(service.count("purchases_list"), 2);
        QTRY_VERIFY(c.hasReply());
        // Counting starts after the year's reply is in, so the single answer awaited next is the
        // late one. Without that wait the title would be checked before the old answer had a
        // chance to overwrite it.
        Quiet::Answers answers(QStringLiteral("purchases_list"));
        QTRY_COMPARE(answers.count(), 1); // the older range's answer, dropped
        QCOMPARE(Bidi::plain(c.tiles().value(0).title), QStringLiteral("Y"));
    }

    // An invoice's currency: the store's only when none was sent; an empty code stays empty.
    void purchaseCurrency_data()
    {
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QString>("shown");
        // An invalid QVariant means the key is left out of the row, while the next case sends the
        // key with a null value. Both fall back to the store currency.
        QTest::newRow("missing") << QVariant() << "USD";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << "USD";
        QTest::newRow("empty") << QVariant("") << "";
        QTest::newRow("given") << QVariant("EUR") << "EUR";
    }
    void purchaseCurrency()
    {
        QFETCH(QVariant, sent);
        QVariantMap row{{"id", 3}};
        // Skipping the insert is what makes the "missing" case differ from the "null" one.
        if (sent.isValid())
            row.insert("currency", sent);
        QTEST(Purchase::fromJson(row).currencyOr("USD"), "shown");
    }

    // The two rows cover opposite cases. The first is void, has a supplier and its own currency,
    // and sends its count as text. The second has an empty supplier, no currency and amounts sent
    // as text, so its title drops the separator and its money is shown in dollars, the store
    // currency.
    void tilesAndFigures()
    {
        service.on("purchases_list",
                   TestReply::ok({{"data", QVariantList{QVariantMap{{"id", 7}, {"ref", "PUR-7"}, {"status", "void"}, {"date", "2025-03-01"},
                                                                    {"currency", "EUR"}, {"supplier", QVariantMap{{"name", "Gulf"}}},
                                                                    {"count", "3"}, {"total", 90}, {"remaining", 40}},
                                                        QVariantMap{{"id", 8}, {"ref", "PUR-8"}, {"date", "2025-03-02"},
                                                                    {"supplier", QVariantMap{}}, {"count", 1}, {"total", "12.5"},
                                                                    {"remaining", "2.5"}}}},
                                  {"totals", QVariantMap{{"total", 102.5}, {"count", 40}}}}));
        service.on("suppliers_list", TestReply::ok({{"totals", QVariantMap{}}}));
        PurchasesController c;
        awaitTask(c.loadTask());
        const PurchaseTileRow voided = c.tiles().value(0);
        QCOMPARE(Bidi::plain(voided.title), QStringLiteral("PUR-7 · Gulf"));
        // Only the end of the line is compared; what comes before the item count is left
        // unchecked.
        QVERIFY(Bidi::plain(voided.sub).endsWith(" · 3 items · Cancelled"));
        QCOMPARE(voided.total, QStringLiteral("€90"));
        // The reply does say 40 remain, but a void invoice shows no rest to pay.
        QCOMPARE(Bidi::plain(voided.remaining), QString());
        QVERIFY(voided.voided);
        const PurchaseTileRow open = c.tiles().value(1);
        QCOMPARE(Bidi::plain(open.title), QStringLiteral("PUR-8"));
        // A fraction is written with two decimals, 12.5 as $12.50, while a whole amount such as
        // €90 has none.
        QCOMPARE(open.total, QStringLiteral("$12.50"));
        QCOMPARE(Bidi::plain(open.remaining), QStringLiteral("Remaining: $2.50"));
        // The figures come from the reply's totals. The sum alone would not prove it, since 90 +
        // 12.5 is also 102.5, but the count does: 40 invoices against two rows sent.
        QCOMPARE(c.bought(), 102.5);
        QCOMPARE(c.countLine(), QStringLiteral("40 invoices"));
        // Nothing owed: zero in the store currency.
        QVERIFY(!c.owesAny());
        QCOMPARE(c.owedAmount(), 0.0);
        QCOMPARE(c.owedCurrency(), QStringLiteral("USD"));

        // Only the first twelve rows get an entrance index.
        QCOMPARE(PurchasesController::tile({}, 0).enter, 1);
        QCOMPARE(PurchasesController::tile({}, 11).enter, 12);
        // The index is the position plus one, which leaves 0 free to mean no entrance: position 11
        // gives 12, position 12 gives 0.
        QCOMPARE(PurchasesController::tile({}, 12).enter, 0);

        // Owed in two currencies: the first shows; an empty list has no count line.
        service.on("purchases_list", TestReply::ok({{"data", QVariantList{}}}));
        service.on("suppliers_list", TestReply::ok(suppliersReply()));
        awaitTask(c.loadTask());
        QVERIFY(c.owesAny());
        QCOMPARE(c.owedCurrency(), QStringLiteral("IQD"));
        QCOMPARE(c.owedAmount(), 50000.0);
        QCOMPARE(c.countLine(), QString());
    }

    // What the shop owes suppliers in several currencies reads in the service's order, and
    // the owed tile shows every currency.
    void owedKeepsTheServiceOrder_data()
    {
        // The totals are kept as raw JSON text because a QVariantMap would sort its keys and turn
        // the "dollars first" case into dinars first before it was even sent.
        QTest::addColumn<QByteArray>("totals");
        QTest::addColumn<QString>("first");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("dollars first") << QByteArray(R"({"USD":12.5,"IQD":1000})") << "USD" << 12.5 << "$12.50 + 1,000 IQD";
        QTest::newRow("dinars first") << QByteArray(R"({"IQD":1000,"USD":12.5})") << "IQD" << 1000.0 << "1,000 IQD + $12.50";
        // With one currency the joined text is empty, as the amount and currency already say
        // everything.
        QTest::newRow("one currency") << QByteArray(R"({"EUR":7})") << "EUR" << 7.0 << "";
    }
    void owedKeepsTheServiceOrder()
    {
        QFETCH(QByteArray, totals);
        service.on("purchases_list", TestReply::ok({{"data", QVariantList{}}}));
        service.on("suppliers_list",
                   TestReply::raw(R"({"success":true,"data":[],"totals":)" + totals + "}", "application/json"));
        PurchasesController c;
        awaitTask(c.loadTask());
        QVERIFY(c.owesAny());
        QTEST(c.owedCurrency(), "first");
        QTEST(c.owedAmount(), "amount");
        QTEST(Bidi::plain(c.owedText()), "text");
        SuppliersController suppliers;
        awaitTask(suppliers.loadTask());
        // The suppliers page has a single line for the debt, so it shows "€7" even where the
        // purchases page leaves its joined text empty. With two currencies both pages must read
        // the same.
        QCOMPARE(Bidi::plain(suppliers.owed()), c.owedText().isEmpty() ? QStringLiteral("€7") : Bidi::plain(c.owedText()));
    }

    // An empty map still yields a figure, zero in the store currency, rather than an empty string.
    // Amounts sent as text are read as numbers, and the parts are joined in the map's order.
    void moneyMapText()
    {
        QCOMPARE(moneyMap({}), QStringLiteral("$0"));
        QCOMPARE(Bidi::plain(moneyMap({{"EUR", 12}})), QStringLiteral("€12"));
        QCOMPARE(Bidi::plain(moneyMap({{"IQD", 25000}, {"USD", "40.5"}})), QStringLiteral("25,000 IQD + $40.50"));
    }

    // Voiding needs both conditions: an owner signed in and an invoice that is not void yet. The
    // second and third rows each break one of them.
    void voidForOwnersOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canVoid");
        QTest::newRow("owner") << "admin" << "valid" << true;
        QTest::newRow("owner, already void") << "admin" << "void" << false;
        QTest::newRow("cashier") << "cashier" << "valid" << false;
    }

    void voidForOwnersOnly()
    {
        QFETCH(QString, role);
        QFETCH(QString, status);
        QFETCH(bool, canVoid);
        signIn(role);
        service.on("purchases_get",
                   TestReply::ok({{"purchase", QVariantMap{{"ref", "PUR-3"}, {"status", status}, {"currency", "USD"},
                                                           {"supplier", QVariantMap{{"name", "Gulf"}}}, {"supplier_ref", "G-1"},
                                                           {"items", QVariantList{QVariantMap{{"name", "Screen"}, {"qty", 2},
                                                                                              {"cost", 40}, {"line", 80}}}},
                                                           {"total", 80}, {"paid", 30}, {"remaining", 50}}}}));
        service.on("purchases_void", TestReply::ok());
        PurchaseSheetController sheet;
        sheet.setPurchaseId(3);
        awaitTask(sheet.loadTask());
        QCOMPARE(service.last("purchases_get").query.value("id").toString(), QStringLiteral("3"));
        QCOMPARE(sheet.canVoid(), canVoid);
        const QList<PurchaseSheetRow> rows = sheet.lines();
        // The rows are addressed by position, so the reply has to keep exactly one item: the item
        // line sits at index 2 and the row marked as danger is the last one, at index 5.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(2).label, QStringLiteral("Screen  2 × $40"));
        QVERIFY(rows.at(5).danger);
        // The confirmation is answered yes in all three cases. When nothing is sent, the reason is
        // therefore the rule itself and not a declined question.
        SheetHost::I().setScriptedAnswers({true});
        // The task is started even where canVoid is false, which proves that the controller
        // refuses by itself and does not lean on a hidden button.
        QCOMPARE(awaitTask(sheet.voidTask()), canVoid);
        QCOMPARE(service.count("purchases_void"), canVoid ? 1 : 0);
        if (canVoid) {
            QCOMPARE(service.last("purchases_void").json(), (QVariantMap{{"id", 3}}));
            QCOMPARE(Toast::I().message(), QStringLiteral("Cancelled"));
        }
    }

    // Two ways a void can come to nothing: the user declines, or the service refuses. The invoice
    // here has no status, and that counts as one that can still be voided.
    void failedVoidKeepsTheSheet()
    {
        service.on("purchases_get", TestReply::ok({{"purchase", QVariantMap{{"ref", "PUR-3"}, {"total", 10}}}}));
        service.on("purchases_void", TestReply::refusal("already_used"));
        PurchaseSheetController sheet;
        sheet.setPurchaseId(3);
        awaitTask(sheet.loadTask());
        // Answers are used in order, one per question: the first attempt is declined, the second
        // is confirmed and reaches the service.
        SheetHost::I().setScriptedAnswers({false, true});
        QVERIFY(!awaitTask(sheet.voidTask())); // declined: nothing sent
        QCOMPARE(service.count("purchases_void"), 0);
        QVERIFY(!awaitTask(sheet.voidTask()));
        QCOMPARE(service.count("purchases_void"), 1);
        // After the refusal the sheet is ready for another attempt: no longer busy, still
        // voidable, and the invoice still loaded.
        QVERIFY(!sheet.busy());
        QVERIFY(sheet.canVoid());
        QVERIFY(sheet.hasReply());
    }

    // Reads the mixed types of suppliersReply. The text "7" becomes seven invoices and a missing
    // count becomes zero. Balances that are not a map count as nothing owed, which shows as a tick
    // in place of an amount.
    void supplierRows()
    {
        service.on("suppliers_list", TestReply::ok(suppliersReply()));
        SuppliersController c;
        awaitTask(c.loadTask());
        QCOMPARE(Bidi::plain(c.owed()), QStringLiteral("50,000 IQD + $120"));
        const SupplierTileRow owing = c.tiles().value(0);
        QCOMPARE(owing.invoices, QStringLiteral("7 invoices"));
        QCOMPARE(Bidi::plain(owing.balance), QStringLiteral("$120"));
        QVERIFY(!owing.settled);
        const SupplierTileRow settled = c.tiles().value(1);
        QCOMPARE(settled.invoices, QStringLiteral("0 invoices"));
        QCOMPARE(Bidi::plain(settled.balance), QStringLiteral("✓"));
        QVERIFY(settled.settled);
    }

    // A payment's title is built from its method, with cash assumed when none was sent, and its
    // subtitle from the date and the free text. Undo needs a payment and an owner: the cashier's
    // row and the purchase row both come out without it. A purchase can be opened instead.
    void supplierStatementRows_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("opens");
        const QVariantMap payment{{"type", "payment"}, {"ref", 9}, {"title", "wire"}, {"at", "2025-03-04 10:15:00"},
                                  {"amount", 25}, {"currency", "USD"}};
        QTest::newRow("payment without a method, owner")
            << payment << true << "Payment · Cash" << "Mar 4, 2025 · wire" << "+ $25" << true << "";
        // A copy of the payment with one field added, so the changed title comes from the method
        // and the missing undo from the cashier.
        QVariantMap returned = payment;
        returned.insert("method", "return");
        QTest::newRow("returned part, cashier") << returned << false << "Returned part" << "Mar 4, 2025 · wire" << "+ $25" << false << "";
        // The sent amount is negative and is printed with the true minus sign, U+2212, not a
        // hyphen. The total of 90 and the open 40 both appear in the subtitle because part of the
        // invoice is still unpaid.
        const QVariantMap purchase{{"type", "purchase"}, {"ref", 31}, {"label", "PUR-31"}, {"title", "G-77"}, {"at", "2025-03-02"},
                                   {"total", 90}, {"open", 40}, {"amount", -40}, {"currency", "USD"}};
        QTest::newRow("purchase with an open rest") << purchase << true << "PUR-31 · G-77" << "Mar 2, 2025 · Total: $90 · Open: $40"
                                                    << "\u2212 $40" << false << "purchase";
    }

    void supplierStatementRows()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, admin);
        // Calls the rule directly, with no controller or session: the owner flag is passed in, so
        // no sign-in is needed for the cashier's row.
        const StatementMove view = DebtRules::statementRow(StatementEntry::fromJson(row), admin, true, DebtRules::Party::Supplier);
        QTEST(Bidi::plain(view.title), "title");
        QTEST(Bidi::plain(view.subtitle), "subtitle");
        QTEST(Bidi::plain(view.amount), "amount");
        QTEST(view.undo, "undo");
        QTEST(view.opens, "opens");
        // A supplier's undo has no tooltip and no long press.
        QCOMPARE(view.undoTip, QString());
        QVERIFY(!view.undoLong);
    }

    // The cashier's row answers yes to the question and still expects no request, so what stops it
    // is the role.
    void onlyTheOwnerUndoesAPaymentToASupplier_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("posts");
        QTest::newRow("owner confirms") << "admin" << true << 1;
        QTest::newRow("owner cancels") << "admin" << false << 0;
        QTest::newRow("cashier") << "cashier" << true << 0;
    }

    void onlyTheOwnerUndoesAPaymentToASupplier()
    {
        QFETCH(QString, role);
        QFETCH(bool, confirm);
        QFETCH(int, posts);
        signIn(role);
        service.on("supplier_account",
                   TestReply::ok({{"supplier", QVariantMap{{"id", 4}, {"name", "Gulf"}}},
                                  {"balances", QVariantMap{{"USD", 40}}},
                                  {"statement", QVariantList{QVariantMap{{"type", "payment"}, {"ref", 77}, {"amount", 10}}}}}));
        service.on("supplier_payment", TestReply::ok());
        SupplierAccountController c;
        c.setSupplierId(4);
        awaitTask(c.loadTask());
        QCOMPARE(service.last("supplier_account").query.value("supplier_id").toString(), QStringLiteral("4"));
        // The row offers its undo to the owner alone; the same role decides again when the undo is
        // run.
        QCOMPARE(c.moves().value(0).undo, role == "admin");
        SheetHost::I().setScriptedAnswers({confirm});
        // Counted before the undo, so that the later check can tell the reload it triggers from
        // the load above.
        const int loads = service.count("supplier_account");
        awaitTask(c.undoTask(0));
        QCOMPARE(service.count("supplier_payment"), posts);
        if (posts) {
            // An undo goes to the same endpoint as a payment. What tells them apart is the body,
            // which holds nothing but the row's ref under "delete".
            QCOMPARE(service.last("supplier_payment").json(), (QVariantMap{{"delete", 77}}));
            QTRY_VERIFY(service.count("supplier_account") > loads);
            QCOMPARE(Toast::I().message(), QString()); // no message after an undo
        }
    }

    // An empty "typed" leaves the prefilled balance alone, while a single space replaces it with a
    // blank and is refused. A comma works as the decimal sign: "12,5" is 12.5. Amounts are rounded
    // to cents, so "12,345" goes out as 12.35. A payment above the balance is not cut down: 500
    // against a debt of 40 is sent as 500.
    void supplierPaySheet_data()
    {
        QTest::addColumn<QVariantMap>("balances");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("amountShown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent"); // 0: refused
        QTest::newRow("whole balance") << QVariantMap{{"USD", 250}} << "" << "250" << "" << 250.0;
        QTest::newRow("decimals") << QVariantMap{{"USD", 99.5}} << "" << "99.50" << "" << 99.5;
        QTest::newRow("second currency") << QVariantMap{{"IQD", 50000}, {"USD", 120}} << "USD" << "120" << "12,5" << 12.5;
        QTest::newRow("empty refused") << QVariantMap{{"USD", 40}} << "" << "40" << " " << 0.0;
        QTest::newRow("negative refused") << QVariantMap{{"USD", 40}} << "" << "40" << "-5" << 0.0;
        QTest::newRow("above the balance") << QVariantMap{{"USD", 40}} << "" << "40" << "500" << 500.0;
        QTest::newRow("in cents") << QVariantMap{{"USD", 40}} << "" << "40" << "12,345" << 12.35;
    }

    void supplierPaySheet()
    {
        QFETCH(QVariantMap, balances);
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(double, sent);
        service.on("supplier_payment", TestReply::ok());
        PaySheetController sheet;
        // The party decides the wording and, further down, the name of the id field in the
        // request: supplier_id is sent and client_id must not be.
        sheet.setParty("supplier");
        sheet.setProperty("accountId", 4);
        sheet.setBalances(Amounts::fromVariant(balances));
        QCOMPARE(sheet.titleKey(), QStringLiteral("pur.pay"));
        QCOMPARE(sheet.owedKey(), QStringLiteral("pur.we_owe"));
        // Picking a currency also replaces the prefilled amount with that currency's balance, so
        // with 50,000 IQD and 120 USD owed, choosing USD shows 120.
        if (!pick.isEmpty())
            sheet.pick(pick);
        QTEST(sheet.amount(), "amountShown");
        if (!typed.isEmpty())
            sheet.setAmount(typed);
        sheet.setMethod("card");
        const bool done = awaitTask(sheet.saveTask());
        QCOMPARE(done, sent > 0);
        // A refused amount stays on the device: no request, and a message that tells the user what
        // to correct.
        if (!done) {
            QCOMPARE(service.count("supplier_payment"), 0);
            QCOMPARE(Toast::I().message(), QStringLiteral("Enter a valid amount"));
            return;
        }
        const QVariantMap body = service.last("supplier_payment").json();
        QCOMPARE(body.value("supplier_id").toInt(), 4);
        QVERIFY(!body.contains("client_id"));
        QCOMPARE(body.value("amount").toDouble(), sent);
        // With no pick the sheet uses the first balance. firstKey gives the same one because the
        // map's order is kept when it is turned into balances.
        QCOMPARE(body.value("currency").toString(), pick.isEmpty() ? balances.firstKey() : pick);
        QCOMPARE(body.value("method").toString(), QStringLiteral("card"));
    }

    // A successful reply is not enough for a new supplier: without an id, or with id 0, there is
    // nothing a purchase could refer to, so the form reports an error. An edit already knows its
    // id and needs none in the reply.
    void supplierFormResult_data()
    {
        QTest::addColumn<QVariantMap>("initial");
        QTest::addColumn<TestReply>("reply");
        QTest::addColumn<qint64>("sentId");
        QTest::addColumn<qint64>("resultId"); // 0: no result, the sheet stays
        QTest::newRow("new") << QVariantMap{} << TestReply::ok({{"id", 12}}) << qint64(0) << qint64(12);
        QTest::newRow("new without an id") << QVariantMap{} << TestReply::ok() << qint64(0) << qint64(0);
        QTest::newRow("new with id 0") << QVariantMap{} << TestReply::ok({{"id", 0}}) << qint64(0) << qint64(0);
        QTest::newRow("edit keeps its id") << QVariantMap{{"id", 4}, {"name", "Old"}, {"phone", "1"}, {"note", "n"}}
                                           << TestReply::ok() << qint64(4) << qint64(4);
        QTest::newRow("refused") << QVariantMap{} << TestReply::refusal("validation_failed", 422) << qint64(0) << qint64(0);
    }

    void supplierFormResult()
    {
        QFETCH(QVariantMap, initial);
        QFETCH(TestReply, reply);
        QFETCH(qint64, resultId);
        service.on("suppliers_save", reply);
        SupplierFormController form;
        form.setInitial(Supplier::fromJson(initial));
        // Outer spaces are put in on purpose; both the request and the result are expected without
        // them.
        form.setFields("  Gulf Parts ", " 0501 ", " screens ");
        const std::optional<Supplier> saved = awaitTask(form.saveTask());
        const QVariantMap body = service.last("suppliers_save").json();
        // Reading an absent key also gives 0, so for a new supplier this holds whether the id is
        // left out or sent as zero.
        QTEST(body.value("id").toLongLong(), "sentId");
        QCOMPARE(body.value("name").toString(), QStringLiteral("Gulf Parts"));
        QCOMPARE(body.value("note").toString(), QStringLiteral("screens"));
        QVERIFY(!form.busy());
        if (!resultId) {
            QVERIFY(!saved);
            // This also covers replies that the service marked as successful but that brought no
            // usable id.
            QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
            return;
        }
        QVERIFY(saved);
        // The result carries the typed name and phone, not the ones the edit began with. The note
        // goes to the service but is not part of the result.
        QCOMPARE(saved->toJson(), (QVariantMap{{"id", resultId}, {"name", "Gulf Parts"}, {"phone", "0501"}}));
    }

    // A name made of spaces counts as empty once trimmed. The error is tied to the name field, and
    // the form stops before any request.
    void blankSupplierNameSendsNothing()
    {
        service.on("suppliers_save", TestReply::ok({{"id", 3}}));
        SupplierFormController form;
        form.setFields("   ", "0501", "");
        QVERIFY(!awaitTask(form.saveTask()));
        QCOMPARE(form.nameError(), QStringLiteral("This field is required"));
        QCOMPARE(service.count("suppliers_save"), 0);
    }

    void formLoadsBothListsAndPreselects()
    {
        listsAnswer();
        PurchaseFormController form;
        // The fraction is dropped, so 4.9 selects supplier 4. The id is set before the load
        // because the name can be looked up only once the suppliers are there.
        form.setSupplierId(4.9);
        awaitTask(form.loadTask());
        QCOMPARE(form.stockItems().size(), 2);
        QCOMPARE(form.supplierName(), QStringLiteral("Gulf Parts"));

        PurchaseFormController unknown;
        // An id that the list does not contain leaves the form without a supplier instead of
        // keeping a number with no name.
        unknown.setSupplierId(99);
        awaitTask(unknown.loadTask());
        QVERIFY(!unknown.hasSupplier());

        // The products still answer well here, yet the stock stays empty: the form takes both
        // lists or neither.
        service.on("suppliers_list", TestReply::refusal("server_error", 500));
        PurchaseFormController failed;
        awaitTask(failed.loadTask());
        QVERIFY(failed.showError());
        QVERIFY(failed.stockItems().isEmpty());
    }

    // Cash and transfer count as paid in full whatever was typed. On account the typed amount is
    // used, rounded to cents and capped at the total: 5.555 becomes 5.56, and 100 becomes 7.83.
    // That cap is why the last row needs no supplier, since nothing is left to owe, while an
    // unpaid invoice without one is refused.
    void totalAndPaidRule_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("paidNow");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("cash, no supplier") << "cash" << "" << false << 7.83 << "";
        QTest::newRow("transfer ignores paid now") << "transfer" << "1" << true << 7.83 << "";
        QTest::newRow("account, nothing paid, no supplier") << "account" << "" << false << 0.0 << "pur.need_supplier";
        QTest::newRow("account, nothing paid, supplier") << "account" << "" << true << 0.0 << "";
        QTest::newRow("account, part paid") << "account" << "5,5" << true << 5.5 << "";
        QTest::newRow("account, paid in cents") << "account" << "5.555" << true << 5.56 << "";
        QTest::newRow("account, above the total") << "account" << "100" << false << 7.83 << "";
    }

    void totalAndPaidRule()
    {
        QFETCH(QString, method);
        QFETCH(QString, paidNow);
        QFETCH(bool, supplier);
        listsAnswer();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        form.addProduct(form.stockItems().at(0));
        form.setLineText(0, "qty", "3");
        // The typed cost replaces the 85.5 that came with the stock item.
        form.setLineText(0, "cost", "2,5");
        form.addNew();
        form.setLineText(1, "name", "Adhesive");
        form.setLineText(1, "cost", "0.333");
        // Three at 2.5 make 7.5, and one new item at 0.333 adds 0.33, as a new line starts with
        // quantity 1. The total is 7.83.
        QCOMPARE(form.total(), 7.83);
        form.setMethod(method);
        form.setPaidNow(paidNow);
        if (supplier)
            form.chooseSupplier(4);
        QTEST(form.paid(), "paid");
        QTEST(form.check(), "refusal");
        // Without a supplier the id reads as 0.
        QCOMPARE(form.body().value("supplier_id").toLongLong(), supplier ? 4 : 0);
        QTEST(form.body().value("paid").toDouble(), "paid");
        // A typed cost goes out in cents.
        QCOMPARE(form.body().value("items").toList().at(1).toMap().value("cost").toDouble(), 0.33);
    }

    // The note follows the rest: 22 less 2 leaves 20. Paying 30 is capped at the total, so the
    // rest is $0 and never negative. Without a supplier the note asks for one instead of naming an
    // amount.
    void owedNote()
    {
        listsAnswer();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        form.addProduct(form.stockItems().at(1)); // 22
        form.setMethod("account");
        QCOMPARE(form.owedNote(), QStringLiteral("Pick the supplier to keep the rest on account"));
        form.chooseSupplier(4);
        form.setPaidNow("2");
        QCOMPARE(form.owedNote(), QStringLiteral("$20 stays owed to Gulf Parts"));
        form.setPaidNow("30");
        QCOMPARE(form.owedNote(), QStringLiteral("$0 stays owed to Gulf Parts"));
    }

    // A quantity has to be a whole number above zero; an empty one is refused and not read as 1. A
    // name of spaces counts as missing. The last row has no cost typed and still passes, so a zero
    // cost is allowed.
    void lineChecks_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("zero") << "0" << "X" << "err.invalid_qty";
        QTest::newRow("negative") << "-1" << "X" << "err.invalid_qty";
        QTest::newRow("fraction") << "1.5" << "X" << "err.invalid_qty";
        QTest::newRow("empty") << "" << "X" << "err.invalid_qty";
        QTest::newRow("no name") << "2" << "  " << "err.item_name_required";
        QTest::newRow("fine") << "2" << "X" << "";
    }

    void lineChecks()
    {
        QFETCH(QString, qty);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        service.on("purchases_create", TestReply::ok());
        PurchaseFormController form;
        // The lists are not loaded: a new item can be entered, checked and saved without them.
        form.addNew("123");
        form.setLineText(0, "qty", qty);
        form.setLineText(0, "name", name);
        QTEST(form.check(), "refusal");
        const bool saved = awaitTask(form.saveTask());
        QCOMPARE(saved, refusal.isEmpty());
        QCOMPARE(service.count("purchases_create"), refusal.isEmpty() ? 1 : 0);
        // check returns a translation key, and the message shown is that key translated, so the
        // same rule serves both.
        if (!refusal.isEmpty())
            QCOMPARE(Toast::I().message(), AppTranslations::I().tr(refusal));
    }

    // One form with a stock item, a new item with a barcode, and a new item with a sell price. The
    // maps are compared whole, so an extra or missing key fails the test as well as a wrong value.
    void itemMapsPerLineKind()
    {
        listsAnswer();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        form.addProduct(form.stockItems().at(0));
        form.addNew(" 6291 ");
        form.setLineText(1, "name", "  Back glass ");
        form.setLineText(1, "qty", "4");
        form.setLineText(1, "cost", "3");
        form.addNew();
        form.setLineText(2, "name", "Glue");
        form.setLineText(2, "price", "7,25");
        const QVariantList items = form.body().value("items").toList();
        QCOMPARE(items.size(), 3);
        // A stock line: its id, the cost of the item, no price when none was typed.
        QCOMPARE(items.at(0).toMap(), (QVariantMap{{"qty", 1}, {"cost", 85.5}, {"part_id", 501}}));
        // New items: no id; "new" carries name, barcode and price (0 when empty).
        QCOMPARE(items.at(1).toMap(),
                 (QVariantMap{{"qty", 4}, {"cost", 3.0}, {"new", QVariantMap{{"name", "Back glass"}, {"barcode", "6291"}, {"price", 0.0}}}}));
        // A sell price goes twice for a new item.
        QCOMPARE(items.at(2).toMap(), (QVariantMap{{"qty", 1}, {"cost", 0.0}, {"price", 7.25},
                                                   {"new", QVariantMap{{"name", "Glue"}, {"barcode", ""}, {"price", 7.25}}}}));
    }

    void sameItemTwice()
    {
        listsAnswer();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        // One from the picker and two scans add up to quantity 3 on one line. Codes are matched
        // against barcode and SKU after trimming and without regard to case.
        form.addProduct(form.stockItems().at(0));
        form.code("scr-1");    // its barcode in another case
        form.code(" SKU-9 ");  // its SKU
        QCOMPARE(form.lineCount(), 1);
        QCOMPARE(form.lines()->lines().at(0).qty, QStringLiteral("3"));
        QCOMPARE(form.lines()->lines().at(0).cost, QStringLiteral("85.50"));
        QCOMPARE(form.lines()->lines().at(0).stock, 4);

        // An unknown code: a new line with it as barcode, every time; Arabic-Indic digits read as Latin.
        form.code("٤٤٢");
        // Once its digits are converted this is the same code as the line before, yet it adds a
        // second new line: scanned codes are matched with the stock, not with new items already in
        // the form. One stock line and two new ones make three.
        form.code("442");
        QCOMPARE(form.lineCount(), 3);
        QVERIFY(form.lines()->lines().at(1).isNew());
        QCOMPARE(form.lines()->lines().at(1).barcode, QStringLiteral("442"));
        QCOMPARE(form.lines()->lines().at(2).barcode, QStringLiteral("442"));
        QCOMPARE(Toast::I().message(), QStringLiteral("New barcode — enter the product name"));
        // A blank code is ignored and does not open a new line without a barcode.
        form.code("   ");
        QCOMPARE(form.lineCount(), 3);
        form.removeLine(0);
        QCOMPARE(form.lineCount(), 2);
    }

    void pickers()
    {
        listsAnswer();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        const QVariantList items = PurchaseFormController::itemOptions(form.stockItems());
        // Two stock items plus "New product", which comes first and carries -1, a value no stock
        // id uses here. That is why the Screen is at index 1.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toMap().value("value").toLongLong(), -1);
        const QString stockLine = items.at(1).toMap().value("subtitle").toString();
        QCOMPARE(Bidi::plain(stockLine), QStringLiteral("Stock: 4 · $85.50"));
        // Left-to-right marks around the price keep the sign and digits in order inside Arabic
        // text. Bidi::plain removes them, so the comparison above could not notice if they were
        // lost.
        QVERIFY(stockLine.contains(QStringLiteral("\u200E$85.50\u200E")));
        // Barcode and SKU are joined in one string, so the picker's option carries both codes.
        QCOMPARE(items.at(1).toMap().value("code").toString(), QStringLiteral("SCR-1 sku-9"));

        // The picker's "New product" adds an empty new line; a stock item counts up.
        SheetHost::I().setScriptedAnswers({qint64(-1), qint64(502), qint64(502), QVariant()});
        awaitTask(form.pickTask());
        awaitTask(form.pickTask());
        awaitTask(form.pickTask());
        awaitTask(form.pickTask()); // dismissed
        QCOMPARE(form.lineCount(), 2);
        QVERIFY(form.lines()->lines().at(0).isNew());
        QCOMPARE(form.lines()->lines().at(1).qty, QStringLiteral("2"));

        // A supplier made on the spot joins the list and is chosen; "No supplier" clears it.
        service.on("suppliers_save", TestReply::ok({{"id", 31}}));
        // The first call takes two answers: -1 asks for a new supplier, and the map is what the
        // supplier form then returns. The final 0 belongs to the second call and means no
        // supplier.
        SheetHost::I().setScriptedAnswers({qint64(-1), QVariantMap{{"id", 31}, {"name", "Fresh"}, {"phone", ""}}, qint64(0)});
        awaitTask(form.pickSupplierTask());
        QCOMPARE(form.supplierName(), QStringLiteral("Fresh"));
        // Two suppliers from the list, the new one, and the two fixed choices for adding a
        // supplier and for none.
        QCOMPARE(PurchaseFormController::supplierOptions(form.suppliers()).size(), 5);
        awaitTask(form.pickSupplierTask());
        QVERIFY(!form.hasSupplier());
    }

    // With the keys only: the form opens with no line; the picker adds one, and its first
    // field (a new item's name, a stock item's quantity) takes the keys at once.
    void newLineTakesTheKeys_data()
    {
        // The option is the row's position in the picker: 0 is the fixed "New product" and 1 the
        // first stock item. The field is the object name that must hold the focus afterwards.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("field");
        QTest::newRow("new product") << 0 << "lineName";
        QTest::newRow("stock item") << 1 << "lineQty";
    }
    void newLineTakesTheKeys()
    {
        QFETCH(int, option);
        QFETCH(QString, field);
        listsAnswer();
        h = ScreenFixture::open(ScreenFixture::host("PurchaseFormPage", {}, ScreenFixture::Sheets), {1100, 860});
        QVERIFY(h);
        h->view().requestActivate();
        // Key events and focus depend on an active window, so the test waits for it before
        // pressing anything.
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
        QTRY_VERIFY(h->findVisible("purchaseAddItem"));
        auto *form = h->find("purchaseFormPage")->property("controller").value<PurchaseFormController *>();
        QVERIFY(form);
        QCOMPARE(form->lineCount(), 0);

        QVERIFY(tabTo("purchaseAddItem"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(h->findVisible("searchPickerSheet"));
        // The sheet has to finish opening before Tab is pressed, or the focus could still move
        // under the test.
        QVERIFY(h->settle());
        QVERIFY(tabTo(QString("pickerOption_%1").arg(option)));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(form->lineCount(), 1);
        QTRY_VERIFY2(focusWithin(field), qPrintable(field));
        QVERIFY(h->settle());
        // Checked a second time because a closing sheet may hand the focus back to the button that
        // opened it, which would take it away from the new line.
        QVERIFY(focusWithin(field)); // still there once the sheet is gone

        h->typeText("7");
        const PurchaseLine line = form->lines()->lines().at(0);
        // The line is read from the form again on each try; the copy taken above would not show
        // the typed text. The check is for "contains", as a quantity field already holds a number
        // when the 7 is typed.
        QTRY_VERIFY((option == 0 ? form->lines()->lines().at(0).name : form->lines()->lines().at(0).qty).contains("7"));
        QCOMPARE(line.isNew(), option == 0);
    }

    // The id is made with the form and sent with every attempt, so the service can recognise a
    // repeat when an earlier answer was lost. Its shape is a "p" followed by lower-case letters
    // and digits.
    void requestIdKeptAcrossAttempts()
    {
        listsAnswer();
        const QRegularExpression shape("^p[0-9a-z]+$");
        PurchaseFormController form;
        QVERIFY(shape.match(form.requestId()).hasMatch());
        awaitTask(form.loadTask());
        form.addProduct(form.stockItems().at(1));
        service.on("purchases_create", TestReply::refusal("server_error", 500));
        QVERIFY(!awaitTask(form.saveTask()));
        // A refused save keeps the lines, so the user can try again without entering them a second
        // time.
        QCOMPARE(form.lineCount(), 1);
        service.on("purchases_create", TestReply::ok({{"id", 9}}));
        QVERIFY(awaitTask(form.saveTask()));
        const QList<RecordedRequest> sent = service.requestsTo("purchases_create");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().value("request_id"), sent.at(1).json().value("request_id"));
        QCOMPARE(sent.at(1).json().value("request_id").toString(), form.requestId());
        QCOMPARE(Toast::I().message(), QStringLiteral("Invoice saved"));
        // Another form, another id.
        PurchaseFormController other;
        QVERIFY(other.requestId() != form.requestId());
    }

    // Against the demo: a purchase with a stock line, a new item from a scanned code and a
    // supplier made on the spot, on account with part paid; the list and the supplier owed
    // follow; the supplier is paid in the second of two currencies; the owner voids an
    // invoice and undoes a payment.
    void bookAndSettleAgainstTheDemo()
    {
        DemoData::install(service, 40);
        // The clock follows the demo's own time, so an invoice booked here falls into what the
        // list below calls today.
        Clock::set([] { return DemoRepairs::now(); });
        PurchaseFormController form;
        awaitTask(form.loadTask());
        const qint64 stockBefore = form.stockItems().at(1).quantity;
        form.addProduct(form.stockItems().at(1));
        form.setLineText(0, "qty", "5");
        form.setLineText(0, "cost", "20");
        form.code("8690000123456");
        form.setLineText(1, "name", "Back glass A52");
        form.setLineText(1, "cost", "4");
        SupplierFormController supplierForm;
        supplierForm.setFields("Kadikoy Parca", "+90 216 555 0101", "");
        const auto created = awaitTask(supplierForm.saveTask());
        QVERIFY(created && created->id > 0);
        // The supplier sheet's result is given here as a Supplier value, while the pickers test
        // passes a map; the form accepts both.
        SheetHost::I().setScriptedAnswers({qint64(-1), QVariant::fromValue(*created)});
        awaitTask(form.pickSupplierTask());
        QCOMPARE(form.supplierName(), QStringLiteral("Kadikoy Parca"));
        form.setMethod("account");
        form.setPaidNow("30");
        // Five at 20 and one at 4 make 104. With 30 paid now, 74 stays owed, the figure expected
        // in both the purchase list and the supplier list.
        QCOMPARE(form.total(), 104.0);
        QVERIFY(awaitTask(form.saveTask()));

        // A new form loads the stock again, so the quantity read is the service's and not what the
        // first form remembered.
        PurchaseFormController after;
        awaitTask(after.loadTask());
        QCOMPARE(after.stockItems().at(1).quantity, stockBefore + 5);
        QCOMPARE(after.stockItems().last().barcode, QStringLiteral("8690000123456"));

        PurchasesController list;
        list.setRange("today");
        QTRY_VERIFY(list.hasReply());
        QCOMPARE(Bidi::plain(list.tiles().value(0).title).endsWith("Kadikoy Parca"), true);
        QCOMPARE(Bidi::plain(list.tiles().value(0).remaining), QStringLiteral("Remaining: $74"));

        SuppliersController suppliers;
        awaitTask(suppliers.loadTask());
        qint64 twoCurrencies = 0;
        for (const SupplierTileRow &row : suppliers.tiles()) {
            if (row.name == "Kadikoy Parca")
                QCOMPARE(Bidi::plain(row.balance), QStringLiteral("$74"));
            // A balance in more than one currency is joined with " + ", which makes it possible to
            // find such a supplier without knowing its id.
            if (row.balance.contains(" + "))
                twoCurrencies = row.id;
        }
        QVERIFY(twoCurrencies > 0);

        SupplierAccountController account;
        account.setSupplierId(twoCurrencies);
        awaitTask(account.loadTask());
        const Amounts before = account.balances();
        QCOMPARE(before.size(), 2);
        PaySheetController pay;
        pay.setParty("supplier");
        pay.setProperty("accountId", twoCurrencies);
        pay.setBalances(before);
        // Takes whichever currency is not selected at the moment, so that the payment has to
        // follow the pick and not the default.
        const QString second = pay.currencies().at(pay.currencies().indexOf(pay.cur()) == 0 ? 1 : 0);
        pay.pick(second);
        pay.setAmount("10");
        QVERIFY(awaitTask(pay.saveTask()));
        awaitTask(account.loadTask());
        QCOMPARE(account.balances().value(second), before.value(second) - 10);

        // The owner undoes that payment.
        int paymentRow = -1;
        const QList<StatementMove> rows = account.moves();
        // Undo is offered on payments, so purchases with a 10 in their amount are skipped. The
        // first match is taken.
        for (int i = 0; i < rows.size() && paymentRow < 0; ++i)
            if (rows.at(i).undo && rows.at(i).amount.contains("10"))
                paymentRow = i;
        QVERIFY(paymentRow >= 0);
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(account.undoTask(paymentRow));
        // All balances are compared with those from before the payment. Undoing a different
        // payment would not bring them back to the same figures.
        QTRY_COMPARE(account.balances(), before);

        // The owner voids an invoice: it leaves the supplier's balance.
        int purchaseRow = -1;
        for (int i = 0; i < account.moves().size() && purchaseRow < 0; ++i)
            if (account.moves().at(i).opens == "purchase")
                purchaseRow = i;
        // For a purchase row the ref is the invoice's id, which the purchase sheet can load
        // directly.
        const qint64 purchaseId = account.moves().at(purchaseRow).ref;
        PurchaseSheetController sheet;
        sheet.setPurchaseId(purchaseId);
        awaitTask(sheet.loadTask());
        SheetHost::I().setScriptedAnswers({true});
        QVERIFY(awaitTask(sheet.voidTask()));
        // Loaded again so that the title and the void state are read from the service's answer.
        awaitTask(sheet.loadTask());
        QVERIFY(Bidi::plain(sheet.title()).endsWith(" · Cancelled"));
        QVERIFY(!sheet.canVoid());
    }

    // Both saves come from one form and so carry the same request id. The service receives two
    // requests but records one invoice: the list grows by one and the stock by one, not two.
    void repeatedRequestGetsTheRecordedInvoice()
    {
        DemoData::install(service, 40);
        Clock::set([] { return DemoRepairs::now(); });
        PurchasesController list;
        list.setRange("today");
        QTRY_VERIFY(list.hasReply());
        // Counted before anything is booked, since the demo may already hold invoices dated today.
        const int before = list.rows().size();
        PurchaseFormController form;
        awaitTask(form.loadTask());
        const qint64 stock = form.stockItems().at(0).quantity;
        form.addProduct(form.stockItems().at(0));
        QVERIFY(awaitTask(form.saveTask()));
        QVERIFY(awaitTask(form.saveTask())); // a retry of the same form
        QCOMPARE(service.count("purchases_create"), 2);
        awaitTask(list.loadTask());
        QCOMPARE(list.rows().size(), before + 1);
        PurchaseFormController fresh;
        awaitTask(fresh.loadTask());
        QCOMPARE(fresh.stockItems().at(0).quantity, stock + 1);
    }

    // The same walk runs once left to right and once right to left; the language also goes into
    // the picture names, so the two runs do not overwrite each other.
    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void screens()
    {
        QFETCH(QString, language);
        DemoData::install(service, 40);
        Clock::set([] { return DemoRepairs::now(); });
        h = ScreenFixture::open(shellHostQml(false), {1100, 860}, language);
        QVERIFY(h);
        // Navigation needs the shell in place, so the first section is requested after it has
        // mounted.
        QTRY_VERIFY(AppNav::shellMounted());
        AppNav::section("/purchases");
        QTRY_VERIFY(h->findVisible("purchaseTile"));
        QVERIFY(h->findVisible("purchasesOwed"));
        // Pictures are taken once the page has settled, so that they do not catch it half laid
        // out.
        QVERIFY(h->settle());
        h->grab("purchases-" + language);

        AppNav::section("/purchases/suppliers");
        QTRY_VERIFY(h->findVisible("supplierTile"));
        QVERIFY(h->settle());
        h->grab("suppliers-" + language);

        AppNav::section("/purchases/supplier", 1);
        QTRY_VERIFY(h->findVisible("statementRow"));
        QVERIFY(h->findVisible("supplierPay"));
        QVERIFY(h->settle());
        h->grab("supplier-account-" + language);

        AppNav::section("/purchases/new", 2);
        QTRY_VERIFY(h->findVisible("purchaseSupplierName"));
        auto *page = h->find("purchaseFormPage");
        QVERIFY(page);
        auto *form = page->property("controller").value<PurchaseFormController *>();
        QVERIFY(form);
        // A chosen supplier shows that the form's lists have arrived. Taking the first stock item
        // before that would read from an empty list.
        QTRY_VERIFY(form->hasSupplier());
        form->addProduct(form->stockItems().at(0));
        form->addNew("8690000123456");
        form->setLineText(1, "name", "Back glass A52");
        form->setLineText(1, "cost", "4");
        // On account with part paid and a supplier chosen, a rest stays owed, and that brings up
        // the note awaited below.
        form->setMethod("account");
        form->setPaidNow("20");
        QTRY_VERIFY(h->findVisible("purchaseOwedNote"));
        QVERIFY(h->settle());
        h->grab("purchase-form-" + language);
    }
};

// Supplies main and the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPurchases)
#include "tst_purchases.moc"
