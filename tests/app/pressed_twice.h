/*
 * Backs a data-driven Qt test: rows() makes the table, and pressTwice() runs one row of it. For a
 * row, pressTwice() opens a fresh shell, has stage() walk the interface to the control and
 * describe the expected effect in a Staged, then presses and compares the request and sheet counts
 * taken before and after. start() has to succeed before any row and finish() comes after the last;
 * prepare() and close() go around each row. The demo service in fx is shared by the rows, so what
 * one row changes there is seen by the next unless its undo puts it back. The helpers report
 * failure through false or null, and stage() turns that into a Staged without a target.
 */
#pragma once

// Pressing a write action twice in the whole program against the demo service: each action is
// brought on screen, then pressed twice 40 ms apart by the mouse (a bouncing button, a
// double-tap) or by Enter on its focused button. The service must receive one request, the
// screen show one result (its sheets and dialogs), and no QML warning come on the way.
#include "core/api/api_client.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/widgets/action_gate.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "support/await.h"
#include "support/demo_repairs.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QDate>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace PressedTwiceRows {
enum class How { Mouse, Enter };

// What a row brought on screen: the control to press, the requests it must send once, and how
// many more (or fewer) sheets and dialogs are open once it has acted.
struct Staged
{
    // Null means the staging failed, which pressTwice() reports. As a QPointer it also turns null
    // if the control is destroyed while the presses are handled.
    QPointer<QQuickItem> target;
    QString endpoint;
    // Narrows the requests to the endpoint down to those of this action. Several actions share one
    // endpoint ("hr" serves punch, pay, advance, set_day and undo_pay), so those rows replace the
    // default, which takes any POST.
    std::function<bool(const RecordedRequest &)> counts = [](const RecordedRequest &r) { return r.method == "POST"; };
    // Added to the number of sheets and dialogs open just before the presses: with one payment
    // sheet open, -1 expects 0 afterwards. Rows that leave the number as it was set 0.
    int opened = -1; // its own sheet closes
    // Puts back what the action changed that later rows rely on.
    std::function<void()> undo;
};
} // namespace PressedTwiceRows

// Lets How travel through the QVariant-like storage of a test table's column. The macro has to
// stand at global scope, which is why the namespace is closed before it and the class comes after.
Q_DECLARE_METATYPE(PressedTwiceRows::How)

// The whole program signed in as the owner, and every write action a shop uses, by name.
class PressedTwice
{
public:
    using How = PressedTwiceRows::How;
    using Staged = PressedTwiceRows::Staged;

    // Declared before service, which is bound to a member of it; members are initialised in the
    // order they are declared.
    ScreenFixture fx;
    TestService &service = fx.service;
    // The window of the row being run: set at the start of pressTwice() and handed to closeShell()
    // in close(). The helpers that look for items dereference it unchecked, so they may be called
    // only in between.
    std::unique_ptr<QmlHarness> h;
    // Keeps the coroutines a row has started alive past the end of stage(); close() hands them to
    // ScreenFixture::finish().
    std::vector<QCoro::Task<void>> tasks;

    // Null when no item of that name is shown, so a caller waits for the name or checks the result
    // before using it.
    QQuickItem *item(const QString &name) const { return ShownItems::shownIn(h->view().contentItem(), name); }
    // Polls for up to 10 s, processing events meanwhile, and then lets the window settle, so that
    // a click that follows meets a layout at rest.
    bool waitFor(const QString &name) { return QTest::qWaitFor([&] { return item(name) != nullptr; }, 10000) && h->settle(); }

