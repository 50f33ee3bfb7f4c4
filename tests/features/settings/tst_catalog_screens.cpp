// The device catalogue on screen against the demo service, in English and Arabic: the tree
// (plain, opened and searched), the icon picker, the brand import and the ready-made
// catalogue; a device kind added through the picker and the name dialog, a shared brand
// imported, models ticked and added from the ready-made catalogue, and the new devices in
// the repair form's lookups.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/widgets/motion.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_lookups.h"
#include "features/settings/catalog/catalog_controller.h"
#include "features/settings/catalog/catalog_ready_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/screen_fixture.h"
#include "support/shell_screen.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QtQuickTest/quicktest.h>
#include <QTest>

#include <memory>

using ShownItems::shown;
using ShownItems::shownIn;

namespace {
QVariantMap catalogScreensOwner()
{
    QVariantMap p = ScreenFixture::profile("admin", {{"settings", true}, {"categories", true}, {"repairs_add", true}});
    p.insert("token", "demo-token:1");
    return p;
}

QStringList deviceNames(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &r : rows)
        out.append(r.value<RepairDevice>().name);
    return out;
}
} // namespace

class TestCatalogScreens : public QObject, public ShellScreen
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;

    QList<QQuickItem *> allShown(const QString &name) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *scope) {
            for (QQuickItem *c : scope->childItems()) {
                if (c->objectName() == name && shown(c))
                    out.append(c);
                walk(c);
            }
        };
        walk(h->view().contentItem());
        return out;
    }

    CatalogController *page() const
    {
        QQuickItem *p = item("catalogPage");
        return p ? qobject_cast<CatalogController *>(p->property("controller").value<QObject *>()) : nullptr;
    }

    // The shown row of an entry by its name.
    QQuickItem *rowNamed(const QString &name) const
    {
        for (QQuickItem *label : allShown("catalogRowName"))
            if (label->property("text").toString() == name)
                return label;
        return nullptr;
    }

    void open(QSize size, const QString &language, const QString &route)
    {
        load(size, language);
        AppNav::section(route);
        QTRY_COMPARE(NavState::I().shellCurrent(), route);
    }

    void typeInto(const QString &field)
    {
        QQuickItem *f = item(field);
        QVERIFY(f);
        QMetaObject::invokeMethod(f, "focusInput");
        QTRY_VERIFY(f->property("focused").toBool());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        DemoData::install(service, 20);
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(catalogScreensOwner());
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        close();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    // The tree plain, with a device and a brand open, and searched; English and Arabic.
    void tree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void tree()
    {
        QFETCH(QString, language);
        open({1200, 900}, language, "/settings/catalog");
        QTRY_VERIFY(rowNamed("Phone"));
        CatalogController *c = page();
        QVERIFY(c);
        QCOMPARE(c->rows()->count(), 6); // the device kinds, all closed
        QVERIFY(item("catalogBanner"));
        QVERIFY(item("catalogAddDevice"));

        // A tap opens a device, a tap on a brand opens its models.
        QVERIFY(h->clickItem(rowNamed("Phone")));
        QTRY_VERIFY(rowNamed("Nokia")); // hidden, shown with its pill
        QVERIFY(item("catalogHiddenPill"));
        QVERIFY(h->clickItem(rowNamed("Apple")));
        QTRY_VERIFY(rowNamed("iPhone 13"));
        QVERIFY(c->rows()->keys().contains("ba11")); // the add-model row under Apple's models
        // Right to left mirrors the rows: the chevron stands on the reading side's start.
        QQuickItem *phone = rowNamed("Phone");
        QQuickItem *chevron = shownIn(phone->parentItem()->parentItem()->parentItem(), "catalogChevron");
        QVERIFY(chevron);
        QCOMPARE(chevron->mapToScene({0, 0}).x() < phone->mapToScene({0, 0}).x(), language == "en");
        QVERIFY(h->settle());
        h->grab("catalog-tree-" + language);

        // Searching a model opens its device with everything in it; the rest is hidden.
        typeInto("catalogSearch");
        h->typeText("forerunner");
        QTRY_COMPARE(c->search(), QString("forerunner"));
        QTRY_VERIFY(rowNamed("Forerunner 255"));
        QVERIFY(rowNamed("Garmin"));
        QTRY_VERIFY(!rowNamed("Phone"));
        QCOMPARE(c->shownDevices(), 1);
        QVERIFY(h->settle());
        h->grab("catalog-search-" + language);
        h->typeText("zzz");
        QTRY_VERIFY(item("catalogEmpty"));
    }

    // Rows go above a row the list is still making (a brand and then its device closed), then
    // all of them (a search that finds nothing): no row is left half made, so nothing warns
    // "DelegateModel::cancel: index out range" and the rows come back when the search is
    // cleared. Making rows in the background is held, so the order does not depend on the
    // machine's speed.
    void closingRowsLeavesNoRowHalfMade()
    {
        open({600, 500}, "en", "/settings/catalog");
        QTRY_VERIFY(rowNamed("Phone"));
        CatalogController *c = page();
        QVERIFY(h->clickItem(rowNamed("Phone")));
        QTRY_VERIFY(rowNamed("Apple"));
        const int brands = c->rows()->count();
        QVERIFY(h->clickItem(rowNamed("Apple")));
        QTRY_VERIFY(c->rows()->count() > brands);
        QVERIFY(h->settle());

        QQuickItem *list = item("catalogList");
        QQmlIncubationController held; // makes nothing until told
        h->engine()->setIncubationController(&held);
        // A nudge: a list that makes rows ahead asks for the next ones now.
        list->setProperty("contentY", list->property("contentY").toReal() + 1);
        QVERIFY(QQuickTest::qWaitForPolish(list));
        QVERIFY(h->clickItem(rowNamed("Apple")));
        QTRY_COMPARE(c->rows()->count(), brands);
        QVERIFY(QQuickTest::qWaitForPolish(list));
        QVERIFY(h->clickItem(rowNamed("Phone")));
        QTRY_VERIFY(!rowNamed("Apple"));
        QVERIFY(QQuickTest::qWaitForPolish(list));
        typeInto("catalogSearch");
        h->typeText("zzz");
        QTRY_VERIFY(item("catalogEmpty"));
        QVERIFY(QQuickTest::qWaitForPolish(list));
        held.incubateFor(1000);
        QVERIFY(QQuickTest::qWaitForPolish(list));
        h->engine()->setIncubationController(h->view().incubationController());

        QTest::keyClick(&h->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&h->view(), Qt::Key_Backspace);
        QTRY_VERIFY(rowNamed("Phone"));
        QVERIFY(h->clickItem(rowNamed("Phone")));
        QTRY_VERIFY(rowNamed("Apple"));
    }

    // Add a device kind with the no-icon cell and one with an icon; rename, hide and show;
    // delete an unused entry and read the refusal for a used one; the repair form sees it.
    void editTheTree()
    {
        open({1200, 900}, "en", "/settings/catalog");
        QTRY_VERIFY(rowNamed("Phone"));
        CatalogController *c = page();
        QPointer<RepairLookups> lookups(RepairLookups::I());
        awaitTask(lookups->ensure());

        // The icon picker: the no-icon cell and the shared icons.
        QVERIFY(h->clickItem(item("catalogAddDevice")));
        QTRY_VERIFY(allShown("catalogIcon").size() >= 4);
        QVERIFY(h->settle());
        QVERIFY(item("catalogNoIcon"));
        QVERIFY(h->settle());
        h->grab("catalog-icons-en");
        QVERIFY(h->clickItem(allShown("catalogIcon").at(1)));
        QTRY_VERIFY(item("catalogNameField"));
        QCOMPARE(item("catalogNameTitle")->property("text").toString(), QString("Add device"));
        h->typeText("Camera");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(rowNamed("Camera"));
        QTRY_VERIFY(!item("catalogNameDialog"));
        QTRY_VERIFY(!item("catalogIconPicker"));
        QCOMPARE(service.last("categories_save").json().value("icon").toString(), QString("icons/1.png"));
        QVERIFY(lookups.isNull());

        // Without an icon.
        QVERIFY(h->clickItem(item("catalogAddDevice")));
        QTRY_VERIFY(item("catalogNoIcon"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("catalogNoIcon")));
        QTRY_VERIFY(item("catalogNameField"));
        h->typeText("Speaker");
        QVERIFY(h->clickItem(item("catalogNameSave")));
        QTRY_VERIFY(rowNamed("Speaker"));
        QVERIFY(!service.last("categories_save").json().contains("icon"));

        // Hide "Camera" from its menu; the repair form's fresh lookups leave it out.
        const qint64 camera = c->rows()->catalogue()->devices.at(c->rows()->catalogue()->devices.size() - 2).id;
        c->choose("device", camera, camera, 0, "toggle");
        QTRY_COMPARE(service.last("categories_toggle").json().value("status").toString(), QString("draft"));
        QTRY_VERIFY(c->item("device", camera)->status == "draft");
        const QStringList form = deviceNames(qmlRows(awaitTask(RepairLookups::I()->ensure()).devices));
        QVERIFY(form.contains("Speaker"));
        QVERIFY(!form.contains("Camera"));

        // The menu of a used entry offers delete; the service refuses it.
        QTRY_VERIFY(!item("sheetBarrier") && !item("dialogBarrier")); // the closed sheets have faded out
        QVERIFY(h->clickItem(rowNamed("Phone")));
        QTRY_VERIFY(rowNamed("Apple"));
        QQuickItem *menuButton = shownIn(rowNamed("Phone")->parentItem()->parentItem()->parentItem(), "catalogRowMenuButton");
        QVERIFY(h->clickItem(menuButton));
        QTRY_VERIFY(item("catalogMenu_delete"));
        QVERIFY(item("catalogMenu_add_brand"));
        QVERIFY(h->settle());
        h->grab("catalog-menu-en");
        QVERIFY(h->clickItem(item("catalogMenu_delete")));
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_COMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), QString("It is used in repairs, so it cannot be deleted. You can hide it instead"));
        QVERIFY(rowNamed("Phone"));
        QTRY_VERIFY(!item("confirmDialog"));

        // An unused one goes.
        c->choose("device", camera + 1, camera + 1, 0, "delete");
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_COMPARE(Toast::I().message(), QString("Deleted"));
        QTRY_VERIFY(!c->item("device", camera + 1));
    }

    // The icon sheet and a row's menu in Arabic.
    void sheetsInArabic()
    {
        open({1200, 900}, "ar", "/settings/catalog");
        QTRY_VERIFY(rowNamed("Phone"));
        QVERIFY(h->clickItem(item("catalogAddDevice")));
        QTRY_VERIFY(allShown("catalogIcon").size() >= 4);
        QVERIFY(item("catalogNoIcon"));
        QVERIFY(h->settle());
        h->grab("catalog-icons-ar");
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!item("catalogIconPicker"));
        QTRY_VERIFY(!item("sheetBarrier") && !item("dialogBarrier"));
        QQuickItem *menuButton = shownIn(rowNamed("Phone")->parentItem()->parentItem()->parentItem(), "catalogRowMenuButton");
        QVERIFY(h->clickItem(menuButton));
        QTRY_VERIFY(item("catalogMenu_delete"));
        QVERIFY(h->settle());
        h->grab("catalog-menu-ar");
    }

    // Importing a shared brand into a device kind.
    void importBrand_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void importBrand()
    {
        QFETCH(QString, language);
        open({1200, 900}, language, "/settings/catalog");
        QTRY_VERIFY(rowNamed("Laptop"));
        QVERIFY(h->clickItem(rowNamed("Laptop")));
        QTRY_VERIFY(item("catalogImport"));
        QVERIFY(h->clickItem(item("catalogImport")));
        QTRY_VERIFY(allShown("catalogImportRow").size() >= 5);
        QCOMPARE(service.last("catalog_shared").query.value("q").toString(), QString());
        typeInto("catalogImportSearch");
        h->typeText("len");
        QTRY_COMPARE(allShown("catalogImportRow").size(), 1);
        QVERIFY(h->settle());
        h->grab("catalog-import-" + language);
        QVERIFY(h->clickItem(item("catalogImportButton")));
        QTRY_VERIFY(!item("catalogImportSheet"));
        QTRY_COMPARE(Toast::I().kind(), QString("success"));
        // Lenovo of the laptops now holds the shared models.
        CatalogController *c = page();
        const auto modelsOf = [c](qint64 brand) {
            for (const CatalogTree::Device &d : c->rows()->catalogue() ? c->rows()->catalogue()->devices : QList<CatalogTree::Device>())
                for (const CatalogTree::Brand &b : d.brands)
                    if (b.id == brand)
                        return b.models.size();
            return qsizetype(-1);
        };
        QTRY_COMPARE(modelsOf(31), qsizetype(3));
        QVERIFY(h->clickItem(rowNamed("Lenovo")));
        QTRY_VERIFY(rowNamed("ThinkPad T14"));
    }

    // The ready-made catalogue from the banner: types saved, models ticked and added; the
    // catalogue reloads when it closes and the repair form finds the new devices.
    void readyCatalogue_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void readyCatalogue()
    {
        QFETCH(QString, language);
        open({1200, 1100}, language, "/settings/catalog");
        QTRY_VERIFY(item("catalogBanner"));
        QVERIFY(h->clickItem(item("catalogBanner")));
        QTRY_COMPARE(NavState::I().shellCurrent(), CatalogController::readyRoute());
        QTRY_VERIFY(item("catalogReadyStep2"));
        QQuickItem *readyPage = item("catalogReadyPage");
        auto *c = qobject_cast<CatalogReadyController *>(readyPage->property("controller").value<QObject *>());
        QVERIFY(c);
        QTRY_VERIFY(!c->loading());

        // Step 1: the save button waits for a change.
        QCOMPARE(item("catalogReadySaveTypes")->property("disabled").toBool(), true);
        QVERIFY(h->clickItem(item("catalogReadyType_computers")));
        QTRY_COMPARE(item("catalogReadySaveTypes")->property("disabled").toBool(), false);
        QVERIFY(h->clickItem(item("catalogReadySaveTypes")));
        QTRY_COMPARE(c->savedTypes(), QStringList{"computers"});
        QTRY_COMPARE(c->current(), QString("computers"));

        // Step 2: the laptop brands; "All" of Dell and the brand-only "Custom build".
        QTRY_VERIFY(item("catalogReadyBrand"));
        QQuickItem *all = item("catalogReadyAll");
        QVERIFY(all);
        QVERIFY(h->clickItem(all));
        QTRY_COMPARE(c->pickedCount(), 2);
        QTRY_VERIFY(item("catalogReadyChip"));
        QVERIFY(h->clickItem(item("catalogReadyBrandPick")));
        QTRY_COMPARE(c->pickedCount(), 3);
        QTRY_VERIFY(item("catalogReadyBar"));
        QVERIFY(h->settle());
        h->grab("catalog-ready-" + language);

        QVERIFY(h->clickItem(item("catalogReadyImport")));
        QTRY_COMPARE(Toast::I().kind(), QString("success"));
        QTRY_COMPARE(c->pickedCount(), 0);
        QTRY_VERIFY(!item("catalogReadyBar"));

        // Back to the catalogue: it reloads and shows the new kind.
        const int loads = service.count("categories_list");
        QVERIFY(h->clickItem(item("pageBack")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/settings/catalog"));
        QTRY_VERIFY(service.count("categories_list") > loads);
        QTRY_VERIFY(rowNamed("Desktop"));
        const QStringList form = deviceNames(qmlRows(awaitTask(RepairLookups::I()->ensure(true)).devices));
        QVERIFY(form.contains("Desktop"));
    }
};

QTEST_MAIN(TestCatalogScreens)
#include "tst_catalog_screens.moc"
