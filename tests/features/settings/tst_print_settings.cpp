// The print settings page's rules against the loopback service: paper chips grouped and
// labelled, the editing of a copy (papers, the custom size, sliders stored with one decimal,
// copies, the texts carried per profile across tab switches, field chips, the scan block),
// and a save that sends back what was not edited exactly as it was loaded.
#include "core/i18n/app_translations.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/settings/print_settings_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

namespace {
QVariantMap papers()
{
    return {{"roll80", QVariantMap{{"group", "roll"}, {"w", 80}, {"h", 0}}},
            {"a4", QVariantMap{{"group", "sheet"}, {"w", 210}, {"h", 297}}},
            {"photo", QVariantMap{{"group", "sheet"}, {"w", 101.6}, {"h", 152.4}}},
            {"l50", QVariantMap{{"group", "label"}, {"w", 50}, {"h", 30}}},
            {"custom", QVariantMap{{"group", "custom"}}},
            {"poster", QVariantMap{{"group", "wide"}, {"w", 600}, {"h", 900}}},
            {"broken", "not a map"}};
}

QVariantMap loadedSettings()
{
    return {{"regular", QVariantMap{{"paper", "roll80"}, {"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 12},
                                    {"copies", 0}, {"fields", QVariantMap{{"logo", true}, {"track", false}}},
                                    {"extra", "kept"}}},
            {"thermal", QVariantMap{{"paper", "a4"}, {"title_text", "Ticket"}, {"copies", 10}}},
            {"label", "not a profile"},
            {"theme", QVariantMap{{"dark", true}}}};
}
} // namespace

class TestPrintSettings : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;

    QVariantMap sentSettings() { return service.last("settings_print").json().value("settings").toMap(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        Toast::I().reset();
        service.on("settings_print", [](const RecordedRequest &r) {
            if (r.method == "POST")
                return TestReply::ok();
            return TestReply::ok({{"settings", loadedSettings()},
                                  {"papers", papers()},
                                  {"fields", QVariantMap{{"logo", QVariantMap{{"group", "store"}, {"label", "Logo"}}},
                                                         {"track", QVariantMap{{"group", "ticket"}}},
                                                         {"qr", QVariantMap{{"group", "codes"}, {"label", "QR"}}}}}});
        });
    }

    void paperLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("paper");
        QTest::addColumn<QString>("label");
        QTest::newRow("roll") << "roll80" << QVariantMap{{"w", 80}, {"h", 0}} << "80 mm";
        QTest::newRow("sheet") << "a4" << QVariantMap{{"w", 210}, {"h", 297}} << QString::fromUtf8("210×297");
        QTest::newRow("decimals") << "photo" << QVariantMap{{"w", 101.6}, {"h", 152.4}} << QString::fromUtf8("101.6×152.4");
        QTest::newRow("texts") << "t" << QVariantMap{{"w", "57.5"}, {"h", "-1"}} << "57.5 mm";
        QTest::newRow("custom") << "custom" << QVariantMap{{"w", 10}, {"h", 10}} << "Custom";
    }
    void paperLabels()
    {
        QFETCH(QString, key);
        QFETCH(QVariantMap, paper);
        QFETCH(QString, label);
        QCOMPARE(PrintPaper::fromJson(key, paper).label(), label);
    }

    // The four groups in their order, each only with papers; other groups and entries that
    // are no map are never offered.
    void paperGroups()
    {
        QStringList got;
        for (const QVariant &g : PrintSettingsController::paperGroupsOf(PrintPaper::listOf(papers()))) {
            QStringList keys;
            for (const QVariant &p : g.value<PrintChoiceGroup>().choices)
                keys.append(p.value<PrintChoice>().key);
            got.append(g.value<PrintChoiceGroup>().heading + ':' + keys.join(','));
        }
        QCOMPARE(got, (QStringList{"pset.group_roll:roll80", "pset.group_label:l50", "pset.group_sheet:a4,photo",
                                   "pset.group_custom:custom"}));
        QVERIFY(PrintSettingsController::paperGroupsOf(PrintPaper::listOf(QVariantMap{{"x", QVariantMap{{"group", "other"}}}})).isEmpty());
    }

