// The repair form's problem and money steps, and the fault guide, in the whole program
// against the demo service: a whole ticket filled (a returning customer's warranty claim, a
// preset with its overwrite question, fault type and accessories, a drawn pattern, a photo,
// price and prepayment, the due date by preset and by the pickers, technician, warranty
// "Other", status), saved and shown on its detail with the pattern, the warranty line and
// the photo card (view, change, remove); the guide page with devices, search, a fault sheet
// and an owner's note; the form's suggestions opened and hidden. Screenshots in English and
// Arabic go to the test output.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/guide/guide_controller.h"
#include "features/repairs/intake/repair_form_controller.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ShownItems;

class TestIntakeDetailsPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    std::unique_ptr<QmlHarness> h;
    QTemporaryDir dir;
    QString photoPath;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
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

    QString shot(const QString &name)
    {
        [&] { QVERIFY(h->settle()); }();
        return h->grab(name + "_" + AppTranslations::I().language());
    }

    // A customer the demo has a delivered ticket under warranty for.
    QString returningCustomer()
    {
        const QVariantMap list = awaitTask(ApiClient::I().get("repairs_list", {{"status", "delivered"}, {"limit", 50}}));
        for (const QVariant &row : list.value("data").toList()) {
            const QVariantMap client = row.toMap().value("client").toMap();
            const QVariantMap hits = awaitTask(ApiClient::I().get("repairs_warranty_check", {{"client", client.value("id")}}));
            if (!hits.value("items").toList().isEmpty())
                return client.value("name").toString();
        }
        return {};
    }

    // Drags through the centres of the dots on the pattern pad.
    void drawPattern(QQuickItem *pad, const QList<int> &dots)
    {
        auto at = [pad](int dot) {
            const double cell = pad->width() / 3;
            return pad->mapToScene(QPointF((dot % 3 + 0.5) * cell, (dot / 3 + 0.5) * cell)).toPoint();
        };
        QTest::mousePress(&h->view(), Qt::LeftButton, {}, at(dots.first()));
        QTest::mouseMove(&h->view(), at(dots.first()) + QPoint(12, 0));
        for (int d : dots)
            QTest::mouseMove(&h->view(), at(d));
        QTest::mouseRelease(&h->view(), Qt::LeftButton, {}, at(dots.last()));
    }

    // Brings a named item into the page's view (the form scrolls).
    QQuickItem *reveal(const QString &name)
    {
        QQuickItem *target = item(name);
        if (!target)
            return nullptr;
        for (QQuickItem *p = target->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable")) {
                const QPointF in = target->mapToItem(p->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
                const double maxY = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
                p->setProperty("contentY", std::clamp(in.y() - 80, 0.0, maxY));
                break;
            }
        }
        (void)h->settle();
        return target;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(60));
        QVERIFY(dir.isValid());
        QImage img(2400, 1800, QImage::Format_RGB32);
        img.fill(QColor("#2F6F5E"));
        QPainter p(&img);
        p.fillRect(QRect(300, 300, 1200, 900), QColor("#C8F169"));
        p.end();
        photoPath = dir.filePath("device.png");
        QVERIFY(img.save(photoPath));
    }

    void init()
    {
        ScreenFixture::resetShell();
        Toast::I().reset();
        awaitTask(AppStorage::setGuideOff(false));
    }

    void cleanup()
    {
        h.reset();
        awaitTask(AppStorage::removeDraft(RepairFormController::draftName()));
        ScreenFixture::closeShell(h);
    }

    void wholeTicket_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void wholeTicket()
    {
        QFETCH(QString, language);
        FakeChannel panels(Channels::FilePanels, [this](const QString &, const QVariant &) { return QVariant(photoPath); });
        openShell(language);
        const QString customer = returningCustomer();
        QVERIFY(!customer.isEmpty());
        runDetached(AppNav::full("/repairs/add"));
        QTRY_VERIFY(form() && form()->ready());
        RepairFormController *c = form();
        const int photos = service.count("repairs_photo");

        // A returning customer: the earlier ticket is picked as a warranty claim.
        c->onClientQuery(customer);
        QTRY_VERIFY(item("clientResult_0"));
        QVERIFY(h->clickItem(item("clientResult_0")));
        QTRY_VERIFY(item("warrantyHits"));
        QVERIFY(h->clickItem(item("warrantyOption_0")));
        QVERIFY(c->warrantyOf().has_value());
        shot("repair_form_warranty_claim");

        // Device: a phone by Apple, the first model.
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_VERIFY(item("deviceTile_1"));
        QVERIFY(h->clickItem(item("deviceTile_1")));
        QTRY_VERIFY(item("chip_b_id_11"));
        QVERIFY(h->clickItem(item("chip_b_id_11")));
        QTRY_VERIFY(item("chip_m_id_1100"));
        QVERIFY(h->clickItem(item("chip_m_id_1100")));
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_COMPARE(c->step(), 2);

        // The guide's suggestions for the phone: one opens its sheet, then they are hidden.
        QTRY_VERIFY(item("suggestBox"));
        QVERIFY(h->clickItem(reveal("hideSuggest")));
        QTRY_VERIFY(item("showSuggest"));
        QTRY_VERIFY(AppStorage::guideOff());
        QVERIFY(h->clickItem(item("showSuggest")));
        QTRY_VERIFY(item("suggestBox"));
        QTRY_VERIFY(!AppStorage::guideOff());

        // A preset fills the problem and the total; a second one asks before replacing it.
        c->setText("total", "");
        QVERIFY(h->clickItem(shownIn(reveal("presetSearch"), "fieldInput")));
        h->typeText("scr");
        QTRY_VERIFY(item("preset_0"));
        QVERIFY(h->clickItem(item("preset_0")));
        QTRY_COMPARE(c->text("total"), QString("120"));
        QCOMPARE(c->text("problem"), QString("Screen replacement"));
        QVERIFY(h->clickItem(shownIn(reveal("presetSearch"), "fieldInput")));
        h->typeText("bat");
        QTRY_VERIFY(item("preset_0"));
        QVERIFY(h->clickItem(item("preset_0")));
        QTRY_VERIFY(item("confirmDialog"));
        shot("repair_form_preset_question");
        QVERIFY(h->clickItem(item("confirmCancel")));
        QTRY_VERIFY(!item("confirmDialog"));
        QCOMPARE(c->text("total"), QString("120"));
        QCOMPARE(c->text("problem"), QString("Screen replacement\nBattery replacement"));
        // With the keys: Down reaches the preset, Enter takes it and the step stays.
        c->setText("total", "");
        c->setText("problem", "");
        QVERIFY(h->clickItem(shownIn(reveal("presetSearch"), "fieldInput")));
        h->typeText("scr");
        QTRY_VERIFY(item("preset_0"));
        QTest::keyClick(&h->view(), Qt::Key_Down);
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(c->text("total"), QString("120"));
        QCOMPARE(c->text("problem"), QString("Screen replacement"));
        QCOMPARE(c->step(), 2);
        c->setText("problem", "Screen replacement\nBattery replacement");

        // Fault type, accessories, a photo and a drawn pattern.
        QVERIFY(h->clickItem(reveal("fault_Screen")));
        QCOMPARE(c->faultType(), QString("Screen"));
        QVERIFY(h->clickItem(reveal("extra_Case")));
        QVERIFY(h->clickItem(item("extra_Charger")));
        QCOMPARE(c->extras(), (QStringList{"Case", "Charger"}));
        QVERIFY(h->clickItem(reveal("photoPicker")));
        QTRY_VERIFY(c->hasPhoto());
        QTRY_VERIFY(item("photoRemove"));
        drawPattern(reveal("patternPad"), {0, 8, 5});
        QTRY_COMPARE(c->pattern(), QString("0,4,8,5"));
        QVERIFY(h->clickItem(reveal("detailsToggle")));
        QTRY_VERIFY(item("serialField"));
        c->setText("serial", "356789101112131");
        reveal("faultChips");
        shot("repair_form_problem");

        // Money: paid, due by preset then by the pickers, technician, warranty "Other", status.
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_COMPARE(c->step(), 3);
        QVERIFY(h->clickItem(shownIn(reveal("paidField"), "fieldInput")));
        h->typeText("50");
        QTRY_COMPARE(c->text("paid"), QString("50"));
        QVERIFY(h->clickItem(reveal("due_due_tomorrow")));
        QCOMPARE(c->dueAt().time(), QTime(12, 0));
        QVERIFY(h->clickItem(reveal("dueBox")));
        QTRY_VERIFY(item("dayPickerDialog"));
        QVERIFY(h->clickItem(item("monthNext")));
        const QDate next = QDate(c->dueAt().date().year(), c->dueAt().date().month(), 1).addMonths(1).addDays(14);
        QVERIFY(h->clickItem(item("day_" + next.toString(Qt::ISODate))));
        QVERIFY(h->clickItem(item("dayOk")));
        QTRY_VERIFY(item("timePickerDialog"));
        QVERIFY(h->clickItem(item("hourUp")));
        shot("repair_form_time_picker");
        QVERIFY(h->clickItem(item("timeOk")));
        QTRY_VERIFY(!item("timePickerDialog"));
        QCOMPARE(c->dueAt(), QDateTime(next, QTime(13, 0)));
        QVERIFY(h->clickItem(reveal("tech_none")));
        const QList<IntakeTechnician> techs = c->lookups()->technicians();
        QVERIFY(!techs.isEmpty());
        const qint64 techId = techs.first().id;
        QVERIFY(h->clickItem(item(QString("tech_%1").arg(techId))));
        QCOMPARE(c->technicianId(), std::optional<qint64>(techId));
        QVERIFY(h->clickItem(reveal("warrantyOther")));
        QTRY_VERIFY(item("warrantyDialog"));
        h->typeText("45");
        QVERIFY(h->clickItem(item("warrantySave")));
        QTRY_COMPARE(c->warrantyDays(), 45);
        QVERIFY(h->clickItem(reveal("status_progress")));
        QCOMPARE(c->status(), QString("progress"));
        reveal("dueBox");
        shot("repair_form_money");
        reveal("summaryCard");
        shot("repair_form_summary");

        // Saved: the detail shows the pattern, the warranty line and the photo card.
        QVERIFY(h->clickItem(item("formNext")));
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        const QVariantMap body = service.last("repairs_add").json();
        QCOMPARE(body.value("pattern").toString(), QString("0,4,8,5"));
        QCOMPARE(body.value("warranty_days").toInt(), 45);
        QCOMPARE(body.value("status").toString(), QString("progress"));
        QVERIFY(body.contains("warranty_of"));
        QTRY_COMPARE(service.count("repairs_photo"), photos + 1);
        QTRY_VERIFY_WITH_TIMEOUT(item("photoFrame"), 10000);
        QTRY_VERIFY(item("devicePattern"));
        QCOMPARE(item("devicePattern")->property("dotCount").toInt(), 4);
        shot("repair_detail_photo");

        // The card changes and removes the photo.
        QVERIFY(h->clickItem(reveal("photoChange")));
        QTRY_COMPARE(service.count("repairs_photo"), photos + 2);
        // Remove does nothing while the upload's answer is still on its way.
        QTRY_VERIFY(!item("photoBusy"));
        QVERIFY(h->clickItem(reveal("photoRemove")));
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_COMPARE(service.count("repairs_photo"), photos + 3);
        QCOMPARE(service.last("repairs_photo").json().value("remove").toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(item("photoEmpty"), 10000);
    }

    void guidePage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en wide") << "en" << QSize(1280, 860);
        QTest::newRow("en narrow") << "en" << QSize(420, 860);
        QTest::newRow("ar wide") << "ar" << QSize(1280, 860);
        QTest::newRow("ar narrow") << "ar" << QSize(420, 860);
    }
    void guidePage()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        openShell(language, size);
        const QString tag = size.width() > 900 ? "wide" : "narrow";
        runDetached(AppNav::to("/guide"));
        QTRY_VERIFY(item("guidePage"));
        QTRY_VERIFY(item("guideGroup_0"));
        QTRY_VERIFY(item("guideDevice_1"));
        shot("guide_" + tag);

        // Another device, then a search.
        QVERIFY(h->clickItem(item("guideDevice_3")));
        QTRY_VERIFY(item("guideFault_111"));
        QVERIFY(h->clickItem(shownIn(item("guideSearch"), "fieldInput")));
        h->typeText("screen");
        QTRY_VERIFY(item("guideFault_104"));
        QTRY_VERIFY(item("guideFault_109"));
        QVERIFY(h->clickItem(item("guideDevice_1"))); // a chip clears the search
        QTRY_VERIFY(item("guideFault_101"));

        // A fault's sheet: the owner saves a note and then clears it.
        QVERIFY(h->clickItem(item("guideFault_101")));
        QTRY_VERIFY(item("faultTitle"));
        shot("guide_fault_" + tag);
        QVERIFY(h->clickItem(item("noteEdit")));
        QTRY_VERIFY(item("notePrice"));
        QVERIFY(h->clickItem(shownIn(item("notePrice"), "fieldInput")));
        h->typeText("25,5");
        QVERIFY(h->clickItem(shownIn(item("noteText"), "fieldInput")));
        h->typeText("Check the cable");
        QVERIFY(h->clickItem(item("noteSave")));
        QTRY_VERIFY(item("noteShown"));
        QCOMPARE(service.last("guide").json().value("price").toString(), QString("25,5"));
        shot("guide_fault_note_" + tag);
        QVERIFY(h->clickItem(item("noteEdit")));
        QTRY_VERIFY(item("notePrice"));
        auto *state = item("guideFaultSheet")->findChild<GuideFaultState *>("faultState");
        QVERIFY(state);
        state->setInputs("", "", "");
        QVERIFY(h->clickItem(item("noteSave")));
        QTRY_VERIFY(item("noteHint"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!item("guideFaultSheet"));
    }
};

QTEST_MAIN(TestIntakeDetailsPage)
#include "tst_intake_details_page.moc"
