// Translation lookup, placeholders, the start-up language and a live language switch that
// rewrites the texts of an open page and flips its layout direction.
#include "core/i18n/app_translations.h"
#include "app/startup.h"
#include "core/storage/app_storage.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

// The tests drive the one shared AppTranslations object through small replacement tables for
// English, Arabic and German. The language is put back to English before each test function and
// each data row, so no test depends on what the last one left behind. The start-up tests also go
// through AppStorage, and the last test watches a loaded QML page while the language changes under
// it.
class TestLanguageSwitch : public QObject
{
    Q_OBJECT

    static void useTestTables()
    {
        // The gaps between the tables matter: "only.en" exists in English alone and "time.ago_m"
        // is absent from Arabic, and the fallback checks depend on both. Filling them in here
        // would make those checks fail.
        auto &tr = AppTranslations::I();
        tr.setTableForTests("en", {{"common.save", "Save"},
                                   {"only.en", "English only"},
                                   {"time.ago_m", "@n min ago"},
                                   {"pos.below_zero", "Only @n of \"@name\" in stock"},
                                   {"two.same", "@n and @n again"}});
        tr.setTableForTests("ar", {{"common.save", QString::fromUtf8("حفظ")}});
        tr.setTableForTests("de", {{"common.save", "Speichern"}, {"time.ago_m", "vor @n Min."}});
    }
    // Runs just the start-up step named "theme" and waits for it to end. If no step had that name,
    // nothing would run and the language would stay at the "en" set by init().
    static void runThemeStep()
    {
        for (const auto &step : Startup::defaultSteps())
            if (step.name == "theme")
                awaitTask(step.run());
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        useTestTables();
    }
    void cleanupTestCase()
    {
        for (const QString &lang : AppTranslations::kLanguages)
            AppTranslations::I().setTableForTests(lang, {});
    }
    // Qt Test calls this before every data row too, which is why the ignored codes in
    // languageCodes expect "en".
    void init() { AppTranslations::I().setLanguage("en"); }

    void lookupFallsBackToEnglishThenTheKey()
    {
        auto &tr = AppTranslations::I();
        tr.setLanguage("de");
        QCOMPARE(tr.tr("common.save"), QString("Speichern"));
        QCOMPARE(tr.tr("only.en"), QString("English only"));
        QCOMPARE(tr.tr("err.some_unknown_code"), QString("err.some_unknown_code"));
        QCOMPARE(tr.t("common.save", tr.revision()), QString("Speichern"));
        // A string literal goes to the tables too (not to QObject's tr).
        const char *literal = "common.save";
        QCOMPARE(tr.tr(literal), QString("Speichern"));
    }

    // Replacing "@n" blindly by 3 would turn "@name" into "3ame"; the name has to match as a
    // whole, in whichever order the values are given.
    void placeholders()
    {
        auto &tr = AppTranslations::I();
        QCOMPARE(tr.trParams("time.ago_m", {{"n", "5"}}), QString("5 min ago"));
        // "@n" does not eat the start of "@name", whichever comes first.
        QCOMPARE(tr.trParams("pos.below_zero", {{"n", "3"}, {"name", "Screen"}}), QString("Only 3 of \"Screen\" in stock"));
        QCOMPARE(tr.trParams("pos.below_zero", {{"name", "Screen"}, {"n", "3"}}), QString("Only 3 of \"Screen\" in stock"));
        // Every occurrence; unknown names change nothing; missing values leave the placeholder.
        QCOMPARE(tr.trParams("two.same", {{"n", "7"}}), QString("7 and 7 again"));
        QCOMPARE(tr.trParams("time.ago_m", {{"x", "1"}}), QString("@n min ago"));
        // tp takes names and values in one flat list and accepts a number, here 12, where trParams
        // is given text.
        QCOMPARE(tr.tp("time.ago_m", {"n", 12}), QString("12 min ago"));
        // The second "@" ends the first name, so two placeholders with nothing between them are
        // both filled.
        QCOMPARE(AppTranslations::fill("@n@n", {{"n", "1"}}), QString("11"));
    }

