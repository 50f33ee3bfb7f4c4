// The shell with the keyboard alone, in the whole program: a page opened takes the keys so
// that Tab starts in it, F6 moves between the header, the sidebar and the page, the focused
// item is always in view, a tap on empty space leaves the keys with the page, search fields
// walk their results with Up and Down, and the header's icon buttons name themselves.
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/sheet_host.h"
#include "domain/repairs/repair_lookups.h"
#include "features/debts/debts_controller.h"
#include "features/guide/guide_rules.h"
#include "features/invoices/invoice_record.h"
#include "features/links/links_controller.h"
#include "features/sales/customer_pick.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"

#include <QHash>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

using ShownItems::shownIn;
using ShownItems::within;

namespace {

QCoro::Task<void> shellKeysShowAndKeep(QString sheet, QVariantMap args, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await SheetHost::I().showSheet(std::move(sheet), std::move(args));
}

QCoro::Task<void> pickAndKeep(QVariantList options, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await showSearchPicker(std::move(options), QStringLiteral("Pick"));
}

// The nearest ancestor (or the item) whose name starts with `prefix`; "" when none.
QString nameAbove(const QQuickItem *item, const QString &prefix)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->objectName().startsWith(prefix))
            return i->objectName();
    }
    return {};
}

} // namespace

class TestShellKeys : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    std::unique_ptr<QmlHarness> h;
    std::vector<QCoro::Task<void>> tasks;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    QQuickItem *focused() { return h->view().activeFocusItem(); }
    // Something inside `scope` that Tab can land on (shown and enabled): the page has its content.
    static bool hasTabStop(const QQuickItem *scope)
    {
        if (!scope || !scope->isVisible() || !scope->isEnabled())
            return false;
        if (scope->activeFocusOnTab())
            return true;
        const QList<QQuickItem *> children = scope->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *c) { return hasTabStop(c); });
    }
    bool focusIn(const QString &name)
    {
        QQuickItem *scope = item(name);
        return scope && within(focused(), scope);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&h->view(), Qt::Key(k), m); }

    bool openShell(QSize size = {1300, 860})
    {
        h = ScreenFixture::openShell("owner@demo.test", "en", size, true);
        return h && QTest::qWaitFor([this] { return item("sideItem:/customers") != nullptr; }, 10000);
    }
    // A section by a click on its sidebar entry, once its page is built and settled.
    bool clickSection(const QString &path)
    {
        if (!h->clickItem(item("sideItem:" + path)))
            return false;
        return QTest::qWaitFor([this, path] { return item("route:" + path) != nullptr; }, 10000) && h->settle();
    }

    // The part of `it` one can see: its box cut by every clipping ancestor and the window.
    QRectF shownRect(const QQuickItem *it) const
    {
        QRectF box = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        for (const QQuickItem *p = it->parentItem(); p; p = p->parentItem()) {
            if (p->clip())
                box &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        }
        return box & QRectF(0, 0, h->view().width(), h->view().height());
    }
    // The focused item is whole on screen.
    bool focusWholeInView(QString *why)
    {
        const QQuickItem *f = focused();
        if (!f)
            return *why = QStringLiteral("no focus"), false;
        const QRectF full = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        const QRectF seen = shownRect(f);
        *why = QStringLiteral("%1 (%2) at %3,%4 %5x%6 shows %7x%8")
                   .arg(f->objectName(), nameAbove(f, QString()))
                   .arg(full.x()).arg(full.y()).arg(full.width()).arg(full.height())
                   .arg(seen.width()).arg(seen.height());
        return seen.width() >= full.width() - 1 && seen.height() >= full.height() - 1;
    }

