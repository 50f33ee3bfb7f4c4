// Debts and client accounts: the text of what is owed, the statement rows per row type and
// permission, the pay sheet's currency and amount rules, the owner-only undo, older searches
// dropped, and the debts list and an account on screen against the demo service (a payment in
// the second of two currencies, then undone), in English and Arabic.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/json_read.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/debts/debt_account_controller.h"
#include "domain/money/debt_money.h"
#include "features/debts/debts_controller.h"
#include "features/debts/pay_sheet.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

namespace {
// Builds the body of a client_account reply around the two parts the tests vary. The age stays at
// 12 days whatever the balances are, so an account with nothing owed still carries an age in its
// reply.
QVariantMap account(const QVariantMap &balances, const QVariantList &statement = {})
{
    return {{"client", QVariantMap{{"name", "Sara Ali"}}},
            {"balances", balances},
            {"statement", statement},
            {"days", 12},
            {"whatsapp", "https://wa.me/9647701234567?text=Hi"}};
}
} // namespace

using ShownItems::shown;

class TestDebts : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A shorthand for the fixture's own service. It is bound while the class is constructed, so fx
    // has to stay declared above it.
    TestService &service = fx.service;
    QObject toastOverlay;
    // Declared last, so it is destroyed before the fixture whose service its screen talks to.
    // cleanup() normally empties it earlier, after each test.
    std::unique_ptr<QmlHarness> h;

    // Debts and customers stay granted in each profile; the tests vary just the role and the sales
    // permission, which decide undo and the opening of purchases.
    static void signIn(const QString &role, bool sales = true)
    {
        ScreenFixture::signIn(ScreenFixture::profile(role, {{"debts", true}, {"customers", true}, {"sales", sales}}));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        // A plain QObject takes the place of a toast layer here, so the tests can read Toast's
        // message without a screen. As a member it outlives the individual tests.
        Toast::I().attachOverlay(&toastOverlay);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    // The order matters: the session is wiped before the owner signs in, since the other way round
    // would drop the new user. The warning log is cleared last, so anything logged while resetting
    // is not counted against the coming test.
    void init()
    {
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        signIn("admin");
        Toast::I().reset();
        WarningLog::clear();
    }

    // The screen is torn down before the log is read, so a warning raised while QML items are
    // destroyed also fails the test that opened them.
    void cleanup()
    {
        h.reset();
        NavState::I().resetForTests();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    // Balances may arrive as text or as numbers: "12.5" and 40 are both accepted. Whole amounts
    // are written without decimals and others with two, so 12.5 becomes €12.50 while 40 becomes
    // $40.
    void owedText_data()
    {
        QTest::addColumn<QVariantMap>("balances");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing: zero in the store currency") << QVariantMap{} << "$0";
        QTest::newRow("one") << QVariantMap{{"EUR", "12.5"}} << "€12.50";
        QTest::newRow("two, never added") << QVariantMap{{"IQD", 25000}, {"USD", 40}} << "25,000 IQD + $40";
    }

    void owedText()
    {
        QFETCH(QVariantMap, balances);
        QFETCH(QString, text);
        QCOMPARE(Bidi::plain(debtMoney(Amounts::fromVariant(balances))), text);
    }

    // Amounts in several currencies read in the order the service sent them: the totals, each
    // row, and the pay sheet's currency chips.
    void amountsKeepTheServiceOrder_data()
    {
        // The balances are kept as raw JSON because a QVariantMap sorts its keys. Built from a
        // map, the "dollars first" row would already be sent as IQD, USD and could not tell the
        // two orders apart.
        QTest::addColumn<QByteArray>("balances");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("dollars first") << QByteArray(R"({"USD":12.5,"IQD":1000})") << "$12.50 + 1,000 IQD"
                                       << QStringList{"USD", "IQD"};
        QTest::newRow("dinars first") << QByteArray(R"({"IQD":1000,"USD":12.5})") << "1,000 IQD + $12.50"
                                      << QStringList{"IQD", "USD"};
        QTest::newRow("three") << QByteArray(R"({"USD":1,"EUR":2,"IQD":3})") << "$1 + €2 + 3 IQD"
                               << QStringList{"USD", "EUR", "IQD"};
    }
    void amountsKeepTheServiceOrder()
    {
        QFETCH(QByteArray, balances);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        // Writes one list row as text, splicing in the same balances bytes that the totals get
        // below, so a single expected text serves both.
        const auto row = [&balances](int id) {
            return R"({"client":)" + QByteArray::number(id) + R"(,"name":"A","days":3,"balances":)" + balances + "}";
        };
        // The reply is sent as raw bytes for the same reason as the column: encoding it from a map
        // would sort the currencies before the controller saw them.
        service.on("debts_list", TestReply::raw(R"({"success":true,"data":[)" + row(1) + "," + row(2) + R"(],"totals":)"
                                                    + balances + R"(,"count":2,"more":0})",
                                                "application/json"));
        DebtsController c;
        awaitTask(c.loadTask());
        QCOMPARE(Bidi::plain(c.totals()), text);
        QCOMPARE(c.rows().size(), 2);
        for (const DebtRow &r : c.debtRows())
            QCOMPARE(Bidi::plain(r.owes), text);
        PaySheetController sheet;
        // Takes the balances of the second row out of the controller's stored reply, which checks
        // that the order also survives in c.reply() and not just in the finished texts.
        sheet.setBalances(JsonRead::amounts(JsonRead::listv(c.reply(), "data").at(1), "balances"));
        QCOMPARE(sheet.currencies(), codes);
    }

    // Pins the boundary: a debt counts as old from day 30 itself, not from day 31.
    void ageOfADebt()
    {
        QVERIFY(!DebtRules::isOld(29));
        QVERIFY(DebtRules::isOld(30));
    }

    void statementRows_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("opens");

        // With no method given the payment reads as cash, and the empty date shows as a dash. The
        // title of a payment is used as a note in the subtitle, not in the title line.
        const QVariantMap payment{{"type", "payment"}, {"ref", 9}, {"title", "at the counter"}, {"label", ""},
                                  {"at", ""}, {"amount", 25}, {"currency", "USD"}};
        QTest::newRow("payment without a method, owner")
            << payment << true << true << "Payment · Cash" << "— · at the counter" << "+ $25" << true << true << "";
        // Changes a copy, so the first row keeps its values. Emptying the title removes the note
        // together with its separator and leaves just the dash for the date.
        QVariantMap card = payment;
        card.insert("method", "card");
        card.insert("title", "");
        QTest::newRow("card payment, cashier") << card << false << true << "Payment · Card" << "—" << "+ $25" << true << false << "";
        // The subtitle joins label, date and open amount, here "S-31 · — · Open: $40". The amount
        // of -40 is shown with the real minus sign U+2212 and a space, not with the ASCII hyphen.
        const QVariantMap sale{{"type", "sale"}, {"ref", 31}, {"title", "iPhone 12"}, {"label", "S-31"}, {"at", ""},
                               {"open", 40}, {"amount", -40}, {"currency", "USD"}};
        QTest::newRow("sale with sales") << sale << false << true << "Sale · iPhone 12" << "S-31 · — · Open: $40"
                                         << "\u2212 $40" << false << false << "sale";
        // Being the owner does not stand in for the sales permission: with admin true and sales
        // false the row still opens nothing.
        QTest::newRow("sale without sales") << sale << true << false << "Sale · iPhone 12" << "S-31 · — · Open: $40"
                                            << "\u2212 $40" << false << false << "";
        // An open amount of 0 drops the "Open" part, and the absent label drops out too. The zero
        // amount takes a plus sign but is not a credit, so sign and credit have to be judged
        // separately. The repair opens with both flags false.
        const QVariantMap repair{{"type", "repair"}, {"ref", 7}, {"title", "Screen"}, {"at", ""}, {"open", 0},
                                 {"amount", 0}, {"currency", "IQD"}};
        QTest::newRow("settled repair") << repair << false << false << "Repair · Screen" << "—" << "+ 0 IQD" << false
                                        << false << "repair";
        // An unknown type borrows the repair wording but must not borrow its target: the same row
        // with "adjustment" leaves opens empty.
        QVariantMap other = repair;
        other.insert("type", "adjustment");
        QTest::newRow("another type reads as a repair, opens nothing")
            << other << true << true << "Repair · Screen" << "—" << "+ 0 IQD" << false << false << "";
    }

    // Runs the pure rule without a controller or a service. Role and permission are passed in as
    // plain flags, so the signed-in user of init() plays no part here.
    void statementRows()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, admin);
        QFETCH(bool, sales);
        const StatementMove view = DebtRules::statementRow(StatementEntry::fromJson(row), admin, sales);
        QTEST(Bidi::plain(view.title), "title");
        QTEST(Bidi::plain(view.subtitle), "subtitle");
        QTEST(Bidi::plain(view.amount), "amount");
        QTEST(view.credit, "credit");
        QTEST(view.undo, "undo");
        QTEST(view.opens, "opens");
    }

    // Rights are worked out when the rows are read, not when they are loaded: the same loaded
    // account answers differently once another user signs in.
    void accountRowsFollowTheSignedInUser()
    {
        service.on("client_account",
                   TestReply::ok(account({{"USD", 40}}, {QVariantMap{{"type", "payment"}, {"ref", 3}, {"amount", 10}, {"currency", "USD"}}})));
        DebtAccountController c;
        c.setClientId(5);
        awaitTask(c.loadTask());
        QCOMPARE(service.last("client_account").query.value("client_id").toString(), QStringLiteral("5"));
        QVERIFY(c.moves().value(0).undo);
        QCOMPARE(c.age(), QStringLiteral("12 days ago"));
        // There is deliberately no reload after this line. A controller that stored the undo flag
        // at load time would still offer it to the cashier. The customer file stays open because
        // signIn() grants customers in any case.
        signIn("cashier", false);
        QVERIFY(!c.moves().value(0).undo);
        QVERIFY(!c.canOpenPurchases());
        QVERIFY(c.canOpenFile());

        // Nothing owed: no age pill, zero in green.
        service.on("client_account", TestReply::ok(account({})));
        // The reply still says 12 days, so the empty age comes from the empty balances and not
        // from an absent number.
        awaitTask(c.loadTask());
        QCOMPARE(c.age(), QString());
        QCOMPARE(c.owes(), QStringLiteral("$0"));
    }

    void payCurrencyAndAmount_data()
    {
        QTest::addColumn<QVariantMap>("balances");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("cur");
        QTest::addColumn<QString>("amount");
        QTest::newRow("one currency, no chips") << QVariantMap{{"USD", 40.5}} << QStringList{} << "USD" << "40.50";
        // The chips keep the order of the balances while the preselected currency is the one with
        // the largest number: 40 beats 12, so USD is chosen although EUR is listed first.
        QTest::newRow("largest first") << QVariantMap{{"EUR", 12}, {"USD", 40}} << QStringList{"EUR", "USD"} << "USD" << "40";
        // On a tie the first currency stays chosen, so a later one has to be strictly larger to
        // replace it.
        QTest::newRow("equal amounts keep the order") << QVariantMap{{"EUR", 40}, {"USD", 40}} << QStringList{"EUR", "USD"}
                                                      << "EUR" << "40";
    }

    // setBalances() alone settles the chips, the chosen currency and the suggested amount. With a
    // single currency the chip list is empty, as there is nothing to choose.
    void payCurrencyAndAmount()
    {
        QFETCH(QVariantMap, balances);
        PaySheetController sheet;
        sheet.setBalances(Amounts::fromVariant(balances));
        QTEST(sheet.currencies(), "chips");
        QTEST(sheet.cur(), "cur");
        QTEST(sheet.amount(), "amount");
    }

    void choosingAnotherCurrencyTakesItsBalance()
    {
        PaySheetController sheet;
        // The balances are compared as bare numbers with no exchange rate: 25000 IQD counts as
        // larger than 40 USD, so IQD is preselected.
        sheet.setBalances({{"IQD", 25000}, {"USD", 40}});
        QCOMPARE(sheet.cur(), QStringLiteral("IQD"));
        sheet.setAmount("100");
        // Picking a currency replaces what was typed. The 100 was meant for dinars, and carrying
        // it over would turn it into 100 dollars against a debt of 40.
        sheet.pick("USD");
        QCOMPARE(sheet.amount(), QStringLiteral("40"));
    }

    void payAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent"); // 0: refused
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-5" << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        // A comma is read as the decimal point, so "12,5" is sent as 12.5 and not as 125.
        QTest::newRow("decimal comma") << "12,5" << 12.5;
        // The balance is no upper limit: 500 is accepted against a debt of 40.
        QTest::newRow("more than owed") << "500" << 500.0;
        // Amounts are rounded to two decimals before sending, and the half goes up: 12.345 becomes
        // 12.35.
        QTest::newRow("in cents") << "12.345" << 12.35;
        // Rounding comes before the check for zero. 0.004 is positive as typed but rounds to 0.00,
        // so it is refused like a typed zero.
        QTest::newRow("below half a cent") << "0.004" << 0.0;
    }

    void payAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, sent);
        service.on("client_payment", TestReply::ok());
        PaySheetController sheet;
        sheet.setProperty("clientId", 5);
        // The balances have to be set before the amount, because setBalances() fills the amount
        // field itself and would overwrite the typed text with 40.
        sheet.setBalances({{"USD", 40}});
        sheet.setAmount(typed);
        sheet.setMethod("transfer");
        // The surrounding spaces are there to be trimmed; the body below must carry "first part".
        sheet.setNote("  first part ");
        const bool done = awaitTask(sheet.saveTask());
        QCOMPARE(done, sent > 0);
        // A refusal has three signs: the task yields false, no request reaches the service, and
        // the toast names the invalid amount.
        if (sent <= 0) {
            QCOMPARE(service.count("client_payment"), 0);
            QCOMPARE(Toast::I().message(), AppTranslations::I().tr("debts.invalid_amount"));
            return;
        }
        const QVariantMap body = service.last("client_payment").json();
        QCOMPARE(body.value("amount").toDouble(), sent);
        QCOMPARE(body.value("client_id").toInt(), 5);
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("method").toString(), QStringLiteral("transfer"));
        QCOMPARE(body.value("note").toString(), QStringLiteral("first part"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("debts.received"));
    }

    void onlyTheOwnerUndoes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("posts");
        QTest::newRow("owner confirms") << "admin" << true << 1;
        QTest::newRow("owner cancels") << "admin" << false << 0;
        // The scripted answer would say yes, so a post from the cashier would show that the role
        // was not checked before the question.
        QTest::newRow("cashier") << "cashier" << true << 0;
    }

    void onlyTheOwnerUndoes()
    {
        QFETCH(QString, role);
        QFETCH(bool, confirm);
        QFETCH(int, posts);
        // Replaces the owner signed in by init(). It has to come before the controller loads and
        // the undo runs.
        signIn(role);
        service.on("client_account",
                   TestReply::ok(account({{"USD", 40}}, {QVariantMap{{"type", "payment"}, {"ref", 77}, {"amount", 10}, {"currency", "USD"}}})));
        service.on("client_payment", TestReply::ok());
        DebtAccountController c;
        c.setClientId(5);
        awaitTask(c.loadTask());
        // Answers the confirmation sheet in advance, so undoTask() does not wait for a press.
        SheetHost::I().setScriptedAnswers({confirm});
        // Remembers the loads so far, so that the reload after an undo shows as a higher count and
        // the first load is not mistaken for it.
        const int loads = service.count("client_account");
        awaitTask(c.undoTask(0));
        QCOMPARE(service.count("client_payment"), posts);
        // The owner is asked exactly once, even when cancelling. The cashier is turned away before
        // any question appears.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), role == "admin" ? 1 : 0);
        if (posts) {
            // Compares the whole body: an undo sends the ref of the payment row, 77, under
            // "delete" and nothing else, neither the client nor the amount.
            QCOMPARE(service.last("client_payment").json(), (QVariantMap{{"delete", 77}}));
            // undoTask() may finish before the account is asked for again, so the reload is waited
            // for and not read at once.
            QTRY_VERIFY(service.count("client_account") > loads);
        }
    }

    // Makes the answers arrive in the wrong order. The newest search is answered first and the two
    // older ones come 300 ms later, when they could overwrite it.
    void olderSearchesDropped()
    {
        service.on("debts_list", [](const RecordedRequest &r) {
            const QString q = r.query.value("q").toString();
            TestReply reply = TestReply::ok({{"data", QVariantList{QVariantMap{{"client", 1}, {"name", q}}}},
                                             {"count", 1}});
            // Each reply carries its own search text as the customer name, so the list shows which
            // answer it was built from.
            return q == "abc" ? reply : reply.after(300);
        });
        DebtsController c;
        c.setSearch("a");
        c.setSearch("ab ");
        c.setSearch(" abc");
        // Each change of text sends its own request, so what protects the list is dropping late
        // answers, not holding back the requests.
        QTRY_COMPARE(service.count("debts_list"), 3);
        QCOMPARE(service.requestsTo("debts_list").at(1).query.value("q").toString(), QStringLiteral("ab"));
        QTRY_VERIFY(c.hasReply());
        // Starts counting after the newest answer has been taken in, so the two answers awaited
        // next are the delayed ones for "a" and "ab". Checking the name before they arrive would
        // prove nothing.
        Quiet::Answers answers(QStringLiteral("debts_list"));
        QTRY_COMPARE(answers.count(), 2);
        QCOMPARE(c.debtRows().value(0).name, QStringLiteral("abc"));

        // Clearing searches once with an empty text; a chip reloads even when chosen again.
        c.clearSearch();
        c.setSort("amount");
        // Three searches, one for the cleared text and one for the sort make five. Clearing must
        // not send a second request of its own.
        QTRY_COMPARE(service.count("debts_list"), 5);
        QCOMPARE(service.last("debts_list").query.value("q").toString(), QString());
        QCOMPARE(service.last("debts_list").query.value("sort").toString(), QStringLiteral("amount"));
    }

    void partialLine()
    {
        QVariantList rows;
        for (int i = 0; i < 50; ++i)
            rows.append(QVariantMap{{"client", i}, {"name", "C"}});
        // The numbers agree with each other: 50 rows shown plus 80 more make the 130 counted.
        service.on("debts_list", TestReply::ok({{"data", rows}, {"count", 130}, {"more", 80}, {"oldest_days", 90}}));
        DebtsController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.partial(), QStringLiteral("Showing 50 of 130 — search to find a customer"));
        QCOMPARE(c.summary(), QStringLiteral("130 customers · oldest 90 days ago"));
        // The same 50 rows with nothing more to come: the hint has to vanish on the reload and not
        // linger from the first reply.
        service.on("debts_list", TestReply::ok({{"data", rows}, {"count", 50}, {"more", 0}}));
        awaitTask(c.loadTask());
        QCOMPARE(c.partial(), QString());
    }

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void screens()
    {
        QFETCH(QString, language);
        // The demo replies are installed before the screen opens, because the pages start loading
        // as soon as they are shown.
        DemoData::install(service, 120);
        h = ScreenFixture::open(shellHostQml(false), {1100, 860}, language);
        QVERIFY(h);
        QTRY_VERIFY(AppNav::shellMounted());
        AppNav::section("/debts");
        QTRY_VERIFY(h->findVisible("debtTile"));
        QVERIFY(h->settle());
        h->grab("debts-" + language);

        // The account of a customer who owes in two currencies (a device sold in dinars).
        DebtsController probe;
        // A second controller reads the same demo list, so the test can pick a customer without
        // knowing the demo data by heart.
        awaitTask(probe.loadTask());
        qint64 client = 0;
        // Currencies are joined by " + ", so a plus in the text marks a customer who owes in more
        // than one. The loop does not stop at the first match, so the last such customer is used.
        for (const DebtRow &r : probe.debtRows())
            if (r.owes.contains("+"))
                client = r.client;
        QVERIFY(client > 0);
        AppNav::section("/debts/account", client);
        QTRY_VERIFY(h->findVisible("statementRow"));
        QVERIFY(shown(h->findVisible("agePill")));
        QVERIFY(h->settle());
        h->grab("debt-account-" + language);

        // A payment in the second currency: the balance follows; the owner undoes it.
        DebtAccountController c;
        c.setClientId(client);
        awaitTask(c.loadTask());
        // A copy taken before the payment. It serves twice: for the expected balance after paying
        // and for the full comparison after the undo.
        const Amounts before = c.balances();
        QCOMPARE(before.size(), 2);
        PaySheetController sheet;
        sheet.setProperty("clientId", client);
        sheet.setBalances(before);
        // Picks the currency that is not preselected. With IQD and USD and IQD chosen, the index
        // is 0 and so USD at 1 is taken; with USD chosen, IQD at 0 is.
        const QString second = sheet.currencies().at(sheet.currencies().indexOf(sheet.cur()) == 0 ? 1 : 0);
        sheet.pick(second);
        sheet.setAmount("10");
        QVERIFY(awaitTask(sheet.saveTask()));
        awaitTask(c.loadTask());
        QCOMPARE(c.balances().value(second), before.value(second) - 10);
        // Looks for the first row that offers an undo and takes it for the payment just made. The
        // comparison at the end confirms it, since undoing an older payment would not bring back
        // the earlier balances.
        int paymentRow = -1;
        const QList<StatementMove> rows = c.moves();
        for (int i = 0; i < rows.size() && paymentRow < 0; ++i)
            if (rows.at(i).undo)
                paymentRow = i;
        QVERIFY(paymentRow >= 0);
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.undoTask(paymentRow));
        QTRY_COMPARE(c.balances(), before);
    }

    // The pay sheet as the account page opens it, typed into and pressed through QML: an amount
    // beyond the largest shows its error and sends nothing; a plain one is sent as typed. The
    // warning check of cleanup() covers the sheet (no binding loop).
    void paySheetOnScreen()
    {
        DemoData::install(service, 120);
        // The sheet and toast layers come after the shell because later siblings are painted on
        // top in QML. The sheet under test appears in that layer, so its fields and buttons can be
        // pressed there.
        h = ScreenFixture::open(QByteArray(R"(
            import QtQuick
            import Morvelta
            Item {
                Rectangle { anchors.fill: parent; color: AppColors.canvas }
                SectionScope {
                    anchors.fill: parent
                    ShellNavigator { anchors.fill: parent; animate: false }
                }
                SheetLayer {}
                ToastOverlay {}
            })"),
                                {1100, 860});
        QVERIFY(h);
        QTRY_VERIFY(AppNav::shellMounted());
        DebtsController probe;
        awaitTask(probe.loadTask());
        qint64 client = 0;
        // The opposite pick to the one in screens(): a customer with a single currency, so the
        // sheet has no chips and the typed amount is all that changes.
        for (const DebtRow &r : probe.debtRows())
            if (!r.owes.contains("+"))
                client = r.client;
        QVERIFY(client > 0);
        AppNav::section("/debts/account", client);
        QTRY_VERIFY(h->findVisible("receivePayment"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(h->findVisible("receivePayment")));
        QTRY_VERIFY(h->findVisible("paySheet"));
        QVERIFY(h->settle());
        QQuickItem *amount = h->findVisible("payAmount");
        QVERIFY(amount);
        QQuickItem *input = amount->findChild<QQuickItem *>("fieldInput");
        QVERIFY(input);
        // Empties the field with real key presses before typing. The sheet opens with the balance
        // filled in, and typing alone would add digits to it. Setting the text property instead
        // would bypass the input handling being tested.
        const auto retype = [&](const QString &text) {
            input->forceActiveFocus();
            QTest::keySequence(&h->view(), QKeySequence::SelectAll);
            QTest::keyClick(&h->view(), Qt::Key_Backspace);
            h->typeText(text);
        };
        QQuickItem *error = amount->findChild<QQuickItem *>("fieldError");
        QVERIFY(error);

        retype("99999999999999999999");
        QCOMPARE(input->property("text").toString(), QStringLiteral("99999999999999999999"));
        // The expected text is built from the translation with the limit already grouped, so it
        // also checks how the sheet formats the number.
        const QString tooLarge = AppTranslations::I().trParams("val.amount_max", {{"max", "1,000,000,000,000"}});
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), tooLarge);
        // The button is pressed while the error is showing, to check that saving refuses by itself
        // and repeats the same message as a toast.
        QVERIFY(h->clickItem(h->findVisible("paySave")));
        QTRY_COMPARE(Toast::I().message(), tooLarge);
        // Gives a request that was sent by mistake the time to arrive. A count of zero read
        // straight after the press could pass too early.
        fx.roundTrip();
        QCOMPARE(service.count("client_payment"), 0);
        QVERIFY(h->findVisible("paySheet"));
        h->grab("pay-sheet-too-large");

        // Just below the largest amount, with cents: sent as it was typed.
        retype("999999999999.99");
        QTRY_VERIFY(!error->isVisible());
        QVERIFY(h->clickItem(h->findVisible("paySave")));
        QTRY_COMPARE(service.count("client_payment"), 1);
        // The raw bytes are checked, not a parsed number, because the way the number is written
        // matters. Six significant digits would turn this amount into 1e+12 and lose the cents.
        const QByteArray sent = service.last("client_payment").body;
        QVERIFY2(sent.contains("\"amount\":999999999999.99"), sent.constData());
        QCOMPARE(service.last("client_payment").json().value("client_id").toLongLong(), client);
        // After a successful payment the sheet closes by itself, whereas the refused one above had
        // to stay open with its text.
        QTRY_VERIFY(!h->findVisible("paySheet"));
    }
};

// Supplies main() with the application object. The moc include below is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDebts)
#include "tst_debts.moc"