    // Goes to `route` as the shell does, and waits for `name` there.
    bool open(const QString &route, const QVariant &args, const QString &name)
    {
        AppNav::section(route, args);
        return waitFor(name);
    }
    bool clickAndWait(const QString &button, const QString &name)
    {
        // The order of the && chain matters: item(button) is looked up again only after waitFor()
        // has seen the button, and the wait for `name` starts after the click.
        return waitFor(button) && h->clickItem(item(button)) && waitFor(name);
    }
    bool type(const QString &field, const QString &text, const QString &within = {})
    {
        // `within` limits the search to one container, for a field name that could also be found
        // elsewhere in the window. A container that is not shown gives a null scope and so false.
        QQuickItem *scope = within.isEmpty() ? h->view().contentItem() : item(within);
        QQuickItem *f = scope ? ShownItems::shownIn(scope, field) : nullptr;
        // The labelled field is a wrapper; the keys belong to the inner item it exposes as its
        // "editor" property. An item without that property gives null here and the method returns
        // false.
        auto *editor = f ? f->property("editor").value<QQuickItem *>() : nullptr;
        if (!editor)
            return false;
        // The focus has to move first because typeText() is given no target. Clearing the text
        // afterwards keeps a prefilled value from being joined to the new one: "5" typed behind a
        // suggested "120" would make "1205".
        editor->forceActiveFocus();
        editor->setProperty("text", QString());
        h->typeText(text);
        return true;
    }

    int sent(const Staged &s) const
    {
        // Counts from the service's whole record for the endpoint, including requests made while
        // staging. The number therefore means something only as a difference from an earlier call.
        int n = 0;
        for (const RecordedRequest &r : service.requestsTo(s.endpoint))
            n += s.counts(r) ? 1 : 0;
        return n;
    }

    // The first row of a list answer, as the demo gives it now.
    QVariantMap firstRow(const QString &endpoint, const QVariantMap &query,
                         const std::function<bool(const QVariantMap &)> &fits = {})
    {
        // Asks the service directly, not through the screen, so the ids come from its present data
        // and follow what earlier rows changed.
        const QVariantMap answer = awaitTask(ApiClient::I().get(endpoint, query));
        for (const QVariant &row : answer.value("data").toList()) {
            if (!fits || fits(row.toMap()))
                return row.toMap();
        }
        // With no fitting row the map is empty and value() on it gives an invalid QVariant;
        // stage() passes that on to open() and relies on the control not appearing.
        return {};
    }

