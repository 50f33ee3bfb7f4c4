// The demo service keeps one set of books through the real client: after the owner sells for
// cash and on account, takes a payment on a customer's account, restocks a part with a
// purchase and adds an expense, the dashboard's month, the day's reports, the stock and the
// customer's account have moved by exactly those amounts; a return into stock takes them back. Roles are honoured: a technician gets no finance
// figures and no reports, a new employee signs in with the password she was given and joins
// the staff, "Open account" opens that employee, and the staff board shows the punches made on
// the check-in card.
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/debts/debt_account_controller.h"
#include "features/debts/pay_sheet.h"
#include "support/await.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"

#include <QTest>
#include <QUuid>

#include <cmath>

namespace {

// Rounds to whole cents so that sums of doubles can be compared exactly: 0.1 + 0.2 is not quite
// 0.3 as a double, but both give 30 here.
qint64 bookCents(double x) { return qint64(std::llround(x * 100)); }

// A key figure of a report section by its label.
double keyFigure(const QVariantMap &section, const QString &label)
{
    // The label has to match exactly, case included, and the first match wins.
    for (const QVariant &k : section.value("kpis").toList())
        if (k.toMap().value("label").toString() == label)
            return k.toMap().value("value").toDouble();
    // A missing label gives NaN and not 0, which would read as a real figure. The warning names
    // the label, since a failed comparison of cents would not show which one was absent.
    qWarning("no key figure %s", qPrintable(label));
    return std::nan("");
}

// A snapshot of the month's finance card. Tests take one before and one after their bookings and
// check the difference, so they need not know what the demo books already hold.
struct MonthFigures
{
    double revenue = 0;
    double profit = 0;
    double expenses = 0;
    double outstanding = 0;
};

} // namespace

// The service is started once for the whole class, and the tests book into it as they run. So each
// test signs in for itself and measures against figures it has just read, never against fixed
// totals.
class TestDemoBooks : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    // Posts the credentials and saves the answer as the client's session, so the requests that
    // follow run as this user; a test changes user by calling it again. The default password is
    // the one the seeded demo accounts share.
    static QVariantMap signIn(const QString &email, const QString &password = QStringLiteral("demo1234"))
    {
        const QVariantMap answer =
            awaitTask(ApiClient::I().post(QStringLiteral("auth_login"), {{"email", email}, {"password", password}}));
        // Waits for the save to end, so that the caller's next request finds the new session in
        // place.
        awaitTask(SessionService::I().save(answer));
        return answer;
    }

    // The dashboard's finance card as the client reads it; invalid without one.
    static std::optional<DashMoney> finance()
    {
        // A new controller for each reading, so the figures come from a fresh load and not from an
        // earlier one. Both a load without data and a card the role may not see come back as
        // nullopt.
        DashboardController c;
        awaitTask(c.loadTask());
        return c.hasData() ? c.finance() : std::nullopt;
    }

    // Without a finance card this falls back to a default DashMoney and does not stop the test.
    // The comparisons after the bookings still notice, because the figures would not have moved.
    static MonthFigures month()
    {
        const DashMoney f = finance().value_or(DashMoney());
        return {f.revenue, f.profit, f.expenses, f.outstanding};
    }

    // Today's section of the reports, as the reports screen asks for it.
    static QVariantMap today(const QString &section)
    {
        return awaitTask(ApiClient::I().get(QStringLiteral("reports_v2"), {{"section", section}, {"p", "today"}}))
            .value("section")
            .toMap();
    }

    // A stock item's quantity as the parts list has it.
    static qint64 inStock(qint64 part)
    {
        // Fetches the whole list again on each call, so the quantity includes bookings made just
        // before.
        const QVariantMap stock = awaitTask(ApiClient::I().get(QStringLiteral("parts_list")));
        for (const QVariant &p : stock.value("data").toList())
            if (p.toMap().value("part_id").toLongLong() == part)
                return p.toMap().value("quantity").toLongLong();
        // The value for an unknown part is far from any real quantity and still fails when both
        // readings miss: after selling 5, -1000000 would be compared with -1000005.
        qWarning("no stock item %lld", part);
        return -1000000;
    }

    // The customer's USD balance as the debt account screen computes it, positive when he owes.
    // The client has to be set before the load, and a customer with no USD balance reads as 0.
    static double owes(qint64 client)
    {
        DebtAccountController c;
        c.setClientId(client);
        awaitTask(c.loadTask());
        return c.balances().value("USD");
    }