private slots:
    void initTestCase() { QVERIFY(fx.startDemo(20)); }

    void init()
    {
        ScreenFixture::resetShell();
        // Site icons of links come from no address here.
        AppConfig::setFaviconService(QString());
        Motion::I().setEnabled(false);
    }

    void cleanup()
    {
        ScreenFixture::closeShell(h);
        AppConfig::resetFaviconService();
        ScreenFixture::finish(tasks);
        Motion::I().setEnabled(false);
    }

    // The first Tab after a page opens lands in it, not in the header or the sidebar.
    void firstTabLandsInThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("customers") << "/customers";
        QTest::newRow("repairs") << "/repairs";
        QTest::newRow("expenses") << "/expenses";
        QTest::newRow("debts") << "/debts";
        QTest::newRow("sales") << "/sales";
    }
    void firstTabLandsInThePage()
    {
        QFETCH(QString, path);
        QVERIFY(openShell());
        QVERIFY(clickSection(path));
        QTRY_VERIFY2(focusIn("route:" + path), qPrintable(nameAbove(focused(), QString())));
        // Once its rows are in (a page still loading has nothing to take the keys).
        QTRY_VERIFY(hasTabStop(item("route:" + path)));
        key(Qt::Key_Tab);
        QTRY_VERIFY2(focusIn("route:" + path), qPrintable(nameAbove(focused(), QString())));
    }

    // F6 goes header, sidebar, page, and Shift+F6 the other way, from wherever the keys are.
    void f6CyclesTheRegions()
    {
        QVERIFY(openShell());
        QVERIFY(clickSection("/customers"));
        QTRY_VERIFY(focusIn("route:/customers"));
        const QStringList forward{"wideHeader", "sidebar", "route:/customers", "wideHeader"};
        for (const QString &region : forward) {
            key(Qt::Key_F6);
            QTRY_VERIFY2(focusIn(region), qPrintable(region + " / " + nameAbove(focused(), QString())));
        }
        const QStringList backward{"route:/customers", "sidebar", "wideHeader", "route:/customers"};
        for (const QString &region : backward) {
            key(Qt::Key_F6, Qt::ShiftModifier);
            QTRY_VERIFY2(focusIn(region), qPrintable(region + " / " + nameAbove(focused(), QString())));
        }
    }

    // In a 900 px window every Tab stop is scrolled whole into view: down the customer rows,
    // and back through the sidebar's entries under the support card.
    void theFocusedItemIsAlwaysInView()
    {
        QVERIFY(openShell({1300, 900}));
        QVERIFY(clickSection("/customers"));
        QTRY_VERIFY(item("customerTile") || item("pagedRows"));
        QQuickItem *rows = item("pagedRows");
        QVERIFY(rows);
        QTRY_VERIFY(rows->property("count").toInt() >= 14);
        QString why;
        for (int i = 0; i < 16; ++i) {
            key(Qt::Key_Tab);
            QVERIFY(h->settle());
            QVERIFY2(focusWholeInView(&why), qPrintable(QString::number(i) + ": " + why));
        }
        QVERIFY2(rows->property("contentY").toDouble() > 0, "the list did not follow the focus");

        QVERIFY(clickSection("/debts"));
        QSet<QString> entries;
        for (int i = 0; i < 20; ++i) {
            key(Qt::Key_Backtab);
            QVERIFY(h->settle());
            QVERIFY2(focusWholeInView(&why), qPrintable(QString::number(i) + ": " + why));
            entries.insert(nameAbove(focused(), "sideItem:"));
        }
        QVERIFY(entries.contains("sideItem:/settings"));
        QVERIFY(entries.contains("sideItem:/referral"));
    }

    // A tap on empty space leaves the keys with the page: its scan field keeps them, or the page
    // takes them from a field it does not name, so F-keys and scans still arrive.
    void aTapOnEmptySpaceKeepsTheKeysInThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("keeper"); // the item that has them after the tap
        QTest::newRow("sales") << "/sales" << "posSearchInput";
        QTest::newRow("customers") << "/customers" << "route:/customers";
    }
    void aTapOnEmptySpaceKeepsTheKeysInThePage()
    {
        QFETCH(QString, path);
        QFETCH(QString, keeper);
        QVERIFY(openShell());
        QVERIFY(clickSection(path));
        QTRY_VERIFY(focusIn("route:" + path));
        // The header's empty middle.
        QQuickItem *header = item("wideHeader");
        QVERIFY(header);
        QTest::mouseClick(&h->view(), Qt::LeftButton, {},
                          header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint());
        QTRY_VERIFY2(focusIn(keeper), qPrintable(nameAbove(focused(), QString())));
        if (path == "/sales") {
            key(Qt::Key_F2);
            QTRY_COMPARE(focused(), item("posSearchInput"));
        } else {
            QVERIFY(focused() != item("morveltaApp"));
        }
    }

    // Back from a full-window page the keys return to the section page.
    void theShellTakesTheKeysBackFromAFullPage()
    {
        QVERIFY(openShell());
        QVERIFY(clickSection("/customers"));
        QTRY_VERIFY(focusIn("route:/customers"));
        tasks.push_back([]() -> QCoro::Task<void> { co_await AppNav::full("/scan"); }());
        QTRY_VERIFY(item("route:/scan"));
        QVERIFY(h->settle());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!item("route:/scan"));
        QTRY_VERIFY2(focusIn("route:/customers"), qPrintable(nameAbove(focused(), QString())));
        key(Qt::Key_Tab);
        QTRY_VERIFY2(focusIn("route:/customers"), qPrintable(nameAbove(focused(), QString())));
    }

    // Type, Down, Down, Enter: the second result is picked, wherever a search lists results.
    void arrowKeysPickASearchResult_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("repair form customer") << "client";
        QTest::newRow("search picker") << "picker";
        QTest::newRow("repair form list") << "list";
        QTest::newRow("customers page") << "customers";
        QTest::newRow("sale customer") << "sale";
        QTest::newRow("debts page") << "debts";
        QTest::newRow("invoices page") << "invoices";
        QTest::newRow("links page") << "links";
        QTest::newRow("fault guide") << "guide";
    }
    void arrowKeysPickASearchResult()
    {
        QFETCH(QString, place);
        QVERIFY(openShell({1300, 1400})); // every sidebar entry in view
        auto answer = std::make_shared<std::optional<QVariant>>();
        FakeChannel launcher(QString::fromLatin1(Channels::UrlLauncher), [](const QString &, const QVariant &) { return true; });
        // The pages whose results are not a paged list: the section, and the rows' view.
        const QHash<QString, QString> rowViews{{"debts", "debtRows"}, {"invoices", "invoiceRows"}, {"links", "linkRows"}, {"guide", "guideRows"}};
        const QString rowsName = rowViews.value(place);
        QString field;
        if (!rowsName.isEmpty()) {
            QVERIFY(clickSection("/" + place));
            field = place + "Search";
        } else if (place == "client") {
            tasks.push_back([]() -> QCoro::Task<void> { co_await AppNav::full("/repairs/add"); }());
            field = "clientSearchField";
        } else if (place == "picker") {
            QVariantList options;
            for (const char *name : {"Oman", "Spain", "Qatar", "Sweden", "Syria"})
                options.append(PickerItem{QString::fromLatin1(name), QString::fromLatin1(name), {}, {}, {}}.toMap());
            tasks.push_back(pickAndKeep(options, answer));
            field = "pickerSearch";
        } else if (place == "customers") {
            QVERIFY(clickSection("/customers"));
            field = "customersSearch";
        } else if (place == "sale") {
            tasks.push_back(shellKeysShowAndKeep("CustomerPickSheet", {}, answer));
            field = "pickSearch";
        } else {
            QVariantList rows;
            for (const char *name : {"Samsung", "Sony", "Asus", "Lenovo", "Xiaomi"})
                rows.append(QVariantMap{{"id", QString::fromLatin1(name).toLower()}, {"name", QString::fromLatin1(name)}});
            tasks.push_back(shellKeysShowAndKeep("RepairFormSearchList", {{"title", "Brand"}, {"rows", rows}}, answer));
            field = "searchListField";
        }
        QTRY_VERIFY(item(field));
        QVERIFY(h->settle());
        auto *editor = item(field)->property("editor").value<QQuickItem *>();
        QVERIFY(editor);
        editor->forceActiveFocus();
        // "s" leaves Spain, Sweden, Syria in the picker and Samsung, Sony, Asus in the list.
        h->typeText(place == "sale" ? "ma" : place == "client" || place == "customers" || !rowsName.isEmpty() ? "a" : "s");

        // The second result as the screen shows it.
        QVariant second;
        // What Enter on a row of those pages opens: the customer's account, the invoice, the link.
        const auto opened = [place](const QQuickItem *row) -> QVariant {
            if (place == "debts")
                return QVariant(row->property("row").value<DebtRow>().client);
            if (place == "invoices")
                return row->property("modelData").value<InvoiceHit>().id;
            if (place == "guide")
                return QVariant(row->property("fault").value<GuideFaultItem>().id);
            return row->property("tile").value<LinkTileView>().link.url;
        };
        const auto rowAt = [this, &rowsName](int index) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(item(rowsName), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
            return row;
        };
        if (!rowsName.isEmpty()) {
            QTRY_VERIFY(item(rowsName) && item(rowsName)->property("count").toInt() >= 2 && rowAt(1));
            QVERIFY(h->settle());
            second = opened(rowAt(1));
        } else if (place == "client") {
            QTRY_VERIFY(item("clientResult_1"));
            second = item("clientResult_1")->property("client").value<IntakeClient>().name;
        } else if (place == "sale") {
            QTRY_VERIFY(item("pickRows") && item("pickRows")->property("count").toInt() >= 2);
            QVERIFY(h->settle());
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(item("pickRows"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 1));
            QVERIFY(row);
            second = row->property("modelData").value<SaleClient>().name;
        } else if (place == "customers") {
            QObject *ctl = item("customersList")->property("controller").value<QObject *>();
            QTRY_VERIFY(ctl->property("search").toString() == "a" && !ctl->property("loading").toBool()
                        && ctl->property("count").toInt() >= 2);
            QVERIFY(h->settle());
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(item("pagedRows"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 1));
            QVERIFY(row);
            second = row->property("rowId");
        } else {
            QTRY_VERIFY(item(place == "picker" ? "pickerOption_1" : "searchListRow_1"));
            second = QString::fromLatin1(place == "picker" ? "Sweden" : "Sony");
        }
        QVERIFY(second.isValid());
        QVERIFY(h->settle());

        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QVERIFY(item("resultRing"));
        QCOMPARE(focused(), editor); // the field keeps the keys
        if (place == "customers") {
            // The row highlighted is the second one (rows may have been refreshed meanwhile).
            QQuickItem *rows = item("pagedRows");
            QCOMPARE(rows->property("currentIndex").toInt(), 1);
            second = rows->property("currentItem").value<QQuickItem *>()->property("rowId");
        } else if (!rowsName.isEmpty()) {
            QCOMPARE(item(rowsName)->property("currentIndex").toInt(), 1);
            second = opened(rowAt(1));
        }
        key(Qt::Key_Return);

        if (place == "client") {
            QObject *form = item("clientStep")->property("c").value<QObject *>();
            QVERIFY(form);
            QTRY_VERIFY(form->property("client").canConvert<IntakeClient>());
            QCOMPARE(QVariant(form->property("client").value<IntakeClient>().name), second);
        } else if (place == "customers" || place == "debts") {
            QTRY_VERIFY(item(place == "debts" ? "route:/debts/account" : "route:/customers/detail"));
            QCOMPARE(NavState::I().stack(NavState::Stack::Shell).last().args.toLongLong(), second.toLongLong());
        } else if (place == "invoices") {
            QTRY_VERIFY(item("route:/invoices/view"));
            QCOMPARE(NavState::I().stack(NavState::Stack::Shell).last().args.toMap().value("id").toLongLong(),
                     second.toLongLong());
        } else if (place == "guide") {
            QTRY_VERIFY(item("guideFaultSheet"));
            QCOMPARE(item("guideFaultSheet")->property("faultId").toLongLong(), second.toLongLong());
        } else if (place == "links") {
            QTRY_COMPARE(launcher.methods().count("launch"), 1);
            QCOMPARE(launcher.calls.last().args.toMap().value("url"), second);
            QVERIFY(!second.toString().isEmpty());
        } else {
            QTRY_VERIFY(answer->has_value());
            const QVariant value = answer->value();
            QCOMPARE(place == "picker" ? value.toString()
                     : place == "sale"  ? value.value<SaleClient>().name
                                        : value.toMap().value("name").toString(),
                     second.toString());
            QVERIFY(!second.toString().isEmpty());
        }
    }

    // Every icon button of the header names itself; the avatar's name stays off its own menu.
    void theHeaderButtonsHaveTooltips_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("bell") << "bellButton";
        QTest::newRow("language") << "languagePill";
        QTest::newRow("appearance") << "appearanceButton";
        QTest::newRow("user") << "userMenuButton";
    }
    void theHeaderButtonsHaveTooltips()
    {
        QFETCH(QString, control);
        QVERIFY(openShell());
        QQuickItem *button = item(control);
        QVERIFY(button);
        const auto tips = button->findChildren<QObject *>("kitToolTip");
        QCOMPARE(tips.size(), 1);
        QVERIFY(!tips.first()->property("text").toString().isEmpty());
    }

    void theAvatarTooltipLeavesItsMenuAlone()
    {
        QVERIFY(openShell());
        QQuickItem *button = item("userMenuButton");
        QVERIFY(button);
        QObject *tip = button->findChild<QObject *>("kitToolTip");
        QVERIFY(tip);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(&h->view(), centre);
        QTRY_VERIFY(tip->property("shown").toBool());
        QTest::mouseClick(&h->view(), Qt::LeftButton, {}, centre);
        QObject *popup = item("userMenu")->findChild<QObject *>("userMenuPopup");
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QVERIFY(!tip->property("shown").toBool());
        QVERIFY(!tip->property("visible").toBool());
    }
};

QTEST_MAIN(TestShellKeys)
#include "tst_shell_keys.moc"