    void fieldGroups()
    {
        const QVariantList groups = PrintSettingsController::fieldGroupsOf(PrintFieldOption::listOf(
            QVariantMap{{"a_logo", QVariantMap{{"group", "store"}, {"label", "Logo"}}},
                        {"b_qr", QVariantMap{{"group", "codes"}}},
                        {"c_name", QVariantMap{{"group", "store"}, {"label", "Name"}}}}));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).value<PrintChoiceGroup>().heading, QString("pset.fg_store"));
        QCOMPARE(groups.at(0).value<PrintChoiceGroup>().choices.size(), 2);
        QCOMPARE(groups.at(1).value<PrintChoiceGroup>().choices.at(0).value<PrintChoice>().label, QString("b_qr"));
    }

    void profileView()
    {
        // A missing text size shows 60 %, a margin of 12 shows 10 mm, copies 0 shows 1 with
        // minus off; the orientation shows portrait when absent.
        const PrintProfileView v = PrintSettingsController::profileView({{"margin_mm", 12}, {"copies", 0}, {"qr_size_mm", "24.5"}});
        const QVariantList sliders = v.sliders;
        QCOMPARE(sliders.size(), 6);
        QCOMPARE(sliders.at(0).value<PrintSliderRow>().text, QString("10 mm"));
        QCOMPARE(sliders.at(1).value<PrintSliderRow>().text, QString("60 %"));
        QCOMPARE(sliders.at(2).value<PrintSliderRow>().text, QString("24.5 mm"));
        QCOMPARE(sliders.at(3).value<PrintSliderRow>().value, 5.0);
        QCOMPARE(sliders.at(4).value<PrintSliderRow>().text, QString("0 mm"));
        QCOMPARE(sliders.at(0).value<PrintSliderRow>().step, 0.5);
        QCOMPARE(sliders.at(2).value<PrintSliderRow>().step, 2.0);
        QCOMPARE(v.orientation, QString("portrait"));
        QCOMPARE(v.copies, qint64(1));
        QVERIFY(!v.canLess);
        QVERIFY(v.canMore);
        const PrintProfileView ten = PrintSettingsController::profileView({{"copies", 10}, {"orientation", "landscape"}});
        QVERIFY(!ten.canMore);
        QVERIFY(ten.canLess);
        QCOMPARE(ten.orientation, QString("landscape"));
        // The scan block: "edit" when absent, the switches read as flags.
        QCOMPARE(PrintSettingsController::scanViewOf({{"phone", "1"}}), (PrintScanView{"edit", true, false}));
    }

    void editing()
    {
        PrintSettingsController c;
        c.start();
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(c.tab(), QString("regular"));
        QVERIFY(!c.dirty());

        // A sheet sets its size; "custom" keeps it and shows it.
        c.choosePaper("a4");
        QVERIFY(c.dirty());
        QCOMPARE(c.profile().value("width_mm").toDouble(), 210.0);
        QCOMPARE(c.profile().value("height_mm").toDouble(), 297.0);
        c.choosePaper("custom");
        QCOMPARE(c.view().width, 210.0);
        QCOMPARE(c.view().height, 297.0);
        QVERIFY(c.view().custom);
        c.typeNumber("width_mm", "99,5");
        QCOMPARE(c.profile().value("width_mm").toDouble(), 99.5);
        c.typeNumber("height_mm", "x");
        QCOMPARE(c.profile().value("height_mm").toDouble(), 0.0);
        c.choosePaper("roll80");
        QCOMPARE(c.profile().value("width_mm").toDouble(), 80.0);
        QCOMPARE(c.profile().value("height_mm").toDouble(), 0.0);

        // Sliders store one decimal.
        c.moveSlider("margin_mm", 2.4999999);
        QCOMPARE(c.profile().value("margin_mm").toDouble(), 2.5);
        c.moveSlider("offset_x_mm", -3.04);
        QCOMPARE(c.profile().value("offset_x_mm").toDouble(), -3.0);

        // Copies: stored 0, minus does nothing, the first plus writes 1.
        c.lessCopies();
        QCOMPARE(c.profile().value("copies").toInt(), 0);
        c.moreCopies();
        QCOMPARE(c.profile().value("copies").toInt(), 1);

        c.setField("track", true);
        c.setField("qr", true);
        QCOMPARE(c.view().fields, (QVariantMap{{"logo", true}, {"track", true}, {"qr", true}}));
        c.set("orientation", "landscape");

        // On "thermal" (copies 10) plus does nothing.
        c.switchTab("thermal");
        c.moreCopies();
        QCOMPARE(c.profile().value("copies").toInt(), 10);
        c.lessCopies();
        QCOMPARE(c.profile().value("copies").toInt(), 9);
    }

    // Titles typed on two profiles reach their own profiles; switching tabs alone never
    // counts as a change; what was not edited goes back as it came.
    void textsAcrossTabs()
    {
        PrintSettingsController c;
        c.start();
        QTRY_VERIFY(c.hasReply());
        QCOMPARE(c.titleText(), QString());

        c.switchTab("thermal");
        QCOMPARE(c.titleText(), QString("Ticket"));
        c.switchTab("label");
        c.switchTab("scan");
        c.switchTab("regular");
        QVERIFY(!c.dirty());

        c.setTitleText("Receipt A");
        QVERIFY(c.dirty());
        c.switchTab("thermal");
        QCOMPARE(c.titleText(), QString("Ticket"));
        c.setTitleText("Ticket B");
        c.setFooterText("Bye");
        c.switchTab("scan");
        c.setScan("action", "list_client");
        c.setScan("usb", true);
        awaitTask(c.saveTask());
        QVERIFY(!c.dirty());
        QCOMPARE(Toast::I().message(), QString("Saved"));

        const QVariantMap sent = sentSettings();
        const QVariantMap loaded = loadedSettings();
        QVariantMap regular = loaded.value("regular").toMap();
        regular.insert("title_text", "Receipt A");
        regular.insert("footer_text", "");
        QCOMPARE(sent.value("regular").toMap(), regular);
        QVariantMap thermal = loaded.value("thermal").toMap();
        thermal.insert("title_text", "Ticket B");
        thermal.insert("footer_text", "Bye");
        QCOMPARE(sent.value("thermal").toMap(), thermal);
        // Not a profile and never edited: sent back as it came; unknown blocks too.
        QCOMPARE(sent.value("label"), QVariant("not a profile"));
        QCOMPARE(sent.value("theme"), loaded.value("theme"));
        // The scan block was missing: an empty block with the edits.
        QCOMPARE(sent.value("scan").toMap(), (QVariantMap{{"action", "list_client"}, {"usb", true}}));
        // No reload after the save; the page keeps what it sent and its tab.
        QCOMPARE(service.count("settings_print"), 2);
        QCOMPARE(c.tab(), QString("scan"));
    }

    // The texts of the current profile go in at the save; a profile that was not a map
    // becomes one only when edited.
    void saveOnProfileTab()
    {
        PrintSettingsController c;
        c.start();
        QTRY_VERIFY(c.hasReply());
        c.switchTab("label");
        QVERIFY(c.profile().isEmpty());
        c.setFooterText("Stick me");
        awaitTask(c.saveTask());
        QCOMPARE(sentSettings().value("label").toMap(), (QVariantMap{{"title_text", ""}, {"footer_text", "Stick me"}}));
        QCOMPARE(sentSettings().value("regular").toMap(), loadedSettings().value("regular").toMap());

        // A failed save keeps the edits and the change flag.
        service.on("settings_print", TestReply::refusal("server_busy", 500));
        c.moreCopies();
        awaitTask(c.saveTask());
        QVERIFY(c.dirty());
        QVERIFY(!c.saving());
        QCOMPARE(c.profile().value("copies").toInt(), 1);
    }
};

QTEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
