// Expenses: the month query and its moves and bounds on an injected clock, the month figures,
// the category bar (sums from the service or from the rows, weights), the delete flow with
// locked rows refused, and the add form's checks and body.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "core/widgets/key_focus.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/expenses/expense_form.h"
#include "features/expenses/expense_look.h"
#include "features/expenses/expenses_controller.h"
#include "core/nav/app_nav.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/warning_log.h"

#include <QQuickItem>

#include <QTest>

using Sums = QList<QPair<QString, double>>;
using Weights = QList<QPair<QString, int>>;

// Tests the expenses feature from its plain functions up to the page in its window. Controller
// tests set a reply on the loopback service, load or move the month, and compare the figures, the
// rows and the requests the service saw; form tests fill the fields, save, and compare the errors
// and the body sent. Confirmation questions are answered from a script, and the clock is fixed or
// follows the demo data where the month matters. Session, navigation, clock, toasts and scoped
// controllers are shared by the whole process, so init and cleanup put them back around each test,
// and a test fails if it leaves a logged warning.
class TestExpenses : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    QObject toastOverlay;
    // A member rather than a local, so that cleanup can close the window at a set moment even when
    // a check has ended the test early.
    std::unique_ptr<QmlHarness> h;

    // Builds a row as the service sends it: row(5, "salaries", 900, true) has the title "E5" and
    // the text "1" under locked. The amount is a variant so that a test can pass a number, a
    // numeric text or an unreadable one.
    static QVariantMap row(qint64 id, const QVariant &category, const QVariant &amount, bool locked = false)
    {
        QVariantMap r{{"exp_id", id}, {"exp_title", QStringLiteral("E%1").arg(id)}, {"exp_amount", amount},
                      {"exp_currency", "USD"}, {"locked", locked ? "1" : "0"}};
        // An invalid variant leaves the key out altogether, which is how a test makes a row
        // without a category.
        if (category.isValid())
            r.insert("exp_category", category);
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // A change reloads the lists only after this delay, so a short one lets the tests see the
        // reload well within their waits.
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        Toast::I().attachOverlay(&toastOverlay);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    // The order matters: controllers kept from the last test go first, then the session is reset,
    // and the sign-in comes after that reset so that the test starts as an admin with expenses
    // switched on.
    void init()
    {
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"expenses", true}}));
        Toast::I().reset();
        WarningLog::clear();
    }

    // The window goes first, so that no page is still bound to the navigation state or the clock
    // when they are reset. Warnings are checked last, so that those raised while the page is torn
    // down count as well.
    void cleanup()
    {
        h.reset();
        NavState::I().resetForTests();
        Clock::reset();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void dateText()
    {
        // Month and day are padded to two digits, but the year is written as it is: 987 stays
        // three digits long.
        QCOMPARE(Fmt::serviceDay(QDate(2025, 3, 5)), QStringLiteral("2025-03-05"));
        QCOMPARE(Fmt::serviceDay(QDate(987, 12, 31)), QStringLiteral("987-12-31"));
    }

    void monthMovesAndBounds()
    {
        // March 2024 is the current month for the whole test, and the February before it has 29
        // days, which the upper bound of the query must follow.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(8, 0)));
        service.on("expenses_list", TestReply::ok({{"data", QVariantList{}}}));
        ExpensesController c;
        QVERIFY(c.isCurrent());
        QCOMPARE(c.monthTitle(), QStringLiteral("March 2024"));
        c.shift(+1); // the future: nothing happens
        QCOMPARE(c.month(), QDate(2024, 3, 1));
        // Neither building the controller nor the refused move sends a request, so the counts
        // below start from nothing.
        QCOMPARE(service.count("expenses_list"), 0);

        c.shift(-1); // February of a leap year
        QTRY_COMPARE(service.count("expenses_list"), 1);
        QCOMPARE(service.last("expenses_list").query.value("from").toString(), QStringLiteral("2024-02-01"));
        QCOMPARE(service.last("expenses_list").query.value("to").toString(), QStringLiteral("2024-02-29"));
        QVERIFY(!c.isCurrent());
        c.shift(+1);
        QVERIFY(c.isCurrent());
        c.shift(+1);
        QCOMPARE(c.month(), QDate(2024, 3, 1));

        // Back over the new year, with no lower bound.
        c.shift(-3);
        // The three requests are February, March on the way back, and December 2023; the refused
        // move into April adds none.
        QTRY_COMPARE(service.count("expenses_list"), 3);
        QCOMPARE(service.last("expenses_list").query.value("from").toString(), QStringLiteral("2023-12-01"));
        QCOMPARE(service.last("expenses_list").query.value("to").toString(), QStringLiteral("2023-12-31"));
        c.shift(-24);
        // The month changes at once and can be compared straight away, while its request arrives
        // later and has to be awaited. 24 months back from December 2023 is December 2021.
        QCOMPARE(c.month(), QDate(2021, 12, 1));
        QTRY_COMPARE(service.count("expenses_list"), 4);

        AppTranslations::I().setLanguage("ar");
        // The Arabic title must still end in the year written with Western digits.
        QCOMPARE(c.monthTitle().right(4), QStringLiteral("2021"));
        AppTranslations::I().setLanguage("en");
    }

    void monthFiguresAndBar()
    {
        // Three replies in turn go through one controller, so the later ones also show what is
        // kept and what is replaced on a reload. The sums in by_category sit under "v" and may be
        // text or a number, and "bills" has no such map at all.
        service.on("expenses_list",
                   TestReply::ok({{"data", QVariantList{row(1, "rent", 120.5)}},
                                  {"total_cost", 120.5},
                                  {"total_not_cost", 50},
                                  {"by_category", QVariantMap{{"rent", QVariantMap{{"v", "120.5"}}},
                                                              {"advance", QVariantMap{{"v", 50}}},
                                                              {"bills", "broken"}}},
                                  {"categories", QVariantList{"rent", "advance"}},
                                  {"employees", QVariantList{QVariantMap{{"id", "11"}, {"name", "Omar"}, {"active", 1}},
                                                             QVariantMap{{"id", 12}, {"name", "Old"}, {"active", false}}}}}));
        ExpensesController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.monthTotal(), 120.5);
        QCOMPARE(c.notCostTotal(), 50.0);
        QCOMPARE(c.categories(), (QStringList{"rent", "advance"}));
        // The id may be text and the active flag a number or a boolean. Omar has 1 and stays; the
        // employee with false is left out.
        QCOMPARE(c.activeEmployees().size(), 1);
        // Advances are no cost; an unreadable sum counts as 0.
        QCOMPARE(c.byCategory(), (Sums{{"bills", 0.0}, {"rent", 120.5}}));
        // The bar is ordered by sum, so rent comes before bills although the category sums list
        // bills first. Rent is 120.5 of 120.5 and gets 1000; bills is 0 of 120.5 and is raised to
        // 1, so it keeps a place in the bar.
        const QList<ExpenseBarPart> bar = c.barParts();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar.at(0).key, QStringLiteral("rent"));
        QCOMPARE(bar.at(0).weight, 1000);
        QCOMPARE(bar.at(0).sum, QStringLiteral("$120.50"));
        QCOMPARE(bar.at(1).weight, 1);

        // An empty categories list keeps the keys; without category sums the rows give them.
        service.on("expenses_list",
                   TestReply::ok({{"data", QVariantList{row(1, "rent", "100"), row(2, QVariant(), 30), row(3, "advance", 50),
                                                        row(4, "rent", "x")}},
                                  {"total_amount", 180},
                                  {"categories", QVariantList{}}}));
        // With no total_cost in the reply, total_amount gives the month total. The rows then give
        // the sums in order of first appearance: rent is 100 plus an unreadable "x" taken as 0,
        // the row without a category goes to "other" with 30, and here the advance keeps its 50.
        awaitTask(c.loadTask());
        QCOMPARE(c.monthTotal(), 180.0);
        QCOMPARE(c.categories(), (QStringList{"rent", "advance"}));
        QCOMPARE(c.byCategory(), (Sums{{"rent", 100.0}, {"other", 30.0}, {"advance", 50.0}}));
        QCOMPARE(c.get(1).value("exp_id").toInt(), 2);

        // A month total of 0 hides the bar.
        service.on("expenses_list", TestReply::ok({{"data", QVariantList{row(1, "rent", 10)}},
                                                   {"by_category", QVariantMap{{"rent", QVariantMap{{"v", 10}}}}}}));
        // The reply has a row and a category sum of 10 but no total. The total is not worked out
        // from them: it reads 0, and weights cannot be shared out of 0.
        awaitTask(c.loadTask());
        QCOMPARE(c.monthTotal(), 0.0);
        QVERIFY(c.bar().isEmpty());
    }

    // In Arabic a row's category, Latin name and date stay whole: each part isolated.
    void rowPartsKeepTheirDirection()
    {
        QVariantMap r = row(1, "rent", 25);
        r.insert("emp_name", "Omar Haddad");
        r.insert("exp_created", "2026-12-08 10:00:00");
        service.on("expenses_list", TestReply::ok({{"data", QVariantList{r}}}));
        AppTranslations::I().setLanguage("ar");
        ExpensesController c;
        awaitTask(c.loadTask());
        // Both texts are made while Arabic is set, because the category label and the date depend
        // on the language. The comparisons wait until English is back, so a failure there does not
        // leave Arabic on for the next test.
        const QString sub = c.data(c.index(0), c.roleNames().key("sub")).toString();
        const QString joined = Bidi::join({AppTranslations::I().table("ar").value("expenses.cat_rent"), "Omar Haddad",
                                           QString::fromUtf8("8 ديسمبر 2026")});
        AppTranslations::I().setLanguage("en");
        QCOMPARE(sub, joined);
        // The comparison above would hold whatever Bidi::join returned, so the leading
        // right-to-left mark is checked by itself.
        QVERIFY(sub.startsWith(QChar(Bidi::kRlm)));
    }

    // A weight is the sum's share of the total in thousandths, rounded and held between 1 and
    // 1000, with the parts sorted from the largest down.
    void barWeights_data()
    {
        QTest::addColumn<Sums>("sums");
        QTest::addColumn<double>("total");
        QTest::addColumn<Weights>("weights");
        // b is 300 of 500, so 600. a and c are both 100 of 500, so 200 each, and they stay in the
        // order they came in.
        QTest::newRow("largest first, ties keep order")
            << Sums{{"a", 100}, {"b", 300}, {"c", 100}} << 500.0 << Weights{{"b", 600}, {"a", 200}, {"c", 200}};
        // With a total of 1000 a sum is its own weight before rounding: 999.5 goes up to 1000 and
        // 0.5 goes up to 1. The weights may therefore add up to more than 1000.
        QTest::newRow("halves away from zero") << Sums{{"a", 0.5}, {"b", 999.5}} << 1000.0 << Weights{{"b", 1000}, {"a", 1}};
        // 5000 of 1000 would be 5000 and is cut to 1000; 0 of 1000 would vanish and is raised to
        // 1.
        QTest::newRow("held to 1 and 1000") << Sums{{"a", 5000}, {"b", 0}} << 1000.0 << Weights{{"a", 1000}, {"b", 1}};
        QTest::newRow("rounded") << Sums{{"a", 1}, {"b", 2}} << 3.0 << Weights{{"b", 667}, {"a", 333}};
        // A total of 0 gives no parts at all, which also avoids dividing by it.
        QTest::newRow("no total") << Sums{{"a", 1}} << 0.0 << Weights{};
    }

    void barWeights()
    {
        QFETCH(Sums, sums);
        QFETCH(double, total);
        QTEST(ExpensesController::barWeights(sums, total), "weights");
    }

    void categoryLook()
    {
        QCOMPARE(expenseColor("rent"), MvColor(0xFF124E4A, 0xFF379683));
        QCOMPARE(expenseColor("advance"), MvColor(0xFFF79009));
        // A category the app does not know takes the colour and icon of "other", so a new key from
        // the service still has a look.
        QCOMPARE(expenseColor("unknown"), expenseColor("other"));
        QCOMPARE(expenseIcon("unknown"), expenseIcon("other"));
        QStringList icons;
        for (const char *k : {"rent", "bills", "salaries", "supplies", "marketing", "damaged_parts", "owner_draw", "other", "advance"})
            icons.append(expenseIcon(k));
        icons.removeDuplicates();
        // Nine keys went in, so nine left after removing duplicates means no two categories share
        // an icon. A category added to the list above needs this number raised too.
        QCOMPARE(icons.size(), 9);
        QCOMPARE(ExpenseLook::I().label("damaged_parts"), QStringLiteral("Damaged parts"));
    }

    void lockedRowsAreRefused()
    {
        service.on("expenses_list", TestReply::ok({{"data", QVariantList{row(5, "salaries", 900, true), row(6, "rent", 600)}}}));
        service.on("expenses_delete", TestReply::ok());
        ExpensesController c;
        awaitTask(c.loadTask());
        // One answer is used up by each question: the first removal of the open row is declined,
        // the second is confirmed. The locked row must be refused before anything is asked, or it
        // would take the first answer.
        SheetHost::I().setScriptedAnswers({false, true});
        QVERIFY(!awaitTask(c.removeTask(0)));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("expenses.locked"));
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 0);
        QVERIFY(!awaitTask(c.removeTask(1))); // declined
        QCOMPARE(service.count("expenses_delete"), 0);
        // Counted before the confirmed removal, so that the reload which follows it shows as a
        // higher number.
        const int loads = service.count("expenses_list");
        QVERIFY(awaitTask(c.removeTask(1)));
        QCOMPARE(service.last("expenses_delete").json(), (QVariantMap{{"id", 6}}));
        QCOMPARE(Toast::I().message(), QStringLiteral("Expense deleted"));
        // The reload comes after the debounce delay, so it is awaited and not compared at once.
        QTRY_VERIFY(service.count("expenses_list") > loads);
        // The first question ever asked names "E6", the open row, which confirms again that the
        // locked "E5" led to none.
        QCOMPARE(SheetHost::I().scriptedRequests().at(0).args.value("text").toString(), QStringLiteral("E6"));
    }

    // A case lists either the error keys it expects or the exact body. The employee key appears in
    // a body only where the category takes an employee and one was chosen.
    void formChecks_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("employee"); // 0: none chosen
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QVariantMap>("body"); // checked when no error
        // A title of blanks counts as empty, and "other" is the category here that cannot do
        // without one.
        QTest::newRow("other needs a title") << "other" << " " << "5" << qint64(0) << QStringList{"title"} << QVariantMap{};
        QTest::newRow("zero amount") << "rent" << "" << "0" << qint64(0) << QStringList{"amount"} << QVariantMap{};
        QTest::newRow("empty amount") << "rent" << "" << "" << qint64(0) << QStringList{"amount"} << QVariantMap{};
        QTest::newRow("advance needs an employee") << "advance" << "" << "20" << qint64(0) << QStringList{"emp"} << QVariantMap{};
        QTest::newRow("advance") << "advance" << "" << "20" << qint64(11) << QStringList{}
                                 << QVariantMap{{"title", ""}, {"category", "advance"}, {"amount", 20.0}, {"notes", "n"},
                                                {"pay_method", "card"}, {"emp_id", 11}};
        // A comma works as the decimal sign, so "12,50" is sent as 12.5. Unlike an advance, a
        // salary may be saved with no employee, and emp_id is then left out.
        QTest::newRow("salaries without an employee") << "salaries" << "" << "12,50" << qint64(0) << QStringList{}
                                                      << QVariantMap{{"title", ""}, {"category", "salaries"}, {"amount", 12.5},
                                                                     {"notes", "n"}, {"pay_method", "card"}};
        // The amount is rounded to two places before it is sent: 10.555 becomes 10.56.
        QTest::newRow("amount in cents") << "rent" << "" << "10.555" << qint64(0) << QStringList{}
                                         << QVariantMap{{"title", ""}, {"category", "rent"}, {"amount", 10.56},
                                                        {"notes", "n"}, {"pay_method", "card"}};
        // The employee was picked under another category. Rent takes none, so the id must not
        // reach the body, and the title loses its outer blanks.
        QTest::newRow("an employee left behind by rent") << "rent" << " Shop " << "600" << qint64(11) << QStringList{}
                                                         << QVariantMap{{"title", "Shop"}, {"category", "rent"}, {"amount", 600.0},
                                                                        {"notes", "n"}, {"pay_method", "card"}};
    }

    void formChecks()
    {
        QFETCH(QString, category);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(qint64, employee);
        QFETCH(QStringList, errors);
        QFETCH(QVariantMap, body);
        service.on("expenses_add", TestReply::ok());
        ExpenseFormController form;
        form.setProperty("employees", QVariantList{QVariantMap{{"id", 11}, {"name", "Omar"}}});
        // The employee is chosen under "salaries" and the category under test is set afterwards.
        // This way the advance case shows that the choice survives the change, and the rent case
        // that it is not sent.
        if (employee) {
            form.setCategory("salaries");
            form.setEmpId(employee);
        }
        form.setCategory(category);
        form.setFields(title, amount, " n ", "card");
        const bool saved = awaitTask(form.saveTask());
        // Compares the field keys alone, not the messages, and so also proves that no other field
        // was marked.
        QCOMPARE(form.errors().keys(), errors);
        QCOMPARE(saved, errors.isEmpty());
        // A failed check must stop the save before any request leaves, so the service sees one
        // call or none.
        QCOMPARE(service.count("expenses_add"), errors.isEmpty() ? 1 : 0);
        if (saved) {
            // The whole body is compared, so an extra key fails as surely as a wrong value. The
            // notes go in as " n " and must come out trimmed.
            QCOMPARE(service.last("expenses_add").json(), body);
            QCOMPARE(Toast::I().message(), QStringLiteral("Expense added"));
        }
    }

    void employeeChipsAndHints()
    {
        ExpenseFormController form;
        QVERIFY(!form.showEmployees());
        form.setCategory("advance");
        QVERIFY(!form.showEmployees()); // no active employee: an advance cannot be saved
        QCOMPARE(form.hintKey(), QStringLiteral("expenses.hint_advance"));
        form.setProperty("employees", QVariantList{QVariantMap{{"id", "11"}, {"name", "Omar"}}});
        QVERIFY(form.showEmployees());
        QCOMPARE(ExpenseEmployee::fromJson(QVariantMap{{"id", "11"}}).id, 11);
        // An unreadable id becomes 0, the value that these tests also use for no employee chosen.
        QCOMPARE(ExpenseEmployee::fromJson(QVariantMap{{"id", "x"}}).id, 0);
        form.setCategory("owner_draw");
        // The employee list is still filled here, so it is the category that hides the chips.
        QVERIFY(!form.showEmployees());
        QCOMPARE(form.hintKey(), QStringLiteral("expenses.hint_owner_draw"));
        QVERIFY(form.titleOptional());
        form.setCategory("other");
        QVERIFY(!form.titleOptional());
    }

    // Against the demo: an advance for an employee this month, last month read back with its
    // bar, a delete, and a salary row refused.
    void monthsAgainstTheDemo()
    {
        DemoData::install(service, 40);
        // The controller takes its first month from the clock, so the clock must follow the demo's
        // own time before the controller is built; otherwise the current month might hold no demo
        // rows.
        Clock::set([] { return DemoRepairs::now(); });
        ExpensesController c;
        awaitTask(c.loadTask());
        // The figures before the advance are kept, so the test compares differences and does not
        // depend on the demo's amounts.
        const double total = c.monthTotal();
        const double notCost = c.notCostTotal();
        QVERIFY(c.categories().contains("advance"));
        QVERIFY(!c.activeEmployees().isEmpty());

        ExpenseFormController form;
        form.setProperty("categories", c.categories());
        form.setEmployees(c.activeEmployees());
        form.setCategory("advance");
        QVERIFY(form.showEmployees());
        form.setEmpId(c.activeEmployees().at(1).id);
        form.setFields("", "75", "");
        QVERIFY(awaitTask(form.saveTask()));
        // Loads again by hand, so that the figures compared next come from the service after the
        // save.
        awaitTask(c.loadTask());
        QCOMPARE(c.notCostTotal(), notCost + 75);
        QCOMPARE(c.monthTotal(), total); // an advance is no cost
        QVERIFY(c.get(0).value("emp_name").toString().size() > 0);

        c.shift(-1);
        QVERIFY(!c.isCurrent());
        awaitTask(c.loadTask());
        QVERIFY(c.count() > 0);
        // Advances and the owner's draw are no cost of the month, so neither may appear as a part
        // of the bar even if the month has such rows.
        const QList<ExpenseBarPart> bar = c.barParts();
        QVERIFY(bar.size() >= 3);
        for (const ExpenseBarPart &e : bar)
            QVERIFY(e.key != "advance" && e.key != "owner_draw");

        // Finds the first locked and the first open row, with -1 for not found. Both are checked
        // before they are used as indexes.
        int locked = -1, open = -1;
        for (int i = 0; i < c.count(); ++i) {
            const bool isLocked = c.get(i).value("locked").toInt() == 1;
            if (isLocked && locked < 0)
                locked = i;
            if (!isLocked && open < 0)
                open = i;
        }
        QVERIFY(locked >= 0 && open >= 0);
        // One answer for two removals: the locked row must be refused without using it, so that it
        // is still there to confirm the open row.
        SheetHost::I().setScriptedAnswers({true});
        QVERIFY(!awaitTask(c.removeTask(locked)));
        QCOMPARE(service.count("expenses_delete"), 0);
        const int rows = c.count();
        QVERIFY(awaitTask(c.removeTask(open)));
        // The row leaves the list only once the change has come back to the controller, so the
        // smaller count is awaited.
        QTRY_COMPARE(c.count(), rows - 1);
    }

    // The page opens at its top: the summary card with its month arrows stands whole under
    // the page's header, the list not scrolled.
    void opensAtItsTop_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("motion");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en") << "en" << false << QSize(1100, 860);
        QTest::newRow("ar") << "ar" << false << QSize(1100, 860);
        QTest::newRow("en animated") << "en" << true << QSize(1100, 860);
        QTest::newRow("en narrow") << "en" << false << QSize(420, 860);
        QTest::newRow("ar narrow animated") << "ar" << true << QSize(420, 860);
    }
    void opensAtItsTop()
    {
        QFETCH(QString, language);
        QFETCH(bool, motion);
        QFETCH(QSize, size);
        Motion::I().setEnabled(motion);
        // A failing check returns from the test at once, and motion is switched off just once for
        // the whole class, so the guard restores it on each way out.
        const auto still = qScopeGuard([] { Motion::I().setEnabled(false); });
        DemoData::install(service, 40);
        Clock::set([] { return DemoRepairs::now(); });
        h = ScreenFixture::open(shellHostQml(false), size, language);
        QVERIFY(h);
        h->view().requestActivate(); // a page may give the keys to its list when it opens
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
        // The section can be opened only when the shell is in place to show it, so this wait has
        // to come first.
        QTRY_VERIFY(AppNav::shellMounted());
        AppNav::section("/expenses");
        QTRY_VERIFY(h->findVisible("expenseTile"));
        QTRY_VERIFY(h->findVisible("expensesBar"));
        QVERIFY(h->settle());
        QQuickItem *rows = h->findVisible("pagedRows");
        QVERIFY(rows);
        // The top of a list view is at originY, which need not be 0, so a contentY of 0 alone
        // would not prove that the list is unscrolled.
        QCOMPARE(rows->property("contentY").toReal(), rows->property("originY").toReal());
        // The arrows and the list have different parents. Taking both rectangles to scene
        // coordinates makes their edges comparable.
        const auto inScene = [](const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        const QRectF list = inScene(rows);
        // An arrow above the list's upper edge would be cut off or lie under the page's header.
        QVERIFY(inScene(h->findVisible("expensesPrev")).top() >= list.top());
        QVERIFY(inScene(h->findVisible("expensesNext")).top() >= list.top());
        h->grab(QString("expenses-top-%1-%2").arg(language).arg(size.width()));
    }

    // On screen the employee chips start unselected and a tap chooses that employee alone,
    // whose id the advance sends.
    void employeeChipsOnScreen()
    {
        h = std::make_unique<QmlHarness>(QSize(500, 900));
        // The ids are an integer and a double, and the active flags a boolean and a text. Both
        // employees must still get a chip, and the choice must match by number.
        const QVariantList staff{QVariantMap{{"id", 11}, {"name", "Omar Haddad"}, {"active", true}},
                                 QVariantMap{{"id", 12.0}, {"name", "Leyla Demir"}, {"active", "1"}}};
        QVERIFY2(h->loadInline("import QtQuick\nimport Morvelta\nExpenseFormSheet { width: 500; height: 900 }",
                               {{"categories", QVariantList{"rent", "advance", "other"}}, {"employees", staff}}),
                 qPrintable(h->errors()));
        // The sheet makes its own form controller, so the test takes it from the root item and
        // sets the category there, then watches the chips follow.
        auto *form = qobject_cast<ExpenseFormController *>(h->root()->property("form").value<QObject *>());
        QVERIFY(form);
        form->setCategory("advance");
        QTRY_VERIFY(h->findVisible("expenseEmployees"));
        QList<QQuickItem *> chips;
        // The container may hold children that are not chips, so only those with a label property
        // are counted.
        for (QQuickItem *c : h->findVisible("expenseEmployees")->childItems())
            if (c->property("label").isValid())
                chips.append(c);
        QCOMPARE(chips.size(), 2);
        QVERIFY(!chips.at(0)->property("selected").toBool());
        QVERIFY(!chips.at(1)->property("selected").toBool());
        // Taps the second chip, because a form that simply took the first employee would pass if
        // the first were tapped.
        QVERIFY(h->clickItem(chips.at(1)));
        QTRY_VERIFY(chips.at(1)->property("selected").toBool());
        QVERIFY(!chips.at(0)->property("selected").toBool());
        form->setFields("", "25", "", "cash");
        QVERIFY(form->check().isEmpty());
        QCOMPARE(form->body().value("emp_id").toLongLong(), 12);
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
        DemoData::install(service, 40);
        Clock::set([] { return DemoRepairs::now(); });
        h = ScreenFixture::open(shellHostQml(false), {1100, 860}, language);
        QVERIFY(h);
        QTRY_VERIFY(AppNav::shellMounted());
        AppNav::section("/expenses");
        QTRY_VERIFY(h->findVisible("expenseTile"));
        QTRY_VERIFY(h->findVisible("expensesBar"));
        // On the current month there is nothing to move forward to, so the next arrow must be
        // either disabled or faded.
        QVERIFY(!h->findVisible("expensesNext")->property("enabled").toBool()
                || h->findVisible("expensesNext")->opacity() < 1);
        QVERIFY(h->settle());
        h->grab("expenses-" + language);

        // Tab goes on from the month arrows to the rows, and Delete runs a row's delete flow.
        h->view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
        QQuickItem *prev = h->findVisible("expensesPrev");
        QVERIFY(prev);
        // Focus goes to the first tab stop inside the arrow, or to the arrow itself if it has
        // none. The reason given is Tab, as if the user had arrived by keyboard.
        KeyFocus::stopsIn(prev).value(0, prev)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(h->view().activeFocusItem());
        QTest::keyClick(&h->view(), Qt::Key_Tab);
        QQuickItem *row = h->view().activeFocusItem();
        QVERIFY(row);
        QCOMPARE(row->objectName(), QStringLiteral("expenseTile"));
        // The answer is no, so the key press goes as far as the question and the demo row stays.
        // The question's text must match the title of the focused row.
        SheetHost::I().setScriptedAnswers({false});
        QTest::keyClick(&h->view(), Qt::Key_Delete);
        // The question comes up some time after the key press, so it is awaited before its
        // arguments are read.
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 1);
        QCOMPARE(SheetHost::I().scriptedRequests().at(0).args.value("text").toString(), row->property("titleText").toString());
        QCOMPARE(service.count("expenses_delete"), 0);
        SheetHost::I().setPresenter(nullptr);

        QVERIFY(h->clickVisible("expensesPrev"));
        // The page works on the scoped controller, so the month change made by the click can be
        // read from it here.
        QTRY_VERIFY(!ExpensesController::scoped()->isCurrent());
        QTRY_VERIFY(h->findVisible("expenseTile"));
        QVERIFY(h->settle());
        h->grab("expenses-last-month-" + language);
    }
};

QTEST_MAIN(TestExpenses)
#include "tst_expenses.moc"
