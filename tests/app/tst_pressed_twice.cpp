// Every action that writes counts once however it is pressed: in the whole program against the
// demo service, each one is pressed twice through the real screens, 40 ms apart, by the mouse
// (a bouncing button, a double-tap) and by Enter on its focused button; the service receives
// one request and the screen shows one result, with no QML warning on the way.
#include "core/api/api_client.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/widgets/action_gate.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using ShownItems::shownIn;

namespace {
enum class How { Mouse, Enter };

// What a row brought on screen: the control to press, the requests it must send once, and how
// many more (or fewer) sheets and dialogs are open once it has acted.
struct Staged
{
    QPointer<QQuickItem> target;
    QString endpoint;
    std::function<bool(const RecordedRequest &)> counts = [](const RecordedRequest &r) { return r.method == "POST"; };
    int opened = -1; // its own sheet closes
};
} // namespace

Q_DECLARE_METATYPE(How)

class TestPressedTwice : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;
    std::vector<QCoro::Task<void>> tasks;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    bool waitFor(const QString &name) { return QTest::qWaitFor([&] { return item(name) != nullptr; }, 10000) && h->settle(); }

    // Goes to `route` as the shell does, and waits for `name` there.
    bool open(const QString &route, const QVariant &args, const QString &name)
    {
        AppNav::section(route, args);
        return waitFor(name);
    }
    bool clickAndWait(const QString &button, const QString &name)
    {
        return waitFor(button) && h->clickItem(item(button)) && waitFor(name);
    }
    bool type(const QString &field, const QString &text)
    {
        QQuickItem *f = item(field);
        auto *editor = f ? f->property("editor").value<QQuickItem *>() : nullptr;
        if (!editor)
            return false;
        editor->forceActiveFocus();
        editor->setProperty("text", QString());
        h->typeText(text);
        return true;
    }

    int sent(const Staged &s) const
    {
        int n = 0;
        for (const RecordedRequest &r : service.requestsTo(s.endpoint))
            n += s.counts(r) ? 1 : 0;
        return n;
    }

    // The first row of a list answer, as the demo gives it now.
    QVariantMap firstRow(const QString &endpoint, const QVariantMap &query,
                         const std::function<bool(const QVariantMap &)> &fits = {})
    {
        const QVariantMap answer = awaitTask(ApiClient::I().get(endpoint, query));
        for (const QVariant &row : answer.value("data").toList()) {
            if (!fits || fits(row.toMap()))
                return row.toMap();
        }
        return {};
    }

    // The keys on the control's own press area, as Tab would put them.
    static void focusControl(QQuickItem *target)
    {
        QQuickItem *press = target;
        if (!press->property("tap").isValid()) {
            const auto children = target->findChildren<QQuickItem *>();
            for (QQuickItem *c : children) {
                if (c->property("tap").isValid() && c->property("tappable").toBool()) {
                    press = c;
                    break;
                }
            }
        }
        press->forceActiveFocus(Qt::TabFocusReason);
    }

    // The save button inside the save bar `bar`.
    QPointer<QQuickItem> saveIn(const QString &bar) const
    {
        QQuickItem *b = item(bar);
        return QPointer<QQuickItem>(b ? shownIn(b, QStringLiteral("saveButton")) : nullptr);
    }
    // Focuses the first shown `name` and presses `key` on it.
    bool keyOn(const QString &name, Qt::Key key)
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        i->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&h->view(), key);
        return true;
    }

    Staged stage(const QString &action)
    {
        Staged s;
        const auto at = [this](const QString &name) { return QPointer<QQuickItem>(item(name)); };
        if (action == "customer payment") {
            const QVariantMap debtor = firstRow("debts_list", {});
            if (!open("/debts/account", debtor.value("client"), "receivePayment")
                || !clickAndWait("receivePayment", "paySave") || !type("payAmount", "5"))
                return s;
            s = {at("paySave"), "client_payment"};
        } else if (action == "supplier payment") {
            const QVariantMap supplier = firstRow("suppliers_list", {});
            if (!open("/purchases/supplier", supplier.value("id"), "supplierPay")
                || !clickAndWait("supplierPay", "paySave") || !type("payAmount", "5"))
                return s;
            s = {at("paySave"), "supplier_payment"};
        } else if (action == "restock") {
            if (!open("/parts", {}, "partPlus") || !clickAndWait("partPlus", "stockConfirm"))
                return s;
            s = {at("stockConfirm"), "parts_stock"};
        } else if (action == "sell used device") {
            const QVariantMap device = firstRow("inventory_list", {{"status", "available"}});
            if (!open("/trading/detail", device.value("i_id"), "tradingSell") || !clickAndWait("tradingSell", "sellConfirm")
                || !type("sellPrice", "150"))
                return s;
            s = {at("sellConfirm"), "inventory_sell"};
        } else if (action == "check in") {
            if (!open("/dashboard", {}, "punchPress"))
                return s;
            s = {at("punchPress"), "hr"};
            s.opened = 0;
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "punch"; };
        } else if (action == "complete sale") {
            if (!open("/sales", {}, "productCard") || !h->clickItem(item("productCard"))
                || !clickAndWait("cartCheckout", "checkoutComplete"))
                return s;
            s = {at("checkoutComplete"), "sales_create"};
            s.opened = 0; // the checkout gives way to the sale's receipt sheet
        } else if (action == "add expense") {
            if (!open("/expenses", {}, "expensesAdd") || !clickAndWait("expensesAdd", "expenseSave")
                || !type("expenseTitleField", "Tea") || !type("expenseAmountField", "3"))
                return s;
            s = {at("expenseSave"), "expenses_add"};
        } else if (action == "add customer") {
            if (!open("/customers", {}, "customersAdd") || !clickAndWait("customersAdd", "customerSave")
                || !type("customerName", "Rami Saleh") || !type("customerPhone", "07701234567"))
                return s;
            s = {at("customerSave"), "customers_add"};
        } else if (action == "undo payment") {
            const QVariantMap debtor = firstRow("debts_list", {});
            awaitTask(ApiClient::I().post("client_payment", {{"client_id", debtor.value("client")}, {"amount", 2},
                                                             {"currency", "USD"}, {"method", "cash"}}));
            if (!open("/debts/account", debtor.value("client"), "moveUndo")
                || !clickAndWait("moveUndo", "confirmOk"))
                return s;
            s = {at("confirmOk"), "client_payment"};
            s.counts = [](const RecordedRequest &r) { return r.json().contains("delete"); };
        } else if (action == "buy used device") {
            if (!open("/trading", {}, "tradingBuy") || !clickAndWait("tradingBuy", "tradingFormPage")
                || !type("tradingName", "iPhone 12") || !type("tradingBuyPrice", "200"))
                return s;
            s = {saveIn("tradingSave"), "inventory_add"};
            s.opened = 0;
        } else if (action == "edit used device") {
            const QVariantMap device = firstRow("inventory_list", {{"status", "available"}});
            if (!open("/trading/detail", device.value("i_id"), "tradingEdit")
                || !clickAndWait("tradingEdit", "tradingFormPage"))
                return s;
            s = {saveIn("tradingSave"), "inventory_edit"};
            s.opened = 0;
        } else if (action == "delete used device") {
            const QVariantMap device = firstRow("inventory_list", {{"status", "available"}});
            if (!open("/trading/detail", device.value("i_id"), "tradingDelete")
                || !clickAndWait("tradingDelete", "confirmOk"))
                return s;
            s = {at("confirmOk"), "inventory_delete"};
        } else if (action == "sale return") {
            if (!open("/sales/history", {}, "saleTile") || !clickAndWait("saleTile", "saleReturn")
                || !clickAndWait("saleReturn", "returnAll") || !h->clickItem(item("returnAll")))
                return s;
            s = {at("returnConfirm"), "sales_return"};
        } else if (action == "add part") {
            if (!open("/parts", {}, "partsAdd") || !clickAndWait("partsAdd", "partSave")
                || !type("partName", "Screen glass") || !type("partPrice", "4"))
                return s;
            s = {at("partSave"), "parts_add"};
        } else if (action == "delete part") {
            if (!open("/parts", {}, "partMenu") || !clickAndWait("partMenu", "partMenu_delete")
                || !clickAndWait("partMenu_delete", "confirmOk"))
                return s;
            s = {at("confirmOk"), "parts_delete"};
        } else if (action == "print labels") {
            if (!open("/parts", {}, "partMenu") || !clickAndWait("partMenu", "partMenu_label")
                || !clickAndWait("partMenu_label", "labelPrint"))
                return s;
            s = {at("labelPrint"), "parts_label_settings"};
        } else if (action == "delete expense") {
            if (!open("/expenses", {}, "expenseTile") || !keyOn("expenseTile", Qt::Key_Delete) || !waitFor("confirmOk"))
                return s;
            s = {at("confirmOk"), "expenses_delete"};
        } else if (action == "edit customer") {
            const QVariantMap customer = firstRow("customers_list", {});
            if (!open("/customers/detail", customer.value("c_id"), "customerEdit")
                || !clickAndWait("customerEdit", "customerSave") || !type("customerAddress", "Karrada"))
                return s;
            s = {at("customerSave"), "customers_edit"};
        } else if (action == "add supplier") {
            if (!open("/purchases/suppliers", {}, "suppliersAdd") || !clickAndWait("suppliersAdd", "supplierSave")
                || !type("supplierName", "Al Noor Parts") || !type("supplierPhone", "07709876543"))
                return s;
            s = {at("supplierSave"), "suppliers_save"};
        } else if (action == "void purchase") {
            if (!open("/purchases", {}, "purchaseTile") || !clickAndWait("purchaseTile", "purchaseVoid")
                || !clickAndWait("purchaseVoid", "confirmOk"))
                return s;
            s = {at("confirmOk"), "purchases_void"};
        }
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(20));
        WarningLog::install();
    }
    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        ScreenFixture::resetShell();
        Motion::I().setEnabled(false);
        ActionGate::I().setInterval(-1);
    }

    void cleanup()
    {
        ScreenFixture::closeShell(h);
        ScreenFixture::finish(tasks);
    }

    void pressedTwiceCountsOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<How>("how");
        const QStringList actions{"customer payment", "supplier payment", "restock",     "sell used device", "check in",
                                  "complete sale",    "add expense",      "add customer", "undo payment",
                                  "buy used device", "edit used device", "delete used device", "sale return",
                                  "add part", "delete part", "print labels", "delete expense", "edit customer",
                                  "add supplier", "void purchase"};
        for (const QString &a : actions) {
            QTest::newRow(qPrintable(a + ", mouse")) << a << How::Mouse;
            QTest::newRow(qPrintable(a + ", Enter")) << a << How::Enter;
        }
    }

    void pressedTwiceCountsOnce()
    {
        QFETCH(QString, action);
        QFETCH(How, how);
        h = ScreenFixture::openShell("owner@demo.test", "en", {1300, 860}, true);
        QVERIFY(h);
        WarningLog::clear();
        const Staged s = stage(action);
        QVERIFY2(s.target, qPrintable(action + ": its control did not come on screen"));
        const int before = sent(s);
        const int openBefore = SheetHost::I().openCount();

        if (how == How::Mouse) {
            const QPoint at = s.target->mapToScene(QPointF(s.target->width() / 2, s.target->height() / 2)).toPoint();
            QTest::mouseClick(&h->view(), Qt::LeftButton, {}, at);
            QTest::qWait(40); // the second press of a double-click
            QTest::mouseClick(&h->view(), Qt::LeftButton, {}, at);
        } else {
            focusControl(s.target);
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTest::qWait(40);
            QTest::keyClick(&h->view(), Qt::Key_Return);
        }

        QTRY_COMPARE_WITH_TIMEOUT(sent(s), before + 1, 10000);
        // Whatever a second press would have sent has reached the service by now.
        QVERIFY(Quiet::settled(service, ActionGate::I().interval()));
        QVERIFY(h->settle());
        QCOMPARE(sent(s), before + 1);
        QCOMPARE(SheetHost::I().openCount(), openBefore + s.opened);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }
};

QTEST_MAIN(TestPressedTwice)
#include "tst_pressed_twice.moc"