    // The keys on the control's own press area, as Tab would put them.
    static void focusControl(QQuickItem *target)
    {
        // A control may be a wrapper whose press area lies deeper. If the target has no "tap"
        // property, the first descendant that has one and is tappable gets the focus; if there is
        // none, the target itself does.
        QQuickItem *press = target;
        if (!press->property("tap").isValid()) {
            // This follows QObject parents, not the visual tree, so items made by a view or
            // repeater without an object parent are not found here.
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
        // Save buttons share the object name "saveButton", so the search is limited to the named
        // bar. A missing bar gives a null pointer, which ends as a failed staging.
        QQuickItem *b = item(bar);
        return QPointer<QQuickItem>(b ? ShownItems::shownIn(b, QStringLiteral("saveButton")) : nullptr);
    }
    // The program's clock runs on the demo's day, so lists of a period show the demo's rows.
    static void demoClock()
    {
        // The distance is fixed once and subtracted from the real time at each reading, so the
        // clock stands on the demo's day but still runs. If the demo's now is two days back,
        // `behind` is 172800, and a reading one minute later gives the demo's now plus one minute.
        // close() resets it for the next row.
        const qint64 behind = DemoRepairs::now().secsTo(QDateTime::currentDateTime());
        Clock::set([behind] { return QDateTime::currentDateTime().addSecs(-behind); });
    }
    // The first shown item whose name starts with `prefix`.
    QQuickItem *named(const QString &prefix) const
    {
        // Goes through the visual tree breadth first: children join the end of the queue, so of
        // several matches the one nearest the root wins.
        QList<QQuickItem *> todo{h->view().contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *at = todo.takeFirst();
            if (at->objectName().startsWith(prefix) && ShownItems::shown(at))
                return at;
            todo.append(at->childItems());
        }
        return nullptr;
    }
    // Opens the `tile`s in turn until one's sheet shows `control` (a sale not returned yet, a
    // purchase not voided).
    bool openTileWith(const QString &tile, const QString &control)
    {
        // Tries at most eight tiles. The list is gathered anew on each pass because opening and
        // closing a sheet may replace the tile items; only the position i is carried over.
        for (int i = 0; i < 8; ++i) {
            QList<QQuickItem *> tiles;
            QList<QQuickItem *> todo{h->view().contentItem()};
            while (!todo.isEmpty()) {
                QQuickItem *at = todo.takeFirst();
                if (at->objectName() == tile && ShownItems::shown(at))
                    tiles.append(at);
                todo.append(at->childItems());
            }
            // Remembered before the click so that, after Escape, the loop can tell that the tile's
            // sheet has gone and the next tile can be clicked.
            const int open = SheetHost::I().openCount();
            // Running out of tiles ends the search; the size is checked first, so at(i) stays
            // within the list.
            if (i >= tiles.size() || !h->clickItem(tiles.at(i)))
                return false;
            // On success the tile's sheet is left open, since the caller goes on to press
            // `control` in it. It therefore counts among the sheets open before the two presses.
            if (QTest::qWaitFor([&] { return item(control) != nullptr; }, 3000) && h->settle())
                return true;
            // The sheet did not show the control within 3 s. Going on before it has closed would
            // put the next click on the sheet instead of on a tile.
            QTest::keyClick(&h->view(), Qt::Key_Escape);
            if (!QTest::qWaitFor([open] { return SheetHost::I().openCount() == open; }, 5000) || !h->settle())
                return false;
        }
        return false;
    }
    // Space on a control below the fold, as the keyboard reaches it.
    bool spaceOn(QQuickItem *control)
    {
        if (!control)
            return false;
        // Used where a mouse click at the control's place could fall outside the visible part; the
        // focus reaches the control wherever it is scrolled to.
        focusControl(control);
        QTest::keyClick(&h->view(), Qt::Key_Space);
        return h->settle();
    }
    // Focuses the first shown `name` and presses `key` on it.
    bool keyOn(const QString &name, Qt::Key key)
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        // The item itself takes the focus here, without the search for a press area that
        // focusControl() does. The method does not wait for the key's effect, so the caller
        // follows it with waitFor().
        i->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&h->view(), key);
        return true;
    }

    // Brings the named action to the point where one more press sends it. Each branch opens the
    // route, opens the sheet or form, fills in what is needed and only then sets s. Any step that
    // fails returns s as it was made, with a null target; a name that matches no branch ends the
    // same way.
    Staged stage(const QString &action)
    {
        Staged s;
        // Looks the control up at the end of the branch, when the sheet it belongs to is on
        // screen.
        const auto at = [this](const QString &name) { return QPointer<QQuickItem>(item(name)); };
        if (action == "customer payment") {
            const QVariantMap debtor = firstRow("debts_list", {});
            if (!open("/debts/account", debtor.value("client"), "receivePayment")
                || !clickAndWait("receivePayment", "paySave") || !type("payAmount", "5"))
                return s;
            // Assigning from braces replaces the whole Staged, so `counts`, `opened` and `undo` go
            // back to their defaults. A branch that needs other values has to set them after this
            // assignment, not before.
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
            // Checking in has no sheet of its own, so the open count must not change, and only
            // "punch" requests to the shared endpoint are counted.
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
            // Makes a payment of 2 so that the account has a move to undo. It goes to the same
            // endpoint as the undo, but pressTwice() takes its first count after the staging, and
            // the filter below asks for a "delete" key in the body as well.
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
            // The form is a page and not a sheet, so saving it is expected to leave the number of
            // open sheets as it was.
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
            // The range pill is chosen before any tile is awaited, since it decides which sales
            // are listed. openTileWith() then passes over sales whose sheet has no return button.
            if (!open("/sales/history", {}, "rangeChips") || !h->clickItem(ShownItems::shownIn(item("rangeChips"), "pill_4"))
                || !waitFor("saleTile") || !openTileWith("saleTile", "saleReturn")
                || !clickAndWait("saleReturn", "returnAll") || !h->clickItem(item("returnAll")))
                return s;
            // The default -1 stands: the return sheet closes, while the sale's own sheet, opened
            // by openTileWith(), is expected to stay.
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
            s.opened = 0; // the sheet stays for another print
        } else if (action == "delete expense") {
            // Set before the page is opened, so that the page already works with the demo's day
            // when it first asks for its list.
            demoClock();
            awaitTask(ApiClient::I().post("expenses_add", {{"category", "supplies"}, {"title", "Tea"}, {"amount", 3}}));
            // Deletes from the keyboard: the tile takes the focus and the Delete key brings up the
            // confirmation, whose button is the control pressed twice.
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
            demoClock();
            const QVariantMap supplier = firstRow("suppliers_list", {});
            const QVariantMap part = firstRow("parts_list", {});
            // Makes a purchase that can surely be voided: one part at cost 2 with 2 paid, so
            // nothing is left owing (1 x 2 - 2 = 0). Earlier rows may have voided those the demo
            // came with.
            awaitTask(ApiClient::I().post("purchases_create",
                                          {{"supplier_id", supplier.value("id")}, {"method", "cash"}, {"paid", 2},
                                           {"request_id", "pressed-twice"},
                                           {"items", QVariantList{QVariantMap{{"part_id", part.value("part_id")},
                                                                              {"qty", 1},
                                                                              {"cost", 2}}}}}));
            if (!open("/purchases", {}, "purchasesRanges")
                || !h->clickItem(ShownItems::shownIn(item("purchasesRanges"), "pill_3"))
                || !waitFor("purchaseTile") || !openTileWith("purchaseTile", "purchaseVoid")
                || !clickAndWait("purchaseVoid", "confirmOk"))
                return s;
            s = {at("confirmOk"), "purchases_void"};
            // Two are open before the presses, the sheet left by openTileWith() and the
            // confirmation over it, and none of them after: 2 - 2 = 0.
            s.opened = -2; // the voided purchase's sheet closes too
        } else if (action == "new purchase") {
            const QVariantMap supplier = firstRow("suppliers_list", {});
            // Opening the page with a supplier's id spares choosing one. The picked part has to
            // show up as a purchase line before the save button is taken as the target.
            if (!open("/purchases/new", supplier.value("id"), "purchaseAddItem")
                || !clickAndWait("purchaseAddItem", "pickerOption_1") || !h->clickItem(item("pickerOption_1"))
                || !waitFor("purchaseLine"))
                return s;
            s = {at("purchaseSave"), "purchases_create"};
            s.opened = 0;
        } else if (action == "pay salary") {
            // The employee ids in these rows are fixed numbers of the demo data, so a change to
            // that data has to be followed here. The undo row uses 14 and this one 16, which keeps
            // their payments apart.
            if (!open("/employees/hr/employee", QVariantMap{{"id", 16}}, "hrPay") || !clickAndWait("hrPay", "hrPayConfirm")
                || !type("hrPayCash", "10"))
                return s;
            s = {at("hrPayConfirm"), "hr"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "pay"; };
        } else if (action == "salary advance") {
            if (!open("/employees/hr/employee", QVariantMap{{"id", 16}}, "hrAdvance")
                || !clickAndWait("hrAdvance", "hrAdvanceSave") || !type("hrAdvanceAmount", "20"))
                return s;
            s = {at("hrAdvanceSave"), "hr"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "advance"; };
        } else if (action == "set day") {
            if (!open("/employees/hr/employee", QVariantMap{{"id", 15}, {"tab", "att"}}, "hrDay")
                || !clickAndWait("hrDay", "hrDayType_leave") || !h->clickItem(item("hrDayType_leave")))
                return s;
            s = {at("hrDaySave"), "hr"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "set_day"; };
        } else if (action == "undo salary") {
            // Pays 5 first so that there is a payment to undo. This request goes to "hr" too, but
            // its action is "pay" and the filter below takes "undo_pay" alone.
            awaitTask(ApiClient::I().post("hr", {{"action", "pay"}, {"emp_id", 14}, {"cash", 5},
                                                 {"month", QDate::currentDate().toString("yyyy-MM")}}));
            if (!open("/employees/hr/employee", QVariantMap{{"id", 14}}, "hrUndoPay")
                || !clickAndWait("hrUndoPay", "confirmOk"))
                return s;
            s = {at("confirmOk"), "hr"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "undo_pay"; };
        } else if (action == "repair status") {
            // No chat link opened after the change.
            awaitTask(AppStorage::setWaAfterStatus(false));
            // A ticket in progress is asked for so that choosing "ready" is a real change of
            // status.
            const QVariantMap ticket = firstRow("repairs_list", {{"status", "progress"}});
            if (!open("/repairs/detail", ticket.value("r_id"), "heroAction_status")
                || !clickAndWait("heroAction_status", "statusOption_ready"))
                return s;
            // The option in the status sheet is itself the control under test: pressing it sends
            // the change, with no save button after it.
            s = {at("statusOption_ready"), "repairs_update_status"};
        } else if (action == "delete repair") {
            const QVariantMap ticket = firstRow("repairs_list", {});
            if (!open("/repairs/detail", ticket.value("r_id"), "detailMore") || !clickAndWait("detailMore", "menu_delete")
                || !clickAndWait("menu_delete", "confirmOk"))
                return s;
            s = {at("confirmOk"), "repairs_delete"};
        } else if (action == "repair part") {
            // The first answer row may be a ticket in another state, so up to 50 are asked for and
            // the first that is pending, in progress or ready is taken.
            const QVariantMap ticket = firstRow("repairs_list", {{"limit", 50}}, [](const QVariantMap &t) {
                return QStringList{"pending", "progress", "ready"}.contains(t.value("status").toString());
            });
            // The button is pressed with Space because it can lie below the fold. The staging then
            // waits until the action gate holds nothing, so that the click on the part row is not
            // made while the gate is still busy with that press.
            if (!open("/repairs/detail", ticket.value("r_id"), "partsAdd") || !spaceOn(item("partsAdd"))
                || !waitFor("partRow_0")
                || !QTest::qWaitFor([] { return !ActionGate::I().holding(); }) || !clickAndWait("partRow_0", "qtyAdd"))
                return s;
            s = {at("qtyAdd"), "repairs_parts"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "add"; };
        } else if (action == "store settings") {
            if (!open("/settings/store", {}, "storeForm") || !type("storeName", "Demo Repair Shop 2", "storeForm"))
                return s;
            s = {saveIn("saveBar"), "settings_update"};
            s.opened = 0;
        } else if (action == "print settings") {
            // One more copy is asked for so that the form differs from what is stored before its
            // save button is looked up.
            if (!open("/settings/print", {}, "copiesMore") || !spaceOn(item("copiesMore")))
                return s;
            s = {saveIn("printSaveBar"), "settings_print"};
            s.opened = 0;
        } else if (action == "sales settings") {
            if (!open("/settings/sales", {}, "salesSave"))
                return s;
            s = {at("salesSave"), "sales_settings"};
            s.opened = 0;
        } else if (action == "fields settings") {
            if (!open("/settings/fields", {}, "fieldsSaveBar") || !waitFor("sectionCard") || !h->clickItem(named("field:")))
                return s;
            s = {saveIn("fieldsSaveBar"), "settings_fields"};
            s.opened = 0;
        } else if (action == "save user") {
            if (!open("/employees", {}, "teamCard_2") || !clickAndWait("teamCard_2", "userSave"))
                return s;
            s = {at("userSave"), "users_save"};
        } else if (action == "block user" || action == "unblock user") {
            // Both actions use the same toggle on user 2, and its present state decides which one
            // it offers. For "unblock" the user is blocked through the service first, before the
            // page loads the team.
            if (action == "unblock user")
                awaitTask(ApiClient::I().post("users_status", {{"id", 2}, {"status", "blocked"}}));
            if (!open("/employees", {}, "teamToggle_2") || !clickAndWait("teamToggle_2", "confirmOk"))
                return s;
            s = {at("confirmOk"), "users_status"};
        } else if (action == "add category") {
            if (!open("/settings/catalog", {}, "catalogAddDevice") || !clickAndWait("catalogAddDevice", "catalogNoIcon")
                || !clickAndWait("catalogNoIcon", "catalogNameSave")
                || !type("catalogNameField", "Drones"))
                return s;
            s = {at("catalogNameSave"), "categories_save"};
        } else if (action == "hide category" || action == "delete category") {
            const QString entry = action == "hide category" ? "catalogMenu_toggle" : "catalogMenu_delete";
            if (!open("/settings/catalog", {}, "catalogRowMenuButton") || !clickAndWait("catalogRowMenuButton", entry))
                return s;
            // Hiding acts straight from the menu entry, so the entry is the target and the branch
            // returns here. Deleting goes on to a confirmation, whose button is pressed instead.
            if (action == "hide category") {
                s = {at(entry), "categories_toggle"};
                s.opened = 0;
                return s;
            }
            if (!clickAndWait(entry, "confirmOk"))
                return s;
            s = {at("confirmOk"), "categories_delete"};
        } else if (action == "notification settings") {
            if (!open("/settings/notifications", {}, "mineSwitch") || !spaceOn(item("mineSwitch")))
                return s;
            s = {saveIn("saveBar"), "notifications_settings"};
            s.opened = 0;
        } else if (action == "test notification") {
            if (!open("/settings/notifications", {}, "testButton"))
                return s;
            s = {at("testButton"), "notifications_test"};
            s.opened = 0;
        } else if (action == "add link") {
            if (!open("/links", {}, "linksAdd") || !clickAndWait("linksAdd", "linkSave")
                || !type("linkUrl", "https://example.com/parts") || !type("linkTitle", "Parts shop"))
                return s;
            s = {at("linkSave"), "links"};
            s.counts = [](const RecordedRequest &r) { return r.json().value("action").toString() == "save"; };
        } else if (action == "change password") {
            if (!open("/settings/profile", {}, "profileChange") || !type("profileCurrent", "demo1234")
                || !type("profileNew", "demo12345") || !type("profileConfirm", "demo12345"))
                return s;
            s = {at("profileChange"), "auth_change_password"};
            s.opened = 0;
            // Signs of the change must go, since later rows sign in with the original password.
            // The last body sent is posted again with the old and new passwords exchanged in
            // whichever fields hold them, so the field names need not be known here. If the
            // presses sent nothing, the body is empty and nothing is posted.
            s.undo = [this] {
                QVariantMap back;
                const QList<RecordedRequest> sent = service.requestsTo("auth_change_password");
                const QVariantMap body = sent.isEmpty() ? QVariantMap() : sent.last().json();
                for (auto it = body.begin(); it != body.end(); ++it)
                    back.insert(it.key(), it.value() == QString("demo1234") ? QVariant("demo12345")
                                          : it.value() == QString("demo12345") ? QVariant("demo1234") : it.value());
                if (!back.isEmpty())
                    awaitTask(ApiClient::I().post("auth_change_password", back));
            };
        } else if (action == "new repair") {
            // The coroutine is kept in `tasks` because it may still be waiting on the page when
            // this branch goes on. The lambda captures nothing, which matters: the lambda object
            // is gone after this statement while the coroutine may run on.
            tasks.push_back([]() -> QCoro::Task<void> { co_await AppNav::full("/repairs/add"); }());
            if (!waitFor("repairFormPage"))
                return s;
            // Most of the form is filled through its controller instead of by keys, as only the
            // last button is under test here.
            QObject *form = item("repairFormPage")->property("controller").value<QObject *>();
            const auto step = [form] { return form->property("step").toInt(); };
            QMetaObject::invokeMethod(form, "startNewClient");
            QMetaObject::invokeMethod(form, "setText", Q_ARG(QString, "clientName"), Q_ARG(QString, "Rami Saleh"));
            QMetaObject::invokeMethod(form, "setText", Q_ARG(QString, "clientPhone"), Q_ARG(QString, "07701234567"));
            QMetaObject::invokeMethod(form, "next");
            // The step is checked because next() reports nothing back: if the client's details
            // were refused, the form would not be on step 1. The device tile is clicked for real,
            // and its brands arrive later, so they are awaited; first() on an empty list below
            // would be invalid.
            if (step() != 1 || !QTest::qWaitFor([this] { return named("deviceTile_") != nullptr; }, 10000)
                || !h->clickItem(named("deviceTile_"))
                || !QTest::qWaitFor([form] { return !form->property("brands").toList().isEmpty(); }, 10000))
                return s;
            QMetaObject::invokeMethod(form, "chooseBrand", Q_ARG(QVariant, form->property("brands").toList().first()));
            QMetaObject::invokeMethod(form, "next");
            QMetaObject::invokeMethod(form, "next");
            // Two more calls of next() lead from step 1 to 3, where the form's next button sends
            // the repair. Any other number means that a step was refused.
            if (step() != 3 || !h->settle())
                return s;
            s = {at("formNext"), "repairs_add"};
            s.opened = 0;
        }
        // Reached by the branches that ran to their end, and by an unknown action name with the
        // target still null.
        return s;
    }

