// The customer book, form and file: the list query per sort and search, the rows' figures,
// the form's checks and what it sends (the "existing" answer, the id of an edit), the file's
// account card per permission and its links, and the list and file on screen against the
// demo service, in English and Arabic, wide and narrow.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/widgets/key_focus.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/customers/customer_detail_controller.h"
#include "features/customers/customer_form.h"
#include "domain/customers/customer_record.h"
#include "features/customers/customers_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Wraps the rows as the only page of a list answer. The total follows the rows, while the page
// count stays 1 even for an empty list, so there is no further page to ask for.
QVariantMap listAnswer(const QVariantList &rows)
{
    return {{"data", rows}, {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", rows.size()}}}};
}

// The file of customer 7, with figures that agree: 300 billed less 250 paid leaves 50. Only the
// balances vary, as they help decide whether the account card shows; the single sale is what
// salesCount() counts.
QVariantMap detailAnswer(const QVariantMap &balances)
{
    return {{"customer", QVariantMap{{"c_id", 7}, {"c_name", "Sara Ali"}, {"c_phone", "0770 123 4567"}, {"c_address", "Karrada"}}},
            {"summary", QVariantMap{{"repairs_count", 2}, {"total_billed", 300}, {"total_paid", 250}, {"total_remaining", 50},
                                    {"last_visit", "2024-05-01 10:15:00"}}},
            {"repairs", QVariantList{}},
            {"balances", balances},
            {"sales", QVariantList{QVariantMap{{"id", 1}}}}};
}
} // namespace

using ShownItems::shown;
using ShownItems::shownIn;

// Most tests work on a controller alone: they install an answer in the service, await the
// controller's task, then compare its state and the request it sent. Those that need pages call
// openShell(), which keeps the window in h until cleanup() destroys it. The session, toast,
// navigation and scoped objects are shared singletons, so init() and cleanup() reset them around
// each test. A warning logged during a test makes it fail in cleanup().
class TestCustomers : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    // A member rather than a local of initTestCase(), because Toast is given its address once for
    // all the tests.
    QObject toastOverlay;
    // Stays null in the tests that need no window.
    std::unique_ptr<QmlHarness> h;

    // Returns once the shell is mounted, since the callers go on to open its sections and pages.
    void openShell(QSize size, const QString &language = QStringLiteral("en"))
    {
        h = ScreenFixture::open(shellHostQml(false), size, language);
        QVERIFY(h);
        QTRY_VERIFY(AppNav::shellMounted());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        Toast::I().attachOverlay(&toastOverlay);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        // Clears the answers of the test before, so each test has to install those it needs.
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        // The default user. Tests about permissions sign in again with another profile, which
        // replaces this one.
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"customers", true}, {"debts", true}, {"repairs_add", true}}));
        Toast::I().reset();
        // Comes last, so that warnings from the setup above are not counted against the test.
        WarningLog::clear();
    }

    void cleanup()
    {
        // The window goes first, while the scoped controllers and the navigation state its pages
        // use still exist.
        h.reset();
        Scoped::clear();
        NavState::I().resetForTests();
        // Read at the end, so warnings raised while the window is torn down count too.
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void listQueryPerSortAndSearch_data()
    {
        QTest::addColumn<QString>("sort");
        // What goes into the search box; the next column is what has to be sent. "  Sara " is sent
        // as "Sara".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::newRow("newest") << "recent" << "" << "";
        QTest::newRow("name with a search") << "name" << "  Sara " << "Sara";
        QTest::newRow("debt") << "debt" << "" << "";
    }

    void listQueryPerSortAndSearch()
    {
        QFETCH(QString, sort);
        QFETCH(QString, typed);
        QFETCH(QString, search);
        service.on("customers_list", TestReply::ok(listAnswer({})));
        CustomersController c;
        c.setSearchDebounceMs(20);
        awaitTask(c.loadTask());
        const int before = service.count("customers_list");
        c.setSort(sort);
        if (!typed.isEmpty())
            c.onSearchChanged(typed);
        // Setting the sort already in use loads nothing, and "recent" is the one a new controller
        // has. So "newest" expects no further request, "debt" one, and "name with a search" two:
        // one for the sort and one for the search.
        const int expected = before + (sort != "recent" ? 1 : 0) + (typed.isEmpty() ? 0 : 1);
        QTRY_COMPARE(service.count("customers_list"), expected);
        // The wait above ends as soon as the count is reached, so a surplus request would slip by.
        // Once the service is quiet, the same count is compared again.
        QVERIFY(Quiet::settled(service, 20));
        QCOMPARE(service.count("customers_list"), expected);
        const QVariantMap q = service.last("customers_list").query;
        QCOMPARE(q.value("sort").toString(), sort);
        QCOMPARE(q.value("limit").toString(), QStringLiteral("25"));
        QCOMPARE(q.value("page").toString(), QStringLiteral("1"));
        // Without a search the parameter is left out altogether, not sent empty.
        QCOMPARE(q.contains("search"), !search.isEmpty());
        QCOMPARE(q.value("search").toString(), search);
    }

    void rowFigures()
    {
        service.on("customers_list",
                   TestReply::ok(listAnswer({QVariantMap{{"c_id", 1}, {"c_name", " émile"}, {"c_phone", "+1 555"}, {"repairs_count", 3},
                                                         {"last_visit", ""}, {"remaining", 0}},
                                             QVariantMap{{"c_id", 2}, {"c_name", "Noor"}, {"repairs_count", 1},
                                                         {"last_visit", "2024-05-01 10:00:00"}, {"remaining", 12.5}}})));
        CustomersController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.rowCount(), 2);
        // Looks the role up by its name, the way a QML delegate refers to it, so the test does not
        // depend on role numbers.
        auto role = [&c](int row, const QByteArray &name) {
            return c.data(c.index(row), c.roleNames().key(name)).toString();
        };
        // The initial skips the leading space and is upper-cased beyond ASCII too: " émile" gives
        // "É".
        QCOMPARE(role(0, "initial"), QStringLiteral("É"));
        QCOMPARE(role(0, "repairs"), QStringLiteral("3 repairs"));
        // An empty visit date and a debt of 0 both give empty text, so the row shows neither a
        // broken date nor "$0".
        QCOMPARE(role(0, "lastVisit"), QString());
        QCOMPARE(role(0, "debt"), QString());
        QVERIFY(!role(1, "lastVisit").isEmpty());
        QCOMPARE(role(1, "debt"), QStringLiteral("$12.50"));
    }

    void formChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("errors");
        // The phone needs five characters, counted after trimming the ends: " 1234 " leaves four
        // and fails. Inner spaces do count, so "12 34" passes with only four digits.
        QTest::newRow("four characters") << "Sara" << " 1234 " << QStringList{"phone"};
        QTest::newRow("five with a space") << "Sara" << "12 34" << QStringList{};
        QTest::newRow("blank name") << "   " << "0770 123" << QStringList{"name"};
        QTest::newRow("both") << "" << "" << QStringList{"name", "phone"};
    }

    void formChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QStringList, errors);
        service.on("customers_add", TestReply::ok({{"c_id", 9}, {"existing", false}}));
        CustomerFormController form;
        form.setFields(name, phone, QString());
        const std::optional<qint64> id = awaitTask(form.saveTask());
        // The order counts as well as the names: with both fields wrong, "name" comes before
        // "phone".
        QCOMPARE(form.errors().keys(), errors);
        if (errors.contains("phone"))
            QCOMPARE(form.errors().phone, AppTranslations::I().tr("val.phone"));
        if (errors.contains("name"))
            QCOMPARE(form.errors().name, AppTranslations::I().tr("val.required"));
        // A failed check ends the task without an id and before any request is made.
        QCOMPARE(id.has_value(), errors.isEmpty());
        QCOMPARE(service.count("customers_add"), errors.isEmpty() ? 1 : 0);
        if (errors.isEmpty()) {
            const QVariantMap body = service.last("customers_add").json();
            QCOMPARE(body.value("address").toString(), QString());
            // Only the ends are trimmed; "12 34" keeps its inner space.
            QCOMPARE(body.value("phone").toString(), phone.trimmed());
        }
    }

    void addingAKnownCustomerOpensThatOne()
    {
        service.on("customers_add", TestReply::ok({{"c_id", 42}, {"existing", true}}));
        CustomerFormController form;
        form.setFields(" Sara ", "0770 123", " Karrada ");
        const std::optional<qint64> id = awaitTask(form.saveTask());
        // An "existing" answer is still a successful save: the caller gets the id of the customer
        // already on record, and the toast tells the user.
        QCOMPARE(id.value_or(0), qint64(42));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("customers.exists"));
        const QVariantMap body = service.last("customers_add").json();
        // Compares the whole body, so a field added to the request fails here as well as a wrong
        // value.
        QCOMPARE(body, (QVariantMap{{"name", "Sara"}, {"phone", "0770 123"}, {"address", "Karrada"}}));

        // The list page opens that customer's file and reloads the list.
        service.on("customers_list", TestReply::ok(listAnswer({})));
        service.on("customers_detail", TestReply::ok(detailAnswer({})));
        openShell({900, 700});
        // Stands for the form returning 42, so the form itself is not filled in here. It has to be
        // set before add() asks for the sheet.
        SheetHost::I().setScriptedAnswers({42});
        CustomersController *list = CustomersController::scoped();
        // The page's first load must be over before the count is taken, or it would pass for the
        // reload that add() causes.
        QTRY_VERIFY(!list->loading());
        const int loads = service.count("customers_list");
        list->add();
        QTRY_COMPARE(NavState::I().shellCurrent(), QStringLiteral("/customers/detail"));
        QTRY_COMPARE(service.last("customers_detail").query.value("id").toString(), QStringLiteral("42"));
        QVERIFY(service.count("customers_list") > loads);
        QCOMPARE(SheetHost::I().scriptedRequests().value(0).name, QStringLiteral("CustomerFormSheet"));
    }

    void dismissedFormChangesNothing()
    {
        service.on("customers_list", TestReply::ok(listAnswer({})));
        CustomersController c;
        awaitTask(c.loadTask());
        // With no answers scripted, the form closes without a result.
        SheetHost::I().setScriptedAnswers({});
        const int loads = service.count("customers_list");
        awaitTask(c.addTask());
        // That nothing was sent cannot be polled for, so the test waits for the service to go
        // quiet before comparing.
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("customers_list"), loads);
        QCOMPARE(NavState::I().shellCurrent(), QString());
    }

    void editSendsTheIdAsItCame_data()
    {
        QTest::addColumn<QVariant>("id");
        // The two rows differ only in the type inside the QVariant, which decides whether the JSON
        // holds 17 or "17".
        QTest::newRow("number") << QVariant(17);
        QTest::newRow("text") << QVariant("17");
    }

    void editSendsTheIdAsItCame()
    {
        QFETCH(QVariant, id);
        service.on("customers_edit", TestReply::ok());
        CustomerFormController form;
        form.setInitial(Customer::fromJson({{"c_id", id}, {"c_name", "Sara"}, {"c_phone", "0770 123"}, {"c_address", ""}}));
        // Starting from a customer that has an id puts the form in edit mode, and the save then
        // goes to "customers_edit" instead of "customers_add".
        QVERIFY(form.edit());
        QCOMPARE(form.property("name").toString(), QStringLiteral("Sara"));
        const std::optional<qint64> saved = awaitTask(form.saveTask());
        QCOMPARE(saved.value_or(0), qint64(17));
        // Reads the raw body, because a QVariant would convert either form to the same number and
        // hide the difference.
        const QJsonValue sent = QJsonDocument::fromJson(service.last("customers_edit").body).object().value("id");
        QCOMPARE(sent.isString(), id.typeId() == QMetaType::QString);
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("common.saved"));
    }

    void failedSaveKeepsTheForm()
    {
        service.on("customers_add", TestReply::refusal("phone_taken", 422));
        CustomerFormController form;
        form.setFields("Sara", "0770 123", "");
        // A refusal ends the task without an id. The form is no longer busy and keeps what was
        // typed, so the user can correct it and save again.
        QVERIFY(!awaitTask(form.saveTask()).has_value());
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QVERIFY(!form.busy());
        QCOMPARE(form.property("phone").toString(), QStringLiteral("0770 123"));
    }

    void technicianMayNotEdit()
    {
        QVERIFY(canEditCustomers());
        // The technician has the "customers" permission too, so the page opens; what is missing is
        // the right to add or edit.
        ScreenFixture::signIn(ScreenFixture::profile("technician", {{"customers", true}}));
        QVERIFY(!canEditCustomers());
        service.on("customers_list", TestReply::ok(listAnswer({})));
        openShell({900, 700});
        AppNav::section("/customers");
        // The page has to be up first, or the missing button below would prove nothing.
        QTRY_VERIFY(h->findVisible("customersPage"));
        QVERIFY(!h->findVisible("customersAdd"));
    }

    void accountCardPerPermission_data()
    {
        QTest::addColumn<bool>("debts");
        QTest::addColumn<QVariantMap>("balances");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QString>("owes");
        // The card shows when the user may see debts or when the customer owes something. Only the
        // last row has neither, and there the card is hidden although owes() still gives "$0".
        QTest::newRow("debts, nothing owed") << true << QVariantMap{} << true << "$0";
        QTest::newRow("no debts, two currencies") << false << QVariantMap{{"IQD", 25000}, {"USD", 40}} << true
                                                  << "25,000 IQD + $40";
        QTest::newRow("no debts, nothing owed") << false << QVariantMap{} << false << "$0";
    }

    void accountCardPerPermission()
    {
        QFETCH(bool, debts);
        QFETCH(QVariantMap, balances);
        QFETCH(bool, shows);
        QFETCH(QString, owes);
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"customers", true}, {"debts", debts}}));
        service.on("customers_detail", TestReply::ok(detailAnswer(balances)));
        CustomerDetailController c;
        c.setCustomerId(7);
        awaitTask(c.loadTask());
        QCOMPARE(c.showAccount(), shows);
        // Opening the account depends on the permission alone: in the two-currency row the card
        // shows but leads nowhere.
        QCOMPARE(c.accountOpens(), debts);
        // The amounts carry direction marks for mixed Arabic and Latin text, which have to be
        // removed before comparing.
        QCOMPARE(Bidi::plain(c.owes()), owes);
        QCOMPARE(c.owesAny(), !balances.isEmpty());
        QCOMPARE(c.salesCount(), 1);
        // This profile leaves out "repairs_add", unlike the one set in init().
        QVERIFY(!c.canNewRepair());
        QCOMPARE(service.last("customers_detail").query.value("id").toString(), QStringLiteral("7"));
    }

    void fileLinks()
    {
        // Takes the place of the platform's launcher for the whole test: "launch" is answered with
        // true and other methods with false.
        FakeChannel launcher(Channels::UrlLauncher, [](const QString &method, const QVariant &) {
            return QVariant(method == QLatin1String("launch"));
        });
        QVariantMap p = ScreenFixture::profile("admin", {{"customers", true}, {"debts", true}, {"repairs_add", true}});
        p.insert("store", QVariantMap{{"id", 1}, {"currency", "USD"}, {"calling_code", "+964"}});
        ScreenFixture::signIn(p);
        service.on("customers_detail", TestReply::ok(detailAnswer({})));
        CustomerDetailController c;
        c.setCustomerId(7);
        awaitTask(c.loadTask());
        // The store's calling code replaces the leading 0, and the plus sign and spaces go: "0770
        // 123 4567" becomes 9647701234567.
        QCOMPARE(c.waDigits(), QStringLiteral("9647701234567"));
        QVERIFY(c.canNewRepair());
        QCOMPARE(c.lastVisit().isEmpty(), false);

        // "New repair" opens the repair form with the customer; the file reloads after it.
        AppNav::replaceAll("/app");
        const int loads = service.count("customers_detail");
        // Kept in a variable instead of awaited, because the task finishes only when the form is
        // closed, which the test does itself below.
        auto flow = c.newRepairTask();
        const auto &root = NavState::I().stack(NavState::Stack::Root);
        // "/app" was made the only root entry just before, so two entries mean the form was pushed
        // on top of it.
        QCOMPARE(root.size(), 2);
        QCOMPARE(root.last().name, QStringLiteral("/repairs/add"));
        QCOMPARE(root.last().args.toMap().value("client").toMap(),
                 (QVariantMap{{"c_id", 7}, {"c_name", "Sara Ali"}, {"c_phone", "0770 123 4567"}}));
        // Closes the form with an empty result, as when the user leaves it without saving; the
        // file reloads all the same.
        QVERIFY(NavState::I().closeEntry(root.last().id, QVariant()));
        awaitTask(std::move(flow));
        QTRY_VERIFY(service.count("customers_detail") > loads);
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
        DemoData::install(service, 120);
        ScreenFixture::signIn(ScreenFixture::profile("admin", {{"customers", true}, {"debts", true}, {"repairs_add", true}}));
        openShell({1200, 820}, language);
        AppNav::section("/customers");
        QTRY_VERIFY(h->findVisible("customerTile"));
        QVERIFY(h->settle());
        h->grab("customers-list-" + language);

        // The sort by debt lists only customers who owe, with their amount.
        CustomersController *list = CustomersController::scoped();
        list->setSort("debt");
        // loading() may still be false from before the new query, so the first row must also carry
        // a remaining amount.
        QTRY_VERIFY(!list->loading() && list->count() > 0 && !list->get(0).value("remaining").isNull());
        QTRY_VERIFY(h->findVisible("customerDebt"));

        // Up and Down move the keys from row to row; Enter opens the row that has them.
        h->view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
        QVERIFY(h->settle());
        QQuickItem *rows = h->findVisible("pagedRows");
        QVERIFY(rows);
        // Calls the list's itemAtIndex through the meta-object, as only a plain QQuickItem is
        // known here. A row the view has not created gives null.
        const auto rowAt = [rows](int i) {
            QQuickItem *r = nullptr;
            QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, r), Q_ARG(int, i));
            return r;
        };
        // The focus sits on an item inside the row, so the row is tested as its ancestor.
        const auto keysIn = [this](QQuickItem *row) { return row && row->isAncestorOf(h->view().activeFocusItem()); };
        QVERIFY(rowAt(0) && rowAt(1));
        // Gives the keys to the first focus stop inside the row, or to the row itself when it has
        // none.
        KeyFocus::stopsIn(rowAt(0), 1).value(0, rowAt(0))->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(keysIn(rowAt(0)));
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTRY_VERIFY(keysIn(rowAt(1)));
        QVERIFY(h->view().activeFocusItem()->property("tappable").toBool());
        QTest::keyClick(&h->view(), Qt::Key_Up);
        QTRY_VERIFY(keysIn(rowAt(0)));
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTRY_VERIFY(keysIn(rowAt(1)));
        // The customer of the row holding the keys (a reload may have moved the rows since).
        const qint64 picked = rowAt(1)->property("rowId").toLongLong();
        // A row without a "rowId" property would read as 0, and the comparison after Enter would
        // mean little.
        QVERIFY(picked > 0);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(h->findVisible("customerDetailPage"));
        QCOMPARE(h->findVisible("customerDetailPage")->property("customerId").toLongLong(), picked);

        // A customer with repairs and a debt, wide and narrow.
        const qint64 id = list->get(0).value("c_id").toLongLong();
        AppNav::section("/customers/detail", id);
        QTRY_VERIFY(h->findVisible("customerBody"));
        QTRY_VERIFY(h->findVisible("repairTile"));
        QVERIFY(shown(h->findVisible("accountChevron")));
        QVERIFY(h->settle());
        h->grab("customer-file-wide-" + language);
        // The same window is made narrower rather than opened anew, so the open page has to
        // rearrange itself; at a width of 560 the totals stand in two columns.
        h->resize({560, 900});
        QVERIFY(h->settle());
        h->grab("customer-file-narrow-" + language);
        QQuickItem *grid = h->findVisible("customerTotals");
        QVERIFY(grid);
        QCOMPARE(grid->property("columns").toInt(), 2);
    }
};

QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
