// The search picker (filter, focus, result, dismissal), the picker field and the
// payment-method chips.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/sheet_host.h"
#include "kit_testing.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {
// Exercises the search picker at three depths: the plain filter function, the model that a list
// reads, and the sheet shown in a real window. For the sheet, a test calls loadLayer() first to
// get a window with a SheetLayer, then open(), which starts the picker as a coroutine and returns
// an Outcome to be polled while clicks and keys are sent. The last test checks the picker field
// and payment chips in a window of its own. The fixed country list is shared, and expected results
// refer to its rows by position.
QVariantList countries()
{
    return {QVariantMap{{"value", 964}, {"label", "Iraq"}, {"subtitle", "Asia"}, {"code", "+964"}},
            QVariantMap{{"value", 90}, {"label", "Türkiye"}, {"code", "+90"}},
            QVariantMap{{"value", 49}, {"label", "Deutschland"}, {"subtitle", "Europe"}, {"code", "+49"}},
            QVariantMap{{"value", 33}, {"label", "France"}, {"subtitle", "Europe"}, {"code", "+33"}}};
}

// Options with text keys (k0, k1, ...) in place of the numeric values of countries(), in whatever
// number a test needs to reach a size limit.
QVariantList numbered(int n)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out.append(QVariantMap{{"value", QStringLiteral("k%1").arg(i)}, {"label", QStringLiteral("Item %1").arg(i)}});
    return out;
}

} // namespace

using namespace KitTesting;

