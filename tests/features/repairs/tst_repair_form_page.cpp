// The repair form screen in the whole program against the demo service, driven with keys
// and clicks: the client step's search and new customer, the device step's grid and chips,
// the step indicator, Escape and the back button through the steps and the leave rule, the
// draft bar after reopening and "Start over", a saved ticket landing on its detail, and the
// edit's leave dialog once something changed. Screenshots in English and Arabic go to the test output.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/repairs/intake/repair_form_controller.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace ShownItems;

class TestRepairFormPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    std::unique_ptr<QmlHarness> h;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    QQuickItem *focused() const { return h->view().activeFocusItem(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&h->view(), k, m); }
    RepairFormController *form() const
    {
        QQuickItem *page = item("repairFormPage");
        return page ? page->findChild<RepairFormController *>("repairFormController") : nullptr;
    }

    void openShell(const QString &language, QSize size = {1100, 900})
    {
        h = ScreenFixture::openShell("owner@demo.test", language, size, true);
        QVERIFY(h);
    }

    void openForm(const QString &path = "/repairs/add", const QVariant &args = {})
    {
        runDetached(AppNav::full(path, args));
        QTRY_VERIFY(form() && form()->ready());
        QVERIFY(h->settle());
    }

    // Tab (or Shift+Tab) lands in each named item in turn.
    void walkFocus(const QStringList &names, bool forward)
    {
        for (const QString &name : names) {
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QQuickItem *target = item(name);
            QVERIFY2(target, qPrintable(name));
            QTRY_VERIFY2(within(focused(), target),
                         qPrintable(QString("%1 expected, focus on %2").arg(name, focused() ? focused()->objectName() : "nothing")));
        }
    }

    QString shot(const QString &name)
    {
        [&] { QVERIFY(h->settle()); }();
        return h->grab(name + "_" + AppTranslations::I().language());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(60));
    }

    void init()
    {
        ScreenFixture::resetShell();
    }

    void cleanup()
    {
        h.reset();
        awaitTask(AppStorage::removeDraft(RepairFormController::draftName()));
        ScreenFixture::closeShell(h);
    }

    void intakeWithKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void intakeWithKeys()
    {
        QFETCH(QString, language);
        openShell(language);
        openForm();
        RepairFormController *c = form();
        QCOMPARE(c->step(), 0);

        // The search field has the focus: typing searches, the results and the add card show.
        QTRY_VERIFY(within(focused(), item("clientSearchField")));
        h->typeText("Omar");
        QTRY_VERIFY(item("clientResult_0"));
        QTRY_VERIFY(item("addAsNew"));
        shot("repair_form_client_search");

        // Tab reaches the first result; Enter picks it.
        walkFocus({"clientResult_0"}, true);
        key(Qt::Key_Return);
        QTRY_VERIFY(c->client().has_value());
        QTRY_VERIFY(item("pickedClient"));

        // Enter on the page goes on; the device step shows the grid.
        h->view().contentItem()->forceActiveFocus();
        item("repairFormPage")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(c->step(), 1);
        QTRY_VERIFY(item("deviceTile_4"));
        // Enter without a device: the messages show, the step stays.
        key(Qt::Key_Return);
        QCOMPARE(c->step(), 1);
        QCOMPARE(c->errors().keys(), (QStringList{"brand", "device"}));
        // Tab to the watch tile, Enter picks it: its one brand follows.
        shownIn(item("deviceTile_1"), "tilePress")->forceActiveFocus();
        for (const char *name : {"deviceTile_2", "deviceTile_3", "deviceTile_4"})
            walkFocus({name}, true);
        key(Qt::Key_Return);
        QTRY_VERIFY(c->brand().has_value());
        QCOMPARE(c->brand()->name, QString("Garmin"));
        QTRY_VERIFY(item("chip_m_id_4101"));
        // A phone: four brands, Apple's 18 models behind "+n more".
        QVERIFY(h->clickItem(item("deviceTile_1")));
        QTRY_VERIFY(item("chip_b_id_11"));
        QVERIFY(!c->brand());
        QVERIFY(h->clickItem(item("chip_b_id_11")));
        QTRY_VERIFY(item("chipMore_m_id"));
        shot("repair_form_device");

        // Escape goes one step back, then leaves the form and keeps a draft.
        key(Qt::Key_Escape);
        QTRY_COMPARE(c->step(), 0);
        QPointer<RepairFormController> gone = c;
        key(Qt::Key_Escape);
        QTRY_VERIFY(gone.isNull());
        QTRY_VERIFY(!item("repairFormPage"));
        QVERIFY(AppStorage::draft(RepairFormController::draftName()).has_value());

        // Reopened: the draft is back with its bar; "Start over" empties the form.
        openForm();
        c = form();
        QVERIFY(c->draftRestored());
        QCOMPARE(c->brand()->id, qint64(11));
        QTRY_VERIFY(item("draftBar"));
        shot("repair_form_draft_bar");
        QVERIFY(h->clickItem(item("draftDiscard")));
        QTRY_VERIFY(!item("draftBar"));
        QVERIFY(!c->client() && !c->device());
        QTRY_VERIFY(!AppStorage::draft(RepairFormController::draftName()).has_value());

        // A new customer typed with keys: Tab order name -> phone -> address.
        QVERIFY(h->clickItem(item("switchNew")));
        QTRY_VERIFY(item("clientNameField"));
        QVERIFY(h->clickItem(shownIn(item("clientNameField"), "fieldInput")));
        key(Qt::Key_Return); // Enter with nothing typed: on to the phone field
        walkFocus({"clientAddressField"}, true);
        walkFocus({"clientPhoneField", "clientNameField"}, false);
        h->typeText("Nour Saleh");
        key(Qt::Key_Tab);
        h->typeText("+1 555 2020");
        key(Qt::Key_Tab);
        key(Qt::Key_Return); // Enter in the last field: next step
        QTRY_COMPARE(c->step(), 1);
        QCOMPARE(c->text("clientName"), QString("Nour Saleh"));
        QCOMPARE(c->text("clientPhone"), QString("+1 555 2020"));
        c->goTo(0);
        QTRY_VERIFY(item("clientPhoneField"));
        shot("repair_form_client_new");
    }

    // A customer picked from the search with the arrows and Enter: the search field goes away,
    // the keys stay on the page, and the next Enter goes on to the device step.
    void pickedWithTheArrowsEnterGoesOn_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("still") << false;
        QTest::newRow("animated") << true;
    }
    void pickedWithTheArrowsEnterGoesOn()
    {
        QFETCH(bool, motion);
        Motion::I().setEnabled(motion);
        openShell("en");
        openForm();
        RepairFormController *c = form();
        QTRY_VERIFY(within(focused(), item("clientSearchField")));
        h->typeText("Karim");
        QTRY_VERIFY(item("clientResult_0"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(c->client().has_value());
        QTRY_VERIFY(item("pickedClient"));
        QTRY_VERIFY2(focused() && focused()->isVisible(),
                     qPrintable(QString("focus on %1").arg(focused() ? focused()->objectName() + " " + focused()->metaObject()->className() : "nothing")));
        key(Qt::Key_Return);
        QTRY_COMPARE(c->step(), 1);

        // Left, and opened again from its draft with the customer picked: Enter goes on too.
        QPointer<RepairFormController> gone = c;
        key(Qt::Key_Escape);
        QTRY_COMPARE(c->step(), 0);
        key(Qt::Key_Escape);
        QTRY_VERIFY(gone.isNull());
        QTRY_VERIFY(item("dashAddRepair"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("dashAddRepair")));
        QTRY_VERIFY((c = form()) && c->ready());
        QVERIFY(h->settle());
        QVERIFY(c->draftRestored() && c->client().has_value());
        QTRY_VERIFY(item("pickedClient"));
        QVERIFY2(focused() && focused()->isVisible(),
                     qPrintable(QString("focus on %1").arg(focused() ? focused()->objectName() + " " + focused()->metaObject()->className() : "nothing")));
        key(Qt::Key_Return);
        QTRY_COMPARE(c->step(), 1);
    }

    void saveLandsOnTheNewTicket()
    {
        openShell("en");
        openForm();
        RepairFormController *c = form();
        c->onClientQuery("Omar");
        QTRY_VERIFY(item("clientResult_0"));
        QVERIFY(h->clickItem(item("clientResult_0")));
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_VERIFY(item("deviceTile_4"));
        QVERIFY(h->clickItem(item("deviceTile_4")));
        QTRY_VERIFY(c->brand().has_value());
        for (int i = 0; i < 2; ++i)
            QVERIFY(h->clickItem(item("formNext")));
        QTRY_COMPARE(c->step(), 3);
        QVERIFY(h->clickItem(item("formNext"))); // save
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        QTRY_VERIFY(!item("repairFormPage"));
        QVERIFY(!AppStorage::draft(RepairFormController::draftName()).has_value());
        const QVariantMap body = service.last("repairs_add").json();
        QCOMPARE(body.value("device").toInt(), 4);
        QCOMPARE(body.value("brand").toInt(), 41);
    }

    // Scrolled to the end of one step, the next one shows from its top, whichever way it
    // is reached.
    void everyStepOpensAtItsTop()
    {
        openShell("en", {900, 560});
        openForm();
        RepairFormController *c = form();
        c->onClientQuery("Omar");
        QTRY_VERIFY(item("clientResult_0"));
        QVERIFY(h->clickItem(item("clientResult_0")));
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_VERIFY(item("deviceTile_4"));
        QVERIFY(h->clickItem(item("deviceTile_4")));
        QTRY_VERIFY(c->brand().has_value());

        // Next, Escape (a step back), or the step indicator (scrolled away: its goTo).
        struct Move { int from; const char *how; int to; };
        const Move moves[] = {{1, "next", 2}, {2, "next", 3}, {3, "escape", 2}, {2, "indicator", 3},
                              {3, "indicator", 0}};
        for (const Move &m : moves) {
            const QByteArray what = QByteArray::number(m.from) + " -> " + QByteArray::number(m.to);
            QTRY_COMPARE(c->step(), m.from);
            QVERIFY(h->settle());
            QQuickItem *flick = item("pageFlick");
            QVERIFY(flick);
            const double top = flick->property("originY").toDouble();
            const double end = top + flick->property("contentHeight").toDouble() - flick->height();
            QVERIFY2(end > top + 40, what.constData()); // the step is taller than the window
            flick->setProperty("contentY", end);
            if (qstrcmp(m.how, "next") == 0)
                QVERIFY(h->clickItem(item("formNext")));
            else if (qstrcmp(m.how, "escape") == 0)
                key(Qt::Key_Escape);
            else
                c->goTo(m.to);
            QTRY_COMPARE(c->step(), m.to);
            QVERIFY(h->settle());
            QVERIFY2(qAbs(flick->property("contentY").toDouble() - flick->property("originY").toDouble()) < 0.5,
                     what.constData());
        }
    }

    // The selected tile's picture is drawn in lime on the dark fill; the others keep their
    // own colours.
    void selectedDevicePictureIsLime()
    {
        openShell("en");
        openForm();
        RepairFormController *c = form();
        c->onClientQuery("Omar");
        QTRY_VERIFY(item("clientResult_0"));
        QVERIFY(h->clickItem(item("clientResult_0")));
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_VERIFY(item("deviceTile_1"));
        QVERIFY(h->clickItem(item("deviceTile_1")));
        QTRY_VERIFY(c->device().has_value());
        // Shown once loaded: found among all the tile's items.
        auto *picked = item("deviceTile_1")->findChild<QQuickItem *>("devicePicture");
        auto *other = item("deviceTile_2")->findChild<QQuickItem *>("devicePicture");
        QTRY_VERIFY(picked && picked->property("loaded").toBool());
        QTRY_VERIFY(other && other->property("loaded").toBool());
        shot("repair_form_device_picked");
        const QImage window = h->view().grabWindow();
        const auto centre = [&](QQuickItem *pic) {
            const QPointF p = pic->mapToScene(QPointF(pic->width() / 2, pic->height() / 2));
            return window.pixelColor(p.toPoint());
        };
        const QColor lime = centre(picked);
        QVERIFY2(lime.green() > 200 && lime.red() > 170 && lime.blue() < 170, qPrintable(lime.name()));
        const QColor own = centre(other); // the picture's dark green
        QVERIFY2(own.green() < 120 && own.red() < 60, qPrintable(own.name()));
    }

    // Search results fade in one after another, 30 ms apart, and end in place.
    void resultCardsEnterOneAfterAnother()
    {
        openShell("en");
        openForm();
        Motion::I().setEnabled(true);
        form()->onClientQuery("a");
        QTRY_VERIFY(item("clientResult_2"));
        QList<QQuickItem *> cards;
        for (int i = 0; i < 3; ++i) {
            QQuickItem *card = item(QString("clientResult_%1").arg(i));
            QVERIFY(card);
            QObject *delay = card->findChild<QObject *>("resultDelay");
            QVERIFY(delay);
            QCOMPARE(delay->property("duration").toInt(), 30 * i);
            cards.append(card);
        }
        for (QQuickItem *card : cards) {
            QObject *rise = card->findChild<QObject *>("resultRise");
            QVERIFY(rise);
            QTRY_COMPARE(card->opacity(), 1.0);
            QTRY_COMPARE(rise->property("y").toDouble(), 0.0);
        }
        Motion::I().setEnabled(false);
    }

    void editAsksBeforeLeaving_data() { intakeWithKeys_data(); }
    void editAsksBeforeLeaving()
    {
        QFETCH(QString, language);
        openShell(language, {900, 800});
        const QVariantMap ticket{{"r_id", 1001}, {"problem", "Cracked screen"}, {"device_id", 1}, {"brand_id", 12}, {"model_id", 1201},
                                 {"client", QVariantMap{{"id", 501}, {"name", "Omar Haddad"}, {"phone", "+1 555 1037"}}}};
        openForm("/repairs/edit", QVariantMap{{"id", 1001}, {"repair", ticket}});
        RepairFormController *c = form();
        QTRY_VERIFY(c->model().has_value());
        QVERIFY(item("pickedClient"));
        // Nothing changed: the form closes without asking.
        QVERIFY(h->clickItem(item("pageBack")));
        QTRY_VERIFY(!item("repairFormPage"));
        QVERIFY(!item("confirmDialog"));

        openForm("/repairs/edit", QVariantMap{{"id", 1001}, {"repair", ticket}});
        c = form();
        QTRY_VERIFY(c->model().has_value());
        QVERIFY(h->clickItem(item("stepMark_2")));
        QTRY_VERIFY(item("problemField"));
        QVERIFY(h->clickItem(shownIn(item("problemField"), "fieldInput")));
        h->typeText(" and the back");
        QTRY_VERIFY(c->dirty());
        QVERIFY(h->clickItem(item("stepMark_0")));
        QTRY_COMPARE(c->step(), 0);
        QVERIFY(h->clickItem(item("pageBack"))); // client step, changed: the leave rule asks
        QTRY_VERIFY(item("confirmDialog"));
        shot("repair_form_edit_leave");
        key(Qt::Key_Escape); // dismissed: the form stays
        QTRY_VERIFY(!item("confirmDialog"));
        QVERIFY(item("repairFormPage"));
        QVERIFY(h->clickItem(item("formBack")));
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_VERIFY(!item("repairFormPage"));
        QCOMPARE(service.count("repairs_edit"), 0);
    }
};

QTEST_MAIN(TestRepairFormPage)
#include "tst_repair_form_page.moc"