public:
    // initTestCase
    bool start()
    {
        if (!fx.startDemo(20))
            return false;
        AppConfig::setFaviconService(QString()); // link icons stay off the network
        // Collects warnings for the whole run; finish() is its counterpart. Each row clears the
        // log before its staging.
        WarningLog::install();
        return true;
    }
    static void finish() { WarningLog::uninstall(); }

    // init
    static void prepare()
    {
        ScreenFixture::resetShell();
        Motion::I().setEnabled(false);
        ActionGate::I().setInterval(-1);
    }

    // cleanup
    void close()
    {
        // The window goes first, then the coroutines the row left in `tasks`, and last the clock
        // that demoClock() may have moved. This has to run after failed rows too, so it belongs in
        // the test's cleanup.
        ScreenFixture::closeShell(h);
        ScreenFixture::finish(tasks);
        Clock::reset();
    }

    // A row per action and way of pressing it.
    static void rows(const QStringList &actions)
    {
        // The column names and types have to match what the test function fetches. Two rows come
        // from each action, so ["restock"] gives "restock, mouse" and "restock, Enter".
        QTest::addColumn<QString>("action");
        QTest::addColumn<How>("how");
        for (const QString &a : actions) {
            QTest::newRow(qPrintable(a + ", mouse")) << a << How::Mouse;
            QTest::newRow(qPrintable(a + ", Enter")) << a << How::Enter;
        }
    }

    // Brings `action` on screen, presses it twice and checks what came of it.
    void pressTwice(const QString &action, How how)
    {
        h = ScreenFixture::openShell("owner@demo.test", "en", {1300, 860}, true);
        // A failing check leaves this method only, not the test function that called it, so a
        // caller with more to do afterwards has to ask whether the test has failed.
        QVERIFY(h);
        // Warnings from opening the shell are dropped here; those that come while staging count
        // against the row.
        WarningLog::clear();
        const Staged s = stage(action);
        // Runs on every way out, including the early return of a failed check, so a changed
        // password does not spoil the rows that follow. It is declared after `s`, so it runs
        // before `s` is destroyed.
        const auto putBack = qScopeGuard([&s] {
            if (s.undo)
                s.undo();
        });
        QVERIFY2(s.target, qPrintable(action + ": its control did not come on screen"));
        // Both counts are taken after the staging, so requests and sheets it caused itself are
        // left out. In "unblock user" the block sent beforehand is already in `before`.
        const int before = sent(s);
        const int openBefore = SheetHost::I().openCount();

        if (how == How::Mouse) {
            // The point is worked out once, because the first press may close the sheet and take
            // the control with it. The second press lands on the same spot, whatever is there by
            // then, as a bouncing button would.
            const QPoint at = s.target->mapToScene(QPointF(s.target->width() / 2, s.target->height() / 2)).toPoint();
            QTest::mouseClick(&h->view(), Qt::LeftButton, {}, at);
            QTest::qWait(40); // the second press of a double-click
            QTest::mouseClick(&h->view(), Qt::LeftButton, {}, at);
        } else {
            // The focus is set once. The second Enter goes to whatever holds the focus 40 ms
            // later, which may no longer be this control.
            focusControl(s.target);
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTest::qWait(40);
            QTest::keyClick(&h->view(), Qt::Key_Return);
        }

        // Waits for the first request to arrive, for up to 10 s. This alone does not rule out a
        // second one, which could come just after the count first matches; hence the same
        // comparison again below.
        QTRY_COMPARE_WITH_TIMEOUT(sent(s), before + 1, 10000);
        // Whatever a second press would have sent has reached the service by now.
        QVERIFY(Quiet::settled(service, ActionGate::I().interval()));
        QVERIFY(h->settle());
        // With one request before the presses this must still be 2; a second press that got
        // through would make it 3.
        QCOMPARE(sent(s), before + 1);
        QCOMPARE(SheetHost::I().openCount(), openBefore + s.opened);
        // Checked last, so that warnings caused by closing sheets or showing the result are
        // included.
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }
};