// A test that needs a window creates it in m_h; the filter and model tests leave it null. Items
// are looked up by object name, so renaming one in the QML breaks these tests.
class TestPickers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;
    // Tasks started by open(), kept until cleanup() passes them to ScreenFixture::finish().
    std::vector<QCoro::Task<void>> m_running;

    void loadLayer()
    {
        // Later numbers depend on this 700 × 700 size: the expected sheet height and the point
        // clicked to dismiss the sheet.
        m_h = std::make_unique<QmlHarness>(QSize(700, 700));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle { color: "#F5F6F1"; SheetLayer {} })"),
                 qPrintable(m_h->errors()));
    }
    // The Outcome is shared between the capturing coroutine and the test, so neither has to
    // outlive the other. The caller must poll done before reading value.
    std::shared_ptr<Outcome> open(QVariantList options, QVariant selected = {})
    {
        auto out = std::make_shared<Outcome>();
        m_running.push_back(capture(showSearchPicker(options, QStringLiteral("Country"), selected), out));
        return out;
    }
    QQuickItem *item(const QString &name) const { return findVisible(m_h->root(), name); }
    // Gives 0 both when no list is visible and when the list is empty, so polling for a positive
    // count also waits for the sheet to appear.
    int shownOptions() const { return item("pickerList") ? item("pickerList")->property("count").toInt() : 0; }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        AppTranslations::I().setLanguage(QStringLiteral("en"));
    }
    void cleanup()
    {
        // The window goes first, then the tasks still pending are finished. After a test without a
        // window the reset does nothing.
        m_h.reset();
        ScreenFixture::finish(m_running);
    }

    // The expected numbers are rows of countries(): 0 Iraq, 1 Türkiye, 2 Deutschland, 3 France.
    // Türkiye has no subtitle, so a missing field is covered as well.
    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("empty shows all in order") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("calling code only in code") << "+49" << QList<int>{2};
        QTest::newRow("case ignored") << "FRANCE" << QList<int>{3};
        QTest::newRow("subtitle") << "europe" << QList<int>{2, 3};
        QTest::newRow("no match") << "xyz" << QList<int>{};
        // The codes +964, +90 and +49 contain a 9 and +33 does not, so row 3 drops out and the
        // others keep their order.
        QTest::newRow("digits match codes and labels in order") << "9" << QList<int>{0, 1, 2};
    }
    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, shown);
        QCOMPARE(Picker::filter(countries(), search), shown);
    }

    void modelTrimsTheSearchAndMarksTheSelection()
    {
        SearchPickerModel model;
        model.setOptions(countries());
        // The option holds the int 964 and the selection the double 964.0; row 0 must still be
        // marked.
        model.setSelected(964.0); // a number from QML matches the whole-number value
        QCOMPARE(model.count(), 4);
        QVERIFY(model.data(model.index(0), SearchPickerModel::SelectedRole).toBool());
        QVERIFY(!model.data(model.index(1), SearchPickerModel::SelectedRole).toBool());
        model.setSearch("  +33  ");
        QCOMPARE(model.search(), QString("+33"));
        QCOMPARE(model.count(), 1);
        // valueAt() counts within the filtered rows: row 0 is now France with 33, not Iraq with
        // 964.
        QCOMPARE(model.valueAt(0).toInt(), 33);
        model.setSearch("");
        QCOMPARE(model.count(), 4);
        QVERIFY(Picker::sameValue("k1", QString("k1")));
        // Two invalid values must not count as the same here, although QVariant's own comparison
        // calls them equal.
        QVERIFY(!Picker::sameValue(QVariant(), QVariant()));
    }

    void focusFromThirteenOptions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("focused");
        QTest::newRow("12 options") << 12 << false;
        QTest::newRow("13 options") << 13 << true;
    }
    // Checks the real focus on screen and Picker::autoFocus() against the same expectation, so the
    // sheet and the rule cannot drift apart.
    void focusFromThirteenOptions()
    {
        QFETCH(int, count);
        QFETCH(bool, focused);
        loadLayer();
        auto out = open(numbered(count));
        QTRY_VERIFY(item("pickerSearch"));
        // Settling first matters for the 12-option row: focus that arrived late would otherwise
        // slip past a check for its absence.
        QVERIFY(m_h->settle());
        QCOMPARE(item("searchInput")->hasActiveFocus(), focused);
        QCOMPARE(Picker::autoFocus(count), focused);
    }

    void searchTapAndDismiss()
    {
        loadLayer();
        auto out = open(countries(), 964);
        QTRY_COMPARE(shownOptions(), 4);
        // 82 % of the window height.
        QTRY_COMPARE(item("searchPickerSheet")->height(), 700 * 0.82);
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("picker_sheet"));

        item("searchInput")->forceActiveFocus();
        m_h->typeText("zz");
        QTRY_VERIFY(item("pickerEmpty"));
        QCOMPARE(item("pickerEmpty")->property("text").toString(), AppTranslations::I().tr("common.empty"));
        // One Backspace for each typed z; with the search empty again all four options return.
        QTest::keyClick(&m_h->view(), Qt::Key_Backspace);
        QTest::keyClick(&m_h->view(), Qt::Key_Backspace);
        QTRY_COMPARE(shownOptions(), 4);
        // A leading space and Arabic-Indic digits: the search has to trim the one and read the
        // others as 49, which leaves only Deutschland.
        m_h->typeText(QString::fromUtf8(" +٤٩"));
        QTRY_COMPARE(shownOptions(), 1);
        // Option names count the filtered rows, so pickerOption_0 is Deutschland here and the
        // result below is 49.
        QVERIFY(m_h->clickItem(item("pickerOption_0")));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toInt(), 49);

        auto dismissed = open(countries(), 964);
        QTRY_VERIFY(item("sheetBarrier"));
        QVERIFY(m_h->settle());
        // The sheet is 574 high in the 700 window, which leaves 126 uncovered; y = 30 falls in
        // that strip and hits the barrier.
        QTest::mouseClick(&m_h->view(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 30));
        QTRY_VERIFY(dismissed->done);
        // Dismissal gives an invalid value, not the 964 that was selected on opening, so a caller
        // can tell it from a choice.
        QVERIFY(!dismissed->value.isValid());
    }

    void pickerFieldAndPayMethods()
    {
        // No SheetLayer is needed because no sheet opens; the root's taps and chosen properties
        // record what the controls report.
        m_h = std::make_unique<QmlHarness>(QSize(500, 400));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                property var chosen: []
                property int taps: 0
                Column {
                    x: 20; y: 20; width: 440; spacing: 16
                    PickerField { objectName: "blank"; label: "Supplier"; tap: function () { taps++ } }
                    PickerField { objectName: "wrong"; label: "Category"; hint: "Choose"; error: "Required" }
                    PayMethodPicker { objectName: "pay"; width: 440; value: "card"
                        onPicked: key => chosen = chosen.concat([key]) }
                }
            })"),
                 qPrintable(m_h->errors()));
        auto *blank = m_h->find("blank");
        QCOMPARE(blank->findChild<QQuickItem *>("pickerValue")->property("text").toString(), QString());
        QVERIFY(!blank->findChild<QQuickItem *>("pickerError")->isVisible());
        QVERIFY(m_h->clickItem(blank->findChild<QQuickItem *>("pickerBox")));
        QCOMPARE(m_h->root()->property("taps").toInt(), 1);

        auto *wrong = m_h->find("wrong");
        auto *box = wrong->findChild<QQuickItem *>("pickerBox");
        // border is a grouped QML property, so its width and colour are read through the object it
        // returns.
        QCOMPARE(box->property("border").value<QObject *>()->property("width").toDouble(), 1.4);
        QTRY_COMPARE(box->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(0xC2, 0x41, 0x3A));
        QVERIFY(wrong->findChild<QQuickItem *>("pickerError")->isVisible());

        auto chip = [&](const char *key) { return item(QStringLiteral("payChip_") + QLatin1String(key)); };
        QCOMPARE(chip("card")->property("color").value<QColor>(), QColor(0x12, 0x4E, 0x4A));
        QCOMPARE(chip("cash")->property("color").value<QColor>(), QColor(Qt::white));
        // The selected chip answers too, with its own key.
        QVERIFY(m_h->clickItem(chip("card")));
        QVERIFY(m_h->clickItem(chip("transfer")));
        // The list holds the keys in click order, so this checks both that each click reported
        // once and which chip it came from.
        QCOMPARE(m_h->root()->property("chosen").toStringList(), QStringList({"card", "transfer"}));
        m_h->grab(QStringLiteral("picker_fields"));
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
