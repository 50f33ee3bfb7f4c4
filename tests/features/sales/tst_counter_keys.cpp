// The counter with keyboard and scanner in the whole program: Sales opened by a mouse click
// on the sidebar takes a wedge scan (code and Enter, 8 ms per key) and F2 at once, with and
// without the page's transition; Enter confirms the sheets with one main action (counter,
// staff and settings sheets, the part form's Save once, the label sheet's Print), sending
// what was typed; a name several products match leads the keys into them; every sheet and
// dialog of the counter opens with a control holding the keys, its ring shown.
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/theme/app_colors.h"
#include "core/utils/clock.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/sales/pos_controller.h"
#include "support/demo_repairs.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"

#include <QQuickItem>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using ShownItems::shownIn;
using ShownItems::within;

namespace {

QCoro::Task<void> showAndKeep(QString sheet, QVariantMap args, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await SheetHost::I().showSheet(std::move(sheet), std::move(args));
}

} // namespace

class TestCounterKeys : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;
    std::vector<QCoro::Task<void>> tasks;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    QQuickItem *focused() { return h->view().activeFocusItem(); }
    PosController *pos() const { return Scoped::find<PosController>(); }

    // The shell, wide (the sidebar shows), on the dashboard.
    bool openShell(const QString &language = QStringLiteral("en"))
    {
        h = ScreenFixture::openShell("owner@demo.test", language, {1300, 860}, true);
        return h && QTest::qWaitFor([this] { return item("sideItem:/sales") != nullptr; }, 10000);
    }
    // Sales by a click on its sidebar entry; true once the catalogue shows.
    bool clickSales()
    {
        return h->clickItem(item("sideItem:/sales"))
               && QTest::qWaitFor([this] { return item("productCard") != nullptr && pos(); }, 10000);
    }
    // A keyboard-wedge reader: the code at 8 ms a key, then Enter.
    void scan(const QString &code)
    {
        for (const QChar ch : code)
            QTest::keyClick(&h->view(), ch.toLatin1(), Qt::NoModifier, 8);
        QTest::keyClick(&h->view(), Qt::Key_Return);
    }
    // The name of the focused item and the nearest named items above it, for messages.
    QString focusPath()
    {
        QStringList names;
        for (const QQuickItem *i = focused(); i && names.size() < 4; i = i->parentItem()) {
            if (!i->objectName().isEmpty())
                names.append(i->objectName());
        }
        return names.join(" < ");
    }
    // The sheet frame around `name`, or the item itself when it is not in a sheet.
    QQuickItem *area(const QString &name) const
    {
        QQuickItem *it = item(name);
        for (QQuickItem *up = it; up; up = up->parentItem()) {
            if (up->objectName() == QLatin1String("sheetFrame") || up->objectName() == QLatin1String("dialogFrame"))
                return up;
        }
        return it;
    }
    // Tab (Shift+Tab) until the keys are in `name`; every stop on the way is inside `scope`.
    bool tabTo(const QString &name, const QString &scope, bool back = false)
    {
        for (int i = 0; i < 40; ++i) {
            if (QQuickItem *target = item(name); target && within(focused(), target))
                return true;
            QTest::keyClick(&h->view(), back ? Qt::Key_Backtab : Qt::Key_Tab);
            if (!h->settle())
                return false;
            if (!scope.isEmpty() && !within(focused(), area(scope))) {
                qWarning().noquote() << "Tab left" << scope << "for" << focusPath();
                return false;
            }
        }
        qWarning().noquote() << "no Tab reached" << name << "; at" << focusPath();
        return false;
    }
    // The keys are on a stop of the Tab chain inside `scope` (not left on the sheet's frame),
    // and a Pressable holding them shows its ring.
    bool keysOnAControlIn(const QString &scope)
    {
        QQuickItem *f = focused();
        QQuickItem *sc = area(scope);
        if (!f || !sc || !within(f, sc) || !f->activeFocusOnTab()) {
            qWarning().noquote() << "keys at" << focusPath() << "not on a control of" << scope;
            return false;
        }
        const auto rings = f->findChildren<QQuickItem *>("focusRing", Qt::FindDirectChildrenOnly);
        if (!rings.isEmpty() && !rings.first()->isVisible()) {
            qWarning().noquote() << "no ring at" << focusPath();
            return false;
        }
        // On a sheet or dialog the ring lies on its surface: 3:1 against it.
        const bool onSheet = sc->objectName() == QLatin1String("sheetFrame") || sc->objectName() == QLatin1String("dialogFrame");
        if (!rings.isEmpty() && onSheet) {
            const auto *border = rings.first()->property("border").value<QObject *>();
            const QColor ring = border ? border->property("color").value<QColor>() : QColor();
            if (FocusRing::contrast(ring, AppColors::surface) < 3.0) {
                qWarning().noquote() << "ring" << ring.name() << "hard to see at" << focusPath();
                return false;
            }
        }
        return true;
    }
    void typeKeys(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(&h->view(), ch.toLatin1());
    }
    // The name on the card holding the keys.
    QString focusedCardName()
    {
        for (QQuickItem *i = focused(); i; i = i->parentItem()) {
            if (i->objectName() == QLatin1String("productCard") || i->objectName() == QLatin1String("deviceCard"))
                return i->property("name").toString();
        }
        return {};
    }
    QStringList cartNames() const
    {
        QStringList out;
        for (const CartLine &l : pos()->cart()->lines())
            out.append(l.name);
        return out;
    }
    void typeInto(const QString &field, const QString &text)
    {
        QQuickItem *f = item(field);
        QVERIFY2(f, qPrintable(field));
        auto *editor = f->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        editor->forceActiveFocus();
        h->typeText(text);
    }