private slots:
    // If the demo does not start, Qt Test skips all the test functions, so none of them has to
    // check for it.
    void initTestCase() { QVERIFY(fx.startDemo(40)); }

    void init() { ScreenFixture::resetShell(); }

    void cleanup() { ScreenFixture::closeShell(h); }

    // All readings are taken before the first booking and again after the last one; the return at
    // the end is measured against the second set. A booking moved above the first readings would
    // drop out of every difference.
    void theBooksFollowWhatWasDone()
    {
        signIn("owner@demo.test");
        // A customer who owes in the store's currency.
        qint64 client = 0;
        const QVariantMap debts = awaitTask(ApiClient::I().get(QStringLiteral("debts_list")));
        // The loop runs to the end, but the test on client keeps the first match.
        for (const QVariant &row : debts.value("data").toList())
            if (!client && row.toMap().value("balances").toMap().value("USD").toDouble() > 0)
                client = row.toMap().value("client").toLongLong();
        QVERIFY(client > 0);

        const MonthFigures before = month();
        const QVariantMap salesBefore = today("sales");
        const QVariantMap cashBefore = today("cash");
        const double owedBefore = owes(client);

        // Two sales: cash, and on the customer's account with part paid now.
        const QVariantMap products = awaitTask(ApiClient::I().get(QStringLiteral("sales_products")));
        QVariantMap part;
        // The two sales below take 2 + 3 = 5 pieces of this part, so more than 5 must be in stock.
        for (const QVariant &p : products.value("data").toList())
            if (part.isEmpty() && p.toMap().value("quantity").toLongLong() > 5)
                part = p.toMap();
        QVERIFY(!part.isEmpty());
        const qint64 sold = part.value("part_id").toLongLong();
        const qint64 soldBefore = inStock(sold);
        // Only an account sale uses the paid argument; any other method pays price times quantity
        // in full, so the 0 passed for the cash sale has no effect. Customer 0 stands for a sale
        // without one. Each call makes its own request_id, so the two sales never share one.
        const auto sell = [&part](qint64 qty, const QString &method, qint64 customer, double paid) {
            const double price = part.value("unit_price").toDouble();
            return awaitTask(ApiClient::I().post(
                                 QStringLiteral("sales_create"),
                                 {{"items", QVariantList{QVariantMap{{"part_id", part.value("part_id")}, {"qty", qty}, {"price", price}}}},
                                  {"client_id", customer},
                                  {"discount", 0},
                                  {"method", method},
                                  {"paid", method == "account" ? paid : price * double(qty)},
                                  {"note", ""},
                                  {"request_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}))
                .value("sale")
                .toMap();
        };
        const QVariantMap cash = sell(2, "cash", 0, 0);
        const QVariantMap onAccount = sell(3, "account", client, 5);
        // The account sale must come to more than the 5 paid now, or nothing would be left to go
        // on the customer's account.
        QVERIFY(cash.value("total").toDouble() > 0 && onAccount.value("total").toDouble() > 5);

        // A payment on the customer's account, through the pay sheet.
        PaySheetController pay;
        pay.setProperty("clientId", client);
        // The balance is read again here, after the sale on account, so the sheet starts from a
        // debt that includes it.
        pay.setBalances({{"USD", owes(client)}});
        pay.pick("USD");
        pay.setProperty("amount", "7.25");
        QVERIFY(awaitTask(pay.saveTask()));

        // A restock paid in cash, booked as a purchase, and an expense.
        const QVariantMap stock = awaitTask(ApiClient::I().get(QStringLiteral("parts_list")));
        const qint64 restocked = stock.value("data").toList().value(0).toMap().value("part_id").toLongLong();
        // The restocked part must not be the one sold: on a single part, -5 and +3 would mix into
        // -2 and neither check below would hold.
        QVERIFY(restocked > 0 && restocked != sold);
        const qint64 restockedBefore = inStock(restocked);
        // Three pieces at 4.5 each, so 13.50 leaves the till.
        const QVariantMap booked = awaitTask(ApiClient::I().post(
            QStringLiteral("parts_stock"),
            {{"part_id", restocked}, {"mode", "restock"}, {"qty", 3}, {"note", ""}, {"buy_mode", "cash"}, {"buy_cost", 4.5}}));
        // A purchase number shows that the restock was booked as a purchase and did not merely
        // raise the quantity.
        QVERIFY(!booked.value("purchase_no").toString().isEmpty());
        awaitTask(ApiClient::I().post(QStringLiteral("expenses_add"),
                                      {{"title", "Printer paper"}, {"category", "supplies"}, {"amount", 12.34}, {"notes", ""},
                                       {"pay_method", "cash"}}));

        // The counter sells from the one stock, and the restock adds to it.
        QCOMPARE(inStock(sold), soldBefore - 5);
        QCOMPARE(inStock(restocked), restockedBefore + 3);

        // The sale on account counts in full, whatever was paid on it. With a unit price of 10 the
        // sales come to 20 and 30: takings are 50, paidNow is 5 and credit is 25.
        const double takings = cash.value("total").toDouble() + onAccount.value("total").toDouble();
        const double paidNow = onAccount.value("paid").toDouble();
        const double profit = cash.value("profit").toDouble() + onAccount.value("profit").toDouble();
        const double credit = onAccount.value("total").toDouble() - paidNow;

        const MonthFigures after = month();
        QCOMPARE(bookCents(after.revenue), bookCents(before.revenue + takings));
        // Only the expense of 12.34 counts. The 13.50 for the restock is money turned into stock,
        // so it enters neither the month's expenses nor its profit.
        QCOMPARE(bookCents(after.expenses), bookCents(before.expenses + 12.34));
        QCOMPARE(bookCents(after.profit), bookCents(before.profit + profit - 12.34));
        // At a unit price of 10 the customers' debt grows by 25 - 7.25 = 17.75. The payment lowers
        // the debt but adds nothing to revenue, which was booked when the goods were sold.
        QCOMPARE(bookCents(after.outstanding), bookCents(before.outstanding + credit - 7.25));

        const QVariantMap salesAfter = today("sales");
        QCOMPARE(bookCents(keyFigure(salesAfter, "Sales")), bookCents(keyFigure(salesBefore, "Sales") + takings));
        // Two sales make two receipts; the payment on account is not one.
        QCOMPARE(qint64(keyFigure(salesAfter, "Receipts")), qint64(keyFigure(salesBefore, "Receipts")) + 2);
        // This figure takes the whole total of the account sale, including the part paid at once,
        // so it rises by 30 and not by 25 in the example.
        QCOMPARE(bookCents(keyFigure(salesAfter, "On account")), bookCents(keyFigure(salesBefore, "On account") + onAccount.value("total").toDouble()));
        const QVariantMap cashAfter = today("cash");
        // Three sources: the cash sale, the part paid on the account sale and the later payment.
        // At a unit price of 10 that is 20 + 5 + 7.25 = 32.25.
        QCOMPARE(bookCents(keyFigure(cashAfter, "Cash in")), bookCents(keyFigure(cashBefore, "Cash in") + cash.value("total").toDouble() + paidNow + 7.25));
        // The cash report does include the restock, unlike the month's expenses: 12.34 + 13.50 =
        // 25.84.
        QCOMPARE(bookCents(keyFigure(cashAfter, "Cash out")), bookCents(keyFigure(cashBefore, "Cash out") + 12.34 + 3 * 4.5));
        // The day's movements add up to its net.
        double moved = 0;
        // Column 2 of the first table holds the amounts. They are added as they stand, so money
        // going out has to carry a minus sign for the sum to match the net.
        for (const QVariant &row : cashAfter.value("tables").toList().value(0).toMap().value("rows").toList())
            moved += row.toList().value(2).toDouble();
        QCOMPARE(bookCents(moved), bookCents(keyFigure(cashAfter, "Net")));

        QCOMPARE(bookCents(owes(client)), bookCents(owedBefore + credit - 7.25));

        // The cash sale given back into stock: the goods return and the day's sales and cash
        // lose what was given back.
        const QString line = cash.value("items").toList().value(0).toMap().value("line_id").toString();
        // Lines are given as line id to quantity; 2 is all that the cash sale sold, so it is
        // returned whole.
        const QVariantMap back = awaitTask(ApiClient::I().post(
            QStringLiteral("sales_return"),
            {{"id", cash.value("id")}, {"lines", QVariantMap{{line, 2}}}, {"method", "cash"}, {"restock", 1}, {"reason", ""}}))
                                     .value("return")
                                     .toMap();
        // Five pieces went out and two came back.
        QCOMPARE(inStock(sold), soldBefore - 3);
        const QVariantMap salesReturned = today("sales");
        QCOMPARE(bookCents(keyFigure(salesReturned, "Sales")), bookCents(keyFigure(salesAfter, "Sales") - back.value("total").toDouble()));
        // The whole profit of the cash sale goes, because both of its pieces were returned.
        QCOMPARE(bookCents(keyFigure(salesReturned, "Profit on sales")),
                 bookCents(keyFigure(salesAfter, "Profit on sales") - cash.value("profit").toDouble()));
        // A refund lowers the day's cash in; it is not shown as cash out.
        QCOMPARE(bookCents(keyFigure(today("cash"), "Cash in")), bookCents(keyFigure(cashAfter, "Cash in") - back.value("refund").toDouble()));
        // The customer's file says the same as his account.
        const QVariantMap file = awaitTask(ApiClient::I().get(QStringLiteral("customers_detail"), {{"id", client}}));
        QCOMPARE(bookCents(file.value("summary").toMap().value("total_remaining").toDouble()), bookCents(owes(client)));
        // The same balance by another route: billed less paid must agree with the remaining
        // amount, so a payment has to reach both totals.
        QCOMPARE(bookCents(file.value("summary").toMap().value("total_billed").toDouble()
                       - file.value("summary").toMap().value("total_paid").toDouble()),
                 bookCents(owes(client)));
    }

    // The staff module's money is the expenses' money: a salary payment is a salary expense of
    // the day (until it is cancelled), and an advance paid from the expenses is open on the
    // employee's pay.
    void staffMoneyIsInTheExpenses()
    {
        signIn("owner@demo.test");
        const QString month = DemoRepairs::today().toString("yyyy-MM");
        const auto expenses = [&month] {
            // The last day is found by going to the first of the next month and one day back,
            // which suits any month length: 2024-02-01 gives 2024-03-01, then 2024-02-29.
            const QDate first = QDate::fromString(month + "-01", "yyyy-MM-dd");
            return awaitTask(ApiClient::I().get(QStringLiteral("expenses_list"),
                                                {{"from", first.toString(Qt::ISODate)},
                                                 {"to", first.addMonths(1).addDays(-1).toString(Qt::ISODate)}}));
        };
        const auto statement = [&month](qint64 employee) {
            return awaitTask(ApiClient::I().get(QStringLiteral("hr"), {{"action", "employee"}, {"id", employee}, {"month", month}}))
                .value("statement")
                .toMap();
        };
        const QVariantMap before = expenses();
        const double cashOut = keyFigure(today("cash"), "Cash out");
        const double open = statement(12).value("advances_open").toDouble();

        // The advance goes to employee 12 and the salary below to employee 14, so the two bookings
        // stay on separate pay statements.
        awaitTask(ApiClient::I().post(QStringLiteral("expenses_add"), {{"title", ""}, {"category", "advance"}, {"amount", 40},
                                                                        {"notes", ""}, {"pay_method", "cash"}, {"emp_id", 12}}));
        QCOMPARE(bookCents(statement(12).value("advances_open").toDouble()), bookCents(open + 40));

        // The id in the answer is kept because cancelling the payment needs it.
        const qint64 payment = awaitTask(ApiClient::I().post(QStringLiteral("hr"), {{"action", "pay"}, {"emp_id", 14}, {"month", month},
                                                                                     {"cash", "20"}, {"deduct", ""}, {"note", ""}}))
                                   .value("id")
                                   .toLongLong();
        QVERIFY(payment > 0);
        const QVariantMap after = expenses();
        QCOMPARE(bookCents(after.value("total_cost").toDouble()), bookCents(before.value("total_cost").toDouble() + 20));
        // An advance is money still owed by the employee, so its 40 is listed apart from the
        // costs, while the salary of 20 is a cost. Both leave the till, hence the 60 in the next
        // check.
        QCOMPARE(bookCents(after.value("total_not_cost").toDouble()), bookCents(before.value("total_not_cost").toDouble() + 40));
        QCOMPARE(bookCents(keyFigure(today("cash"), "Cash out")), bookCents(cashOut + 60));

        awaitTask(ApiClient::I().post(QStringLiteral("hr"), {{"action", "undo_pay"}, {"pay_id", payment}}));
        // Cancelling takes the salary out of the costs again; the advance stays booked.
        QCOMPARE(bookCents(expenses().value("total_cost").toDouble()), bookCents(before.value("total_cost").toDouble()));
    }

    void financeFollowsTheRole_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("finance");
        QTest::newRow("owner") << "owner@demo.test" << true;
        QTest::newRow("second admin") << "salma@demo.test" << true;
        QTest::newRow("technician") << "tech@demo.test" << false;
        QTest::newRow("cashier") << "omar@demo.test" << false;
    }
    void financeFollowsTheRole()
    {
        QFETCH(QString, email);
        QFETCH(bool, finance);
        signIn(email);
        // The class name is needed: the fetched bool called finance hides the static method of
        // that name.
        QCOMPARE(TestDemoBooks::finance().has_value(), finance);
        if (finance) {
            QVERIFY(!awaitTask(ApiClient::I().get(QStringLiteral("reports_v2"), {{"p", "today"}})).isEmpty());
        } else {
            // The service itself has to refuse the report, not only the screen hide it. An error
            // that carries no status becomes 0 and fails the comparison with 403.
            const ApiException e = awaitThrows<ApiException>(ApiClient::I().get(QStringLiteral("reports_v2"), {{"p", "today"}}));
            QCOMPARE(e.status.value_or(0), 403);
        }
    }

    void aNewEmployeeSignsInAndIsTheOneOpened()
    {
        signIn("owner@demo.test");
        // Eight hex digits of a random UUID keep the address from clashing with an existing
        // account.
        const QString email = QStringLiteral("new.%1@demo.test").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        const qint64 id = awaitTask(ApiClient::I().post(QStringLiteral("users_save"),
                                                        {{"name", "Nora New"}, {"email", email}, {"phone", ""},
                                                         {"role", "cashier"}, {"password", "secret77"}}))
                              .value("id")
                              .toLongLong();
        QVERIFY(id > 0);

        // "Open account" on her row acts as her, not as another member of the team.
        const QVariantMap acting =
            awaitTask(ApiClient::I().post(QStringLiteral("staff_login_as"), {{"user_id", id}}));
        QCOMPARE(acting.value("user").toMap().value("id").toLongLong(), id);
        QCOMPARE(acting.value("user").toMap().value("name").toString(), QString("Nora New"));
        QVERIFY(acting.contains("acting_owner"));

        // Her own sign-in: the password given, and her role's rights.
        const ApiException wrong = awaitThrows<ApiException>(
            ApiClient::I().post(QStringLiteral("auth_login"), {{"email", email}, {"password", "demo1234"}}));
        QCOMPARE(wrong.code, QString("invalid_credentials"));
        const QVariantMap mine = signIn(email, "secret77");
        QCOMPARE(mine.value("user").toMap().value("id").toLongLong(), id);
        QCOMPARE(mine.value("user").toMap().value("role").toString(), QString("cashier"));
        QVERIFY(mine.value("permissions").toMap().value("sales").toBool());
        QVERIFY(!mine.value("permissions").toMap().value("finance").toBool());
        // Asks the service who is signed in, which proves that the saved session is hers and not
        // the owner's.
        const QVariantMap me = awaitTask(ApiClient::I().get(QStringLiteral("auth_me")));
        QCOMPARE(me.value("user").toMap().value("id").toLongLong(), id);
        QVERIFY(!finance().has_value());

        // She is on the staff: her own check-in is the one the board shows.
        const QVariantMap punched =
            awaitTask(ApiClient::I().post(QStringLiteral("hr"), {{"action", "punch"}, {"expect", "in"}})).value("me").toMap();
        // The field next names the punch that may follow, so it turns to "out" once she has
        // checked in.
        QCOMPARE(punched.value("next").toString(), QString("out"));
        const QVariantMap month = awaitTask(ApiClient::I().get(QStringLiteral("hr"), {{"action", "my"}}));
        QCOMPARE(month.value("employee").toMap().value("name").toString(), QString("Nora New"));
        // Back to the owner to read the board of the whole staff.
        signIn("owner@demo.test");
        QVariantMap row;
        const QVariantMap board = awaitTask(ApiClient::I().get(QStringLiteral("hr"), {{"action", "board"}}));
        // If she is not on the board, row stays empty and the status check below fails.
        for (const QVariant &r : board.value("rows").toList())
            if (r.toMap().value("employee").toMap().value("name").toString() == "Nora New")
                row = r.toMap();
        QCOMPARE(row.value("status").toString(), QString("in"));
        QCOMPARE(row.value("in").toString(), punched.value("in").toString());
    }

    void theBoardShowsTheOwnersOwnPunch()
    {
        signIn("owner@demo.test");
        const auto ownerRow = [] {
            const QVariantMap board = awaitTask(ApiClient::I().get(QStringLiteral("hr"), {{"action", "board"}}));
            for (const QVariant &r : board.value("rows").toList())
                if (r.toMap().value("employee").toMap().value("name").toString() == "Demo Owner")
                    return r.toMap();
            // An owner missing from the board gives an empty map, which the check for status "in"
            // later catches.
            return QVariantMap();
        };
        const auto card = [] {
            return awaitTask(ApiClient::I().get(QStringLiteral("hr"), {{"action", "status"}})).value("me").toMap();
        };
        QCOMPARE(ownerRow().value("next").toString(), card().value("next").toString());
        QCOMPARE(ownerRow().value("in").toString(), card().value("in").toString());
        // Punches only when a check-in is due. If the owner is already in, the checks below hold
        // without another punch.
        if (card().value("next") == "in")
            awaitTask(ApiClient::I().post(QStringLiteral("hr"), {{"action", "punch"}, {"expect", "in"}}));
        const QVariantMap row = ownerRow();
        QCOMPARE(row.value("status").toString(), QString("in"));
        // Checked before the comparison, because two empty times would also be equal.
        QVERIFY(!row.value("in").toString().isEmpty());
        QCOMPARE(row.value("in").toString(), card().value("in").toString());
        QCOMPARE(card().value("next").toString(), QString("out"));
    }
};

QTEST_MAIN(TestDemoBooks)
#include "tst_demo_books.moc"