    void languageCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar" << "ar";
        QTest::newRow("upper case") << "DE" << "de";
        QTest::newRow("with region") << "fr_FR" << "fr";
        QTest::newRow("with dash") << "tr-TR" << "tr";
        QTest::newRow("unknown ignored") << "ja" << "en";
        QTest::newRow("empty ignored") << "" << "en";
    }
    void languageCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(code);
        QCOMPARE(AppTranslations::I().language(), language);
    }

    // No row expects "en", the language init() sets, so a step that left the language alone would
    // fail all three.
    void startupLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        QTest::newRow("stored choice") << "fr" << "de" << "fr";
        QTest::newRow("device language") << "" << "de" << "de";
        QTest::newRow("else Arabic") << "" << "ja" << "ar";
    }
    void startupLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(QString, language);
        // An empty column means no stored choice. The entry has to be removed, because the row
        // before it stored "fr".
        if (stored.isEmpty())
            awaitTask(AppStorage::removeRaw("locale"));
        else
            awaitTask(AppStorage::setLocale(stored));
        AppStorage::setSystemLanguage(system);
        runThemeStep();
        // Reset before the comparisons: a failing QCOMPARE returns at once and would leave the
        // pretended system language set for later tests.
        AppStorage::setSystemLanguage("");
        QCOMPARE(AppTranslations::I().language(), language);
        QCOMPARE(AppTranslations::I().rtl(), language == "ar");
    }

    void switchStoresTheChoice()
    {
        AppTranslations::I().switchLanguage("tr");
        QCOMPARE(AppTranslations::I().language(), QString("tr")); // at once
        // The language changes at once but the stored value may follow later, so this one is
        // polled. It also makes sure "tr" is stored before the unknown code is tried.
        QTRY_COMPARE(AppStorage::locale(), QString("tr"));
        AppTranslations::I().switchLanguage("xx");
        // A write that must not happen gives nothing to poll for, so the check waits first and
        // then looks for the old value.
        QVERIFY(Quiet::pastTimers(0));
        QCOMPARE(AppStorage::locale(), QString("tr"));
    }

    void livePageUpdatesAndFlipsDirection()
    {
        QmlHarness h({400, 120});
        // Reading the revision inside a binding makes it run again when the revision changes; the
        // call to t or tp alone would give the QML engine nothing to watch. The root's mirroring
        // reaches the Row and the texts through childrenInherit.
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    objectName: "page"
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true
    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        Rectangle { objectName: "first"; width: 50; height: 20; color: "red" }
        Rectangle { objectName: "second"; width: 50; height: 20; color: "blue" }
    }
    Text {
        objectName: "label"
        y: 40
        anchors.left: parent.left
        text: AppTranslations.t("common.save", AppTranslations.revision)
    }
    Text {
        objectName: "count"
        y: 70
        text: AppTranslations.tp("time.ago_m", ["n", 5], AppTranslations.revision)
    }
}
)"),
                 qPrintable(h.errors()));
        QQuickItem *page = h.root();
        auto *label = h.find("label");
        auto *first = h.find("first");
        auto *second = h.find("second");
        QVERIFY(label && first && second);
        auto xIn = [page](QQuickItem *i) { return i->mapToItem(page, QPointF(0, 0)).x(); };

        QCOMPARE(label->property("text").toString(), QString("Save"));
        QCOMPARE(h.find("count")->property("text").toString(), QString("5 min ago"));
        QVERIFY(xIn(first) < xIn(second));
        QCOMPARE(xIn(label), 0.0);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

        AppTranslations::I().setLanguage("ar");
        // The pointers found above stay usable only because the page survives the switch.
        QCOMPARE(h.root(), page); // the same page, not rebuilt
        QCOMPARE(label->property("text").toString(), QString::fromUtf8("حفظ"));
        // Missing in Arabic: the English text.
        QCOMPARE(h.find("count")->property("text").toString(), QString("5 min ago"));
        // A Row places its children in a later layout pass, so the order is polled. In a row of
        // width W, first moves from 0 to W - 50 and second from 58 to W - 108.
        QTRY_VERIFY(xIn(first) > xIn(second));
        // The label's left anchor acts as a right anchor when mirrored, so its right edge meets
        // the page's.
        QCOMPARE(xIn(label) + label->width(), page->width());
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        h.grab("language_switch_ar");

        // Going back to a left-to-right language shows that the mirroring is also undone. German
        // has its own "time.ago_m", so the count leaves the English fallback.
        AppTranslations::I().setLanguage("de");
        QCOMPARE(label->property("text").toString(), QString("Speichern"));
        QCOMPARE(h.find("count")->property("text").toString(), QString("vor 5 Min."));
        QTRY_VERIFY(xIn(first) < xIn(second));
        QCOMPARE(xIn(label), 0.0);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_language_switch.moc"