private slots:
    void initTestCase() { QVERIFY(fx.startDemo(20)); }

    void init()
    {
        ScreenFixture::resetShell();
        Motion::I().setEnabled(false);
    }

    void cleanup()
    {
        ScreenFixture::closeShell(h);
        ScreenFixture::finish(tasks);
        Motion::I().setEnabled(false);
        Clock::reset();
    }

    void scanRightAfterOpeningSalesWithTheMouse_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("still") << false;
        QTest::newRow("animated") << true;
    }

    void scanRightAfterOpeningSalesWithTheMouse()
    {
        QFETCH(bool, motion);
        Motion::I().setEnabled(motion);
        QVERIFY(openShell());
        QVERIFY(clickSales());

        scan("869000000105"); // iPhone 11 battery
        QTRY_COMPARE(pos()->count(), 1);
        QQuickItem *input = item("posSearchInput");
        QVERIFY(input);
        QTRY_COMPARE(focused(), input);
        QVERIFY(h->settle());
        // Still the field's once the transition is over: the next scan lands too.
        QCOMPARE(focused(), input);
        scan("869000000105");
        QTRY_COMPARE(pos()->count(), 2);

        // F2 reaches the page after the catalogue was clicked away from the field.
        item("posPage")->forceActiveFocus();
        QTest::keyClick(&h->view(), Qt::Key_F2);
        QTRY_COMPARE(focused(), input);

        // Away to the dashboard and back by the sidebar: the field has the keys again.
        QVERIFY(h->clickItem(item("sideItem:/dashboard")));
        QTRY_VERIFY(!item("posPage"));
        QVERIFY(h->clickItem(item("sideItem:/sales")));
        QTRY_VERIFY(item("posSearchInput"));
        QTRY_COMPARE(focused(), item("posSearchInput"));
    }

    // The staff sheets: opened with `args`, fields typed in order (Enter goes from the last),
    // then one request to "hr" holding `sent`, and the sheet answers true.
    void enterConfirmsTheSheet_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QStringList>("typed"); // field=text
        QTest::addColumn<QVariantMap>("sent");
        QTest::newRow("part quantity") << "partQty" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("checkout") << "checkout" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("expense") << "expense" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("user, from the first field") << "user" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("template, from its name") << "template" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("template text keeps its Enter") << "templateText" << QVariantMap() << QStringList() << QVariantMap();
        QTest::newRow("part form") << "partForm" << QVariantMap() << QStringList() << QVariantMap();
        const QString month = "2025-03";
        QTest::newRow("staff advance, from the note")
            << "HrAdvanceSheet" << QVariantMap{{"empId", 12}, {"cur", "USD"}}
            << QStringList{"hrAdvanceAmount=40", "hrAdvanceNote=Bus fare"}
            << QVariantMap{{"action", "advance"}, {"emp_id", 12}, {"amount", "40"}, {"note", "Bus fare"}};
        QTest::newRow("staff pay, from the cash")
            << "HrPaySheet" << QVariantMap{{"empId", 12}, {"cur", "USD"}, {"month", month}, {"remaining", 500.0}}
            << QStringList{"hrPayCash=25"}
            << QVariantMap{{"action", "pay"}, {"emp_id", 12}, {"month", month}, {"cash", "25"}, {"method", "cash"}};
        QTest::newRow("staff day, from the check-out time")
            << "HrDaySheet" << QVariantMap{{"empId", 12}, {"date", "2025-03-03"}, {"type", "work"}}
            << QStringList{"hrDayIn=09:00", "hrDayOut=17:30"}
            << QVariantMap{{"action", "set_day"}, {"emp_id", 12}, {"date", "2025-03-03"}, {"type", "work"},
                           {"in", "09:00"}, {"out", "17:30"}};
    }

    void enterConfirmsTheSheet()
    {
        QFETCH(QString, sheet);
        QFETCH(QVariantMap, args);
        QFETCH(QStringList, typed);
        QFETCH(QVariantMap, sent);
        QVERIFY(openShell());
        auto answer = std::make_shared<std::optional<QVariant>>();

        if (!typed.isEmpty()) {
            tasks.push_back(showAndKeep(sheet, args, answer));
            QTRY_VERIFY(item(typed.first().section('=', 0, 0)));
            QVERIFY(h->settle());
            for (const QString &field : typed)
                typeInto(field.section('=', 0, 0), field.section('=', 1));
            const auto posts = [this] {
                QList<QVariantMap> out;
                for (const RecordedRequest &r : service.requestsTo("hr"))
                    if (r.method == "POST")
                        out.append(r.json());
                return out;
            };
            const qsizetype before = posts().size();
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_VERIFY(answer->has_value());
            QCOMPARE(answer->value().toBool(), true);
            QCOMPARE(posts().size(), before + 1);
            const QVariantMap body = posts().last();
            for (auto it = sent.cbegin(); it != sent.cend(); ++it)
                QCOMPARE(body.value(it.key()).toString(), it.value().toString());
        } else if (sheet == "partQty") {
            tasks.push_back(showAndKeep("PartQtySheet", {{"item", QVariantMap{{"part_name", "Screen"}}}, {"max", 5}}, answer));
            QTRY_VERIFY(item("qtyPlus"));
            QVERIFY(h->clickItem(item("qtyPlus")));
            QVERIFY(h->settle());
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_VERIFY(answer->has_value());
            QCOMPARE(answer->value().toInt(), 2);
        } else if (sheet == "checkout") {
            QVERIFY(clickSales());
            item("posSearchInput")->forceActiveFocus();
            scan("869000000105");
            QTRY_COMPARE(pos()->count(), 1);
            QTest::keyClick(&h->view(), Qt::Key_F9);
            QTRY_VERIFY(item("checkoutComplete"));
            QVERIFY(h->settle());
            const int before = service.count("sales_create");
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_COMPARE(service.count("sales_create"), before + 1);
            QTRY_COMPARE(pos()->count(), 0);
            // The done sheet follows; Escape leaves it.
            QTRY_VERIFY(item("saleDoneSheet"));
            QTest::keyClick(&h->view(), Qt::Key_Escape);
        } else if (sheet == "user") {
            tasks.push_back(showAndKeep("UserFormSheet", {}, answer));
            QTRY_VERIFY(item("userPassword"));
            QVERIFY(h->settle());
            typeInto("userEmail", "nour@demo.test");
            typeInto("userPassword", "secret1");
            typeInto("userName", "Nour");
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_VERIFY(answer->has_value());
            QCOMPARE(answer->value().toBool(), true);
            const QVariantMap sent = service.last("users_save").json();
            QCOMPARE(sent.value("name").toString(), QString("Nour"));
            QCOMPARE(sent.value("email").toString(), QString("nour@demo.test"));
            QCOMPARE(sent.value("password").toString(), QString("secret1"));
        } else if (sheet == "template" || sheet == "templateText") {
            tasks.push_back(showAndKeep("TemplateFormSheet", {}, answer));
            QTRY_VERIFY(item("templateText"));
            QVERIFY(h->settle());
            typeInto("templateText", "Ready");
            const int before = service.count("templates");
            if (sheet == "templateText") {
                // Enter in the several-line text is a new line: nothing is sent, the sheet stays.
                QTest::keyClick(&h->view(), Qt::Key_Return);
                QTRY_COMPARE(item("templateText")->property("text").toString(), QString("Ready\n"));
                fx.roundTrip();
                QCOMPARE(service.count("templates"), before);
                QVERIFY(!answer->has_value());
                QTest::keyClick(&h->view(), Qt::Key_Escape);
            } else {
                typeInto("templateName", "Pick up");
                QTest::keyClick(&h->view(), Qt::Key_Return);
                QTRY_VERIFY(answer->has_value());
                QCOMPARE(answer->value().toBool(), true);
                QCOMPARE(service.count("templates"), before + 1);
                QCOMPARE(service.last("templates").json(),
                         (QVariantMap{{"action", "add"}, {"title", "Pick up"}, {"body", "Ready"}}));
            }
        } else if (sheet == "partForm") {
            // Its main action is Save; "Save and print label" is the second one.
            tasks.push_back(showAndKeep("PartFormSheet", {}, answer));
            QTRY_VERIFY(item("partPrice"));
            QVERIFY(h->settle());
            typeInto("partName", "Glass");
            typeInto("partPrice", "25");
            const int before = service.count("parts_add");
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_VERIFY(answer->has_value());
            QCOMPARE(service.count("parts_add"), before + 1);
            const QVariantMap sent = service.last("parts_add").json();
            QCOMPARE(sent.value("part_name").toString(), QStringLiteral("Glass"));
            QCOMPARE(sent.value("unit_price").toDouble(), 25.0);
            QCOMPARE(answer->value().toMap().value("part_name").toString(), QStringLiteral("Glass"));
        } else {
            tasks.push_back(showAndKeep("ExpenseFormSheet", {}, answer));
            QTRY_VERIFY(item("expenseAmountField"));
            QVERIFY(h->settle());
            typeInto("expenseTitleField", "Tea");
            typeInto("expenseAmountField", "12");
            const int before = service.count("expenses_add");
            QTest::keyClick(&h->view(), Qt::Key_Return);
            QTRY_COMPARE(service.count("expenses_add"), before + 1);
            QTRY_VERIFY(answer->has_value());
            QCOMPARE(answer->value().toBool(), true);
        }
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }

    // Enter (or Down) in the search: a name several products match leads the keys into them
    // and Enter adds the one chosen; a name or code that one matches is added as it is typed;
    // one nothing matches is offered for the inventory.
    void enterInTheSearch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome"); // "choose", "added:<name>", "offer"
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("%s, several, Enter", lang) << lang << "charger" << int(Qt::Key_Return) << "choose";
            QTest::addRow("%s, several, Down", lang) << lang << "charger" << int(Qt::Key_Down) << "choose";
            QTest::addRow("%s, one name", lang) << lang << "car charger" << int(Qt::Key_Return) << "added:Car charger";
            QTest::addRow("%s, a barcode", lang) << lang << "869000000105" << int(Qt::Key_Return)
                                                 << "added:iPhone 11 battery";
            QTest::addRow("%s, nothing", lang) << lang << "zzqq" << int(Qt::Key_Return) << "offer";
        }
    }
    void enterInTheSearch()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        QVERIFY(openShell(language));
        QVERIFY(clickSales());
        QQuickItem *input = item("posSearchInput");
        QTRY_COMPARE(focused(), input);
        typeKeys(typed);
        QTRY_COMPARE(pos()->query(), typed);
        QVERIFY(h->settle());
        QTest::keyClick(&h->view(), Qt::Key(key));

        if (outcome.startsWith("added:")) {
            QTRY_COMPARE(cartNames(), QStringList{outcome.mid(6)});
            QTRY_COMPARE(input->property("text").toString(), QString());
            QCOMPARE(focused(), input);
            return;
        }
        if (outcome == "offer") {
            QTRY_VERIFY(item("confirmDialog"));
            QVERIFY(h->settle());
            // The question opens with its answer holding the keys, ring shown: Enter would add.
            QTRY_VERIFY(within(focused(), item("confirmOk")));
            QVERIFY(keysOnAControlIn("confirmDialog"));
            h->grab("counter_no_product_" + language);
            QTest::keyClick(&h->view(), Qt::Key_Escape);
            QTRY_VERIFY(!item("confirmDialog"));
            QTRY_COMPARE(focused(), input);
            QCOMPARE(pos()->count(), 0);
            return;
        }
        // The four chargers stay shown and the first holds the keys; no question comes.
        QTRY_VERIFY2(!focusedCardName().isEmpty(), qPrintable(focusPath()));
        QCOMPARE(pos()->shown().size(), 4);
        QCOMPARE(focusedCardName(), pos()->shown().first().part->name);
        QCOMPARE(input->property("text").toString(), typed);
        QVERIFY(keysOnAControlIn("posGrid"));
        fx.roundTrip();
        QVERIFY(!item("confirmDialog"));
        QCOMPARE(pos()->count(), 0);

        // The arrow toward the next card (the grid is mirrored in Arabic), then Enter adds it.
        const QString first = focusedCardName();
        QTest::keyClick(&h->view(), language == "ar" ? Qt::Key_Left : Qt::Key_Right);
        QTRY_VERIFY2(!focusedCardName().isEmpty() && focusedCardName() != first, qPrintable(focusPath()));
        const QString chosen = focusedCardName();
        QVERIFY(keysOnAControlIn("posGrid"));
        if (key == Qt::Key_Return)
            h->grab("counter_choice_" + language);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(cartNames(), QStringList{chosen});
        // Escape goes back to the search, which still holds the name; so does Up from the top
        // row.
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_COMPARE(focused(), input);
        QCOMPARE(input->property("text").toString(), typed);
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTRY_COMPARE(focusedCardName(), first);
        QTest::keyClick(&h->view(), Qt::Key_Up);
        QTRY_COMPARE(focused(), input);
    }

    // The label sheet by keys: it opens on Print, Enter prints; a count raised by Tab and
    // Enter, then Print again by Enter from the sheet itself.
    void labelsPrintByKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void labelsPrintByKeys()
    {
        QFETCH(QString, language);
        FakeChannel printer(QString::fromLatin1(Channels::Print), [](const QString &, const QVariant &) { return true; });
        QVERIFY(openShell(language));
        const QVariantMap part{{"part_id", 105}, {"part_name", "iPhone 11 battery"}, {"part_barcode", "869000000105"},
                               {"quantity", 12}, {"unit_price", 28}};
        auto answer = std::make_shared<std::optional<QVariant>>();
        tasks.push_back(showAndKeep("LabelSheet", {{"parts", QVariantList{part}}, {"labelSettings", QVariantMap{}}}, answer));
        QTRY_VERIFY(item("labelPrint"));
        QVERIFY(h->settle());
        QTRY_VERIFY2(within(focused(), item("labelPrint")), qPrintable(focusPath()));
        QVERIFY(keysOnAControlIn("labelSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(printer.methods(), QStringList{"printPdf"});
        QTRY_VERIFY(!item("labelSheet")->property("form").value<QObject *>()->property("busy").toBool());

        QVERIFY(tabTo("labelPlus", "labelSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(item("labelCount")->property("text").toString(), QString("2"));
        // Keys on the sheet itself: Enter is its Print.
        area("labelSheet")->forceActiveFocus();
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(printer.methods(), (QStringList{"printPdf", "printPdf"}));
        QVERIFY(item("labelSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(answer->has_value());
    }

    // A card sale has no amount to type: the checkout opens on "Complete sale", and Enter
    // there completes it.
    void aCardSaleOpensOnComplete()
    {
        QVERIFY(openShell());
        QVERIFY(clickSales());
        QTRY_COMPARE(focused(), item("posSearchInput"));
        scan("869000000105");
        QTRY_COMPARE(pos()->count(), 1);
        pos()->setMethod("card");
        QTest::keyClick(&h->view(), Qt::Key_F9);
        QTRY_VERIFY(item("checkoutComplete"));
        QTRY_VERIFY2(within(focused(), item("checkoutComplete")), qPrintable(focusPath()));
        QVERIFY(keysOnAControlIn("posCheckoutSheet"));
        const int before = service.count("sales_create");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(service.count("sales_create"), before + 1);
        QCOMPARE(service.last("sales_create").json().value("method").toString(), QString("card"));
        QTRY_VERIFY(item("saleDoneSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }

    // An item not in the list, added through its dialog: the keys go back to the search field
    // it was opened from, so the next scan lands in the cart.
    void scanRightAfterTheFreeItemDialog()
    {
        QVERIFY(openShell());
        QVERIFY(clickSales());
        QTRY_COMPARE(focused(), item("posSearchInput"));
        QVERIFY(h->clickItem(item("pillFree")));
        QTRY_VERIFY(item("freeName"));
        QVERIFY(h->settle());
        h->typeText("Case");
        QTest::keyClick(&h->view(), Qt::Key_Tab);
        h->typeText("5");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(pos()->count(), 1);
        QTRY_VERIFY(!item("freeName"));
        QTRY_COMPARE(focused(), item("posSearchInput"));
        scan("869000000105"); // iPhone 11 battery
        QTRY_COMPARE(pos()->count(), 2);
    }

    // A new user with a keyboard and a scanner only: Sales from the sidebar, five scanned
    // parts and a charger chosen by name, the cash counted typed as the checkout opens, a
    // customer, the sale and its printed receipt, then a return of two lines from the sales
    // history, restocked, with its reason. Every sheet opens with a control holding the keys.
    void aSaleAndAReturnWithTheKeysAlone_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void aSaleAndAReturnWithTheKeysAlone()
    {
        QFETCH(QString, language);
        FakeChannel printer(QString::fromLatin1(Channels::Print), [](const QString &, const QVariant &) { return true; });
        Clock::setFixed(DemoRepairs::now()); // "today" of the history is the service's
        QVERIFY(openShell(language));
        for (int i = 0; i < 3 && !within(focused(), item("sidebar")); ++i)
            QTest::keyClick(&h->view(), Qt::Key_F6);
        QTRY_VERIFY(within(focused(), item("sidebar")));
        QVERIFY(tabTo("sideItem:/sales", "sidebar"));
        // Its ring shows on the dark shell behind the sidebar.
        QVERIFY(keysOnAControlIn("sidebar"));
        const auto rings = focused()->findChildren<QQuickItem *>("focusRing", Qt::FindDirectChildrenOnly);
        QVERIFY(!rings.isEmpty());
        const QColor ring = rings.first()->property("border").value<QObject *>()->property("color").value<QColor>();
        QVERIFY2(FocusRing::contrast(ring, AppColors::deep) >= 3.0, qPrintable(ring.name()));
        h->grab("counter_sidebar_" + language);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(item("productCard") && pos());
        QTRY_COMPARE(focused(), item("posSearchInput"));

        const QStringList codes{"869000000105", "869000000110", "869000000114", "869000000118", "869000000120"};
        for (const QString &code : codes)
            scan(code);
        QTRY_COMPARE(pos()->cart()->size(), 5);
        // A charger by name: Down into the four shown, the next one, Enter; F2 and the search
        // is emptied for the next customer.
        typeKeys("charger");
        QTRY_COMPARE(pos()->shown().size(), 4);
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTRY_VERIFY2(!focusedCardName().isEmpty(), qPrintable(focusPath()));
        QTest::keyClick(&h->view(), language == "ar" ? Qt::Key_Left : Qt::Key_Right);
        QTRY_COMPARE(focusedCardName(), pos()->shown().at(1).part->name);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(pos()->cart()->size(), 6);
        QCOMPARE(cartNames().last(), pos()->shown().at(1).part->name);
        QTest::keyClick(&h->view(), Qt::Key_F2);
        QTRY_COMPARE(focused(), item("posSearchInput"));
        QTest::keyClick(&h->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&h->view(), Qt::Key_Backspace);
        QTRY_COMPARE(pos()->query(), QString());

        // The cash counted is typed the moment the checkout opens.
        QTest::keyClick(&h->view(), Qt::Key_F9);
        typeKeys("30");
        QTRY_VERIFY(item("checkoutReceived"));
        QTRY_COMPARE(item("checkoutReceived")->property("text").toString(), QString("30"));
        QVERIFY(h->settle());
        h->grab("counter_checkout_" + language);
        QVERIFY(tabTo("checkoutClient", "posCheckoutSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(item("pickSearch"));
        h->typeText("Sara");
        QTRY_VERIFY(item("pickRow"));
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(!item("customerPickSheet"));
        QTRY_VERIFY(item("checkoutClientName"));
        QVERIFY(item("checkoutClientName")->property("text").toString().startsWith("Sara"));
        QVERIFY(h->settle());
        QTRY_VERIFY2(within(focused(), area("posCheckoutSheet")), qPrintable(focusPath()));
        const int sales = service.count("sales_create");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(service.count("sales_create"), sales + 1);
        QCOMPARE(service.last("sales_create").json().value("items").toList().size(), 6);
        QVERIFY(service.last("sales_create").json().value("client_id").toInt() > 0);
        QTRY_VERIFY(item("saleDoneSheet"));
        QTRY_COMPARE(printer.methods(), QStringList{"printPdf"});
        const QString ref = item("doneRef")->property("text").toString();
        QVERIFY(!ref.isEmpty());
        // It opens on "New sale": Enter, and the search has the keys for the next customer.
        QTRY_VERIFY2(within(focused(), item("doneNew")), qPrintable(focusPath()));
        QVERIFY(keysOnAControlIn("saleDoneSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
        QTRY_COMPARE(focused(), item("posSearchInput"));

        // The history, its newest sale, and the return sheet.
        QVERIFY(tabTo("posHistory", "posPage", true));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(item("salesHistoryPage"));
        QTRY_VERIFY(item("saleTile"));
        QVERIFY(h->settle());
        QVERIFY(tabTo("saleTile", "salesHistoryPage"));
        QVERIFY2(item("saleTile")->property("visible").toBool(), "");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(item("saleReturn"));
        QTRY_VERIFY(item("saleTitle") && item("saleSheet"));
        QVERIFY(h->settle());
        // Loaded, the sale sheet gives its first control the keys.
        QTRY_VERIFY(keysOnAControlIn("saleSheet"));
        QVERIFY(tabTo("saleReturn", "saleSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(item("returnConfirm"));
        QVERIFY(h->settle());
        QTRY_VERIFY(keysOnAControlIn("saleReturnSheet"));

        // "+" on the first line and on the third, a reason, then the whole sheet by Tab twice
        // over: the keys never leave it.
        QVERIFY(tabTo("plus", "saleReturnSheet"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QVERIFY(h->settle());
        // The line is drawn anew with its count; its "+" keeps the keys.
        QTRY_VERIFY2(focusPath().startsWith("plus <"), qPrintable(focusPath()));
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&h->view(), Qt::Key_Tab);
            QVERIFY(h->settle());
        }
        QTRY_VERIFY2(within(focused(), area("saleReturnSheet")), qPrintable(focusPath()));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QVERIFY(h->settle());
        QVERIFY(tabTo("reasonField", "saleReturnSheet"));
        h->typeText("Wrong model");
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(&h->view(), Qt::Key_Tab);
            QVERIFY(h->settle());
            QVERIFY2(within(focused(), area("saleReturnSheet")), qPrintable(QString::number(i) + ": " + focusPath()));
        }
        QVERIFY(tabTo("returnConfirm", "saleReturnSheet"));
        const int returns = service.count("sales_return");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(service.count("sales_return"), returns + 1);
        const QVariantMap sent = service.last("sales_return").json();
        QCOMPARE(sent.value("lines").toMap().size(), 2);
        QCOMPARE(sent.value("reason").toString(), QString("Wrong model"));
        QVERIFY(sent.value("restock").toBool());
        QTRY_VERIFY(!item("saleReturnSheet"));
        QTRY_VERIFY(item("returnCard"));
        // The sale sheet goes with Escape; nothing stays open for the next window.
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
    }

    // Escape leaves a sheet with nothing, whatever has the keys inside it.
    void escapeCancelsTheSheet()
    {
        QVERIFY(openShell());
        auto answer = std::make_shared<std::optional<QVariant>>();
        tasks.push_back(showAndKeep("ExpenseFormSheet", {}, answer));
        QTRY_VERIFY(item("expenseAmountField"));
        typeInto("expenseAmountField", "12");
        const int before = service.count("expenses_add");
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(!answer->value().isValid());
        QCOMPARE(service.count("expenses_add"), before);
    }
};

QTEST_MAIN(TestCounterKeys)
#include "tst_counter_keys.moc"
