// Buttons, text fields and the small controls: disabled and busy buttons, Latin digits,
// the password eye, the press wrapper, the entrance and the counting number.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/utils/digits.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/motion.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QQmlExpression>
#include <QQmlListReference>
#include <QTest>

// Drives buttons, text fields and small controls as a user would: each test builds a short QML
// scene, sends clicks or keys to its window and reads the item properties back. The scene lives in
// m_h; load() puts a new one there and cleanup() drops it after each test, so pointers taken from
// find() last only until then. Items are found by objectName, which makes those names part of what
// the tests rely on. Motion is switched on before each test, so values that animate are waited for
// with QTRY_ checks before exact ones are read.
class TestButtonsFields : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;

    // The body is pasted inside one root Rectangle, so properties declared at its top, such as
    // `taps` or `value`, become properties of root() and can be read from C++. A failed QVERIFY2
    // here returns from load() only; the calling test goes on to its next line.
    void load(const QByteArray &body, QSize size = {700, 500})
    {
        // Assigning a new harness destroys the one before it, so items found before a second
        // load() in the same test must not be used after it.
        m_h = std::make_unique<QmlHarness>(size);
        QVERIFY2(m_h->loadInline("import QtQuick\nimport Morvelta\nRectangle { color: \"#F5F6F1\"\n" + body + "\n}"),
                 qPrintable(m_h->errors()));
    }
    QVariant eval(const QString &expression)
    {
        // The expression runs with the root as its scope, so `children[0]` means the first item of
        // the loaded body. An expression that fails leaves a warning in the log and does not fail
        // the test by itself.
        QQmlExpression e(qmlContext(m_h->root()), m_h->root(), expression);
        const QVariant v = e.evaluate();
        if (e.hasError())
            qWarning() << e.error().toString();
        return v;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        // The language is fixed because statusChipNamesTheStatus compares with the English
        // wording.
        AppTranslations::I().setLanguage(QStringLiteral("en"));
    }
    // entranceFollowsTheMotionSwitch turns motion off part of the way through; setting it here
    // before every test means that a stop in that state does not carry over to the next one.
    void init() { Motion::I().setEnabled(true); }
    void cleanup() { m_h.reset(); }

    void buttonWithoutActionIsDimmedAndInert()
    {
        load(R"(
            property int taps: 0
            Column { spacing: 12; x: 20; y: 20
                AppButton { objectName: "none"; label: "No action" }
                AppButton { objectName: "busy"; label: "Busy"; busy: true; action: function () { taps++ } }
                AppButton { objectName: "live"; label: "Save"; action: function () { taps++ } }
            })");
        auto *none = m_h->find("none");
        auto *busy = m_h->find("busy");
        auto *live = m_h->find("live");
        // The opacity is polled until it reaches 0.55. The two buttons that have an action are
        // then read once, and the busy one counts as fully opaque although it takes no taps.
        QTRY_COMPARE(none->opacity(), 0.55);
        QCOMPARE(busy->opacity(), 1.0);
        QCOMPARE(live->opacity(), 1.0);
        // No glow on disabled buttons; the busy one shows the spinner instead of its label.
        QVERIFY(!none->findChild<QQuickItem *>("buttonGlow")->isVisible());
        QVERIFY(!busy->findChild<QQuickItem *>("buttonGlow")->isVisible());
        QVERIFY(live->findChild<QQuickItem *>("buttonGlow")->isVisible());
        QVERIFY(busy->findChild<QQuickItem *>("buttonSpinner")->isVisible());
        QVERIFY(!busy->findChild<QQuickItem *>("buttonLabel")->isVisible());

        // A click is expected to be delivered even to the inert buttons, so the proof that nothing
        // ran is the counter staying at 0. The button without an action could not raise it; the
        // busy one has an action that would.
        QVERIFY(m_h->clickItem(none));
        QVERIFY(m_h->clickItem(busy));
        QCOMPARE(m_h->root()->property("taps").toInt(), 0);
        QVERIFY(m_h->clickItem(live));
        QCOMPARE(m_h->root()->property("taps").toInt(), 1);

        // Once it is no longer busy the same button takes taps again.
        busy->setProperty("busy", false);
        // The counter goes from 1 to 2: one tap from the live button and one from this one, whose
        // earlier click while busy was not kept for later.
        QVERIFY(m_h->clickItem(busy));
        QCOMPARE(m_h->root()->property("taps").toInt(), 2);
        m_h->grab(QStringLiteral("buttons_states"));
    }

    void longLabelIsCutAndIconStaysWhole()
    {
        load(R"(
            AppButton { objectName: "narrow"; x: 10; y: 10; width: 160; icon: KitGlyphs.check
                label: "A very long label for a narrow button"; action: function () {} })");
        auto *label = m_h->find("narrow")->findChild<QQuickItem *>("buttonLabel");
        QVERIFY(label->property("truncated").toBool());
        // The label must fit in what the icon and the sides leave of the button: 160 - 44 - 19 - 8
        // = 89, with half a pixel of tolerance for rounding. A change to the button's spacing or
        // icon size has to be carried over to these numbers.
        QVERIFY(label->width() <= 160 - 2 * 22 - 19 - 8 + 0.5);
    }

    void latinDigits_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QStringList>("formatters");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arabic-indic") << false << QStringList{} << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩") << "0123456789";
        QTest::newRow("persian with letters") << false << QStringList{} << QString::fromUtf8("ab۱۲۳") << "ab123";
        // A password must reach the form exactly as typed, since changing its digits would make it
        // a different password.
        QTest::newRow("password keeps them") << true << QStringList{} << QString::fromUtf8("p٤٥٦") << QString::fromUtf8("p٤٥٦");
        // Conversion and filtering work together here: the Arabic digits turn Latin, the Arabic
        // decimal sign becomes a dot, and `a` and `x` are dropped, which leaves 12.5.
        QTest::newRow("amount drops letters") << false << moneyFormatters() << QString::fromUtf8("١٢a٫٥x") << "12.5";
        // The space used for grouping is dropped while the comma stays as typed: the field does
        // not turn it into a dot.
        QTest::newRow("amount with comma") << false << moneyFormatters() << "1 250,5" << "1250,5";
    }
    void latinDigits()
    {
        QFETCH(bool, password);
        QFETCH(QStringList, formatters);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        load(R"(
            property alias value: field.text
            property int edits: 0
            AppTextField { id: field; objectName: "field"; x: 20; y: 20; width: 400; label: "Field"
                onEdited: edits++ })");
        auto *field = m_h->find("field");
        // Both properties are set before the first key, so the whole text is typed under the rules
        // of the row being tested.
        field->setProperty("password", password);
        field->setProperty("formatters", formatters);
        auto *input = field->findChild<QQuickItem *>("fieldInput");
        QVERIFY(input);
        input->forceActiveFocus();
        m_h->typeText(typed);
        // The same text is checked at both ends: `value` is an alias of the field's own text, and
        // the inner input holds what the user sees. A conversion applied to only one of them would
        // fail one of these two lines.
        QCOMPARE(m_h->root()->property("value").toString(), expected);
        QCOMPARE(input->property("text").toString(), expected);
        QVERIFY(m_h->root()->property("edits").toInt() > 0);
    }

    // Turning a digit Latin rewrites the text of the input, and setting the text of a TextInput
    // can move its cursor to the end. With the cursor at 2 in 1234, typing one Arabic nine must
    // give 12934 and leave the cursor at 3, right after the new digit.
    void typingInTheMiddleKeepsTheCursor()
    {
        load(R"(AppTextField { objectName: "field"; x: 20; y: 20; width: 400; text: "1234" })");
        auto *input = m_h->find("field")->findChild<QQuickItem *>("fieldInput");
        input->forceActiveFocus();
        input->setProperty("cursorPosition", 2);
        m_h->typeText(QString::fromUtf8("٩"));
        QCOMPARE(input->property("text").toString(), QString("12934"));
        QCOMPARE(input->property("cursorPosition").toInt(), 3);
    }

    // Enter in a field that moves on goes to the next field and stops there; Ctrl+Enter reaches
    // the form around it (which saves).
    void enterMovesOnCtrlEnterReachesTheForm_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("formSaw");
        QTest::newRow("Enter") << int(Qt::NoModifier) << "second" << 0;
        // An empty focusAfter skips the focus check, so this row says only that the form saw the
        // key once.
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier) << "" << 1;
    }
    void enterMovesOnCtrlEnterReachesTheForm()
    {
        QFETCH(int, modifiers);
        QFETCH(QString, focusAfter);
        QFETCH(int, formSaw);
        load(R"(
            property int saves: 0
            Keys.onReturnPressed: event => { if (event.modifiers & Qt.ControlModifier) saves++ }
            Column { x: 20; y: 20
                AppTextField { objectName: "first"; width: 400; inputAction: "next" }
                AppTextField { objectName: "second"; width: 400 } })");
        auto *input = m_h->find("first")->findChild<QQuickItem *>("fieldInput");
        input->forceActiveFocus();
        // The key goes to the window, which hands it to the focused input first. The root's
        // handler sees it only if nothing on the way up accepts it, and it counts the key only
        // when Control is held.
        QTest::keyClick(&m_h->view(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_h->root()->property("saves").toInt(), formSaw);
        // Active focus sits on the input inside the field, not on the field itself, hence the
        // question whether the field is an ancestor of the focused item.
        if (!focusAfter.isEmpty())
            QVERIFY(m_h->find(focusAfter)->isAncestorOf(m_h->view().activeFocusItem()));
    }

    void passwordEyeTogglesTheText()
    {
        load(R"(AppTextField { objectName: "field"; x: 20; y: 20; width: 400; password: true; text: "secret" })");
        auto *field = m_h->find("field");
        auto *input = field->findChild<QQuickItem *>("fieldInput");
        const int password = 2; // TextInput.Password
        QCOMPARE(input->property("echoMode").toInt(), password);
        QVERIFY(m_h->clickItem(field->findChild<QQuickItem *>("passwordEye")));
        // 0 is TextInput.Normal, the plain text; the second click on the eye must bring the hidden
        // mode back.
        QCOMPARE(input->property("echoMode").toInt(), 0);
        QVERIFY(m_h->clickItem(field->findChild<QQuickItem *>("passwordEye")));
        QCOMPARE(input->property("echoMode").toInt(), password);
    }

    void validatorAndServerError()
    {
        // The validator answers with the message to show, or null when the text is fine.
        load(R"(
            AppTextField { objectName: "field"; x: 20; y: 20; width: 400
                validator: function (t) { return t.length === 0 ? "Required" : null } })");
        auto *field = m_h->find("field");
        auto *error = field->findChild<QQuickItem *>("fieldError");
        // The field is empty from the start, yet no error shows until validate() is called.
        QVERIFY(!error->isVisible());
        QCOMPARE(eval("children[0].validate()").toBool(), false);
        QCOMPARE(error->property("text").toString(), QString("Required"));
        field->setProperty("text", "x");
        QCOMPARE(eval("children[0].validate()").toBool(), true);
        QVERIFY(!error->isVisible());
        // An error set from outside shows although the validator has just accepted the text.
        field->setProperty("errorText", "Taken");
        QVERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), QString("Taken"));
    }

    // An amount field says when its amount is beyond the largest, before what the form says,
    // and stops saying it once the amount is corrected.
    void amountFieldSaysWhenTooLarge()
    {
        // The text runs in a loop: `text` is bound to the root's value and onEdited writes each
        // edit back to it. Both the keys typed and a value set on the root therefore reach the
        // field.
        load(R"(
            property string value
            AppTextField { objectName: "field"; x: 20; y: 20; width: 400; formatters: Kit.moneyFormatters
                text: parent.value; onEdited: t => parent.value = t })");
        auto *field = m_h->find("field");
        QVERIFY(field);
        auto *input = field->findChild<QQuickItem *>("fieldInput");
        auto *error = field->findChild<QQuickItem *>("fieldError");
        QVERIFY(input && error);
        input->forceActiveFocus();
        m_h->typeText("99999999999999999999");
        // The amount that is too large is still passed on to the form in full: the field reports
        // it and does not cut it.
        QCOMPARE(m_h->root()->property("value").toString(), QStringLiteral("99999999999999999999"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), moneyError("99999999999999999999"));
        field->setProperty("errorText", "Required");
        // With both messages present the amount's own comes first; "Required" is held back and
        // appears further down, once the amount is acceptable.
        QCOMPARE(error->property("text").toString(), moneyError("99999999999999999999"));
        // Home and two deletes take the 20 nines down to 18, which is still beyond the largest
        // amount. The message is compared again because it must match the text as it now stands.
        QTest::keyClick(&m_h->view(), Qt::Key_Home);
        QTest::keyClick(&m_h->view(), Qt::Key_Delete);
        QTest::keyClick(&m_h->view(), Qt::Key_Delete);
        QCOMPARE(m_h->root()->property("value").toString(), QString(18, u'9'));
        QCOMPARE(error->property("text").toString(), moneyError(QString(18, u'9')));
        // This corrects the amount from outside and not by keys, so the error has to follow the
        // text however it was changed. The amount message goes and the form's waiting "Required"
        // takes its place.
        m_h->root()->setProperty("value", "1000000000000");
        QCOMPARE(input->property("text").toString(), QStringLiteral("1000000000000"));
        QCOMPARE(error->property("text").toString(), QStringLiteral("Required"));
        field->setProperty("errorText", "");
        QVERIFY(!error->isVisible());
    }

    // A long text round-trips between the form and its field: typed, set from outside after
    // typing (the form's binding stays), held to the field's limit, and read back whole.
    void longTextRoundTrips_data()
    {
        // Each row pairs a number of lines with the character limit the field must pick for
        // itself; the limit is never set on the field by the test.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("limit");
        QTest::newRow("one line") << 1 << kMaxLineChars;
        QTest::newRow("several lines") << 4 << kMaxMultiLineChars;
    }
    void longTextRoundTrips()
    {
        QFETCH(int, maxLines);
        QFETCH(int, limit);
        load(R"(
            property string value
            property int edits: 0
            AppTextField { objectName: "field"; x: 20; y: 20; width: 400
                text: parent.value; onEdited: t => { parent.value = t; parent.edits++ } })");
        auto *field = m_h->find("field");
        QVERIFY(field);
        field->setProperty("maxLines", maxLines);
        // The limit follows from maxLines alone, so it must already have changed when the property
        // is read back.
        QCOMPARE(field->property("maxLength").toInt(), limit);
        // The editor made for that many lines (the one it replaced goes later).
        auto *input = field->property("editor").value<QQuickItem *>();
        QVERIFY(input);
        input->forceActiveFocus();
        m_h->typeText(QString::fromUtf8("a٣"));
        QCOMPARE(m_h->root()->property("value").toString(), QStringLiteral("a3"));

        // Set from outside after typing: the field still follows the form.
        QString longText;
        // The sample is repeated until it is long enough and then cut to exactly limit - 2, which
        // leaves room for two more characters. Its accents, dash and Arabic digits would show any
        // change made to the text on its way through.
        while (longText.size() < limit - 2)
            longText += QString::fromUtf8("Écran cassé ١٢ — ");
        longText.truncate(limit - 2);
        m_h->root()->setProperty("value", longText);
        // Text set by the form is shown as it is, Arabic digits included; the conversion happens
        // only with the next typed key.
        QCOMPARE(input->property("text").toString(), longText);

        // Typed at the end up to the limit; the keys past it change nothing.
        input->setProperty("cursorPosition", longText.size());
        // The count so far is kept so that the next keys can be measured on their own.
        const int edits = m_h->root()->property("edits").toInt();
        m_h->typeText(QString::fromUtf8("x٤yz"));
        // The field's filters apply to all of its text: the digits turn Latin.
        const QString held = toLatinDigits(longText) + QStringLiteral("x4");
        QCOMPARE(m_h->root()->property("value").toString(), held);
        QCOMPARE(input->property("text").toString(), held);
        // Four keys are typed into two free places: `x` and the digit are taken and reported,
        // while `y` and `z` must not even cause an edit signal.
        QCOMPARE(m_h->root()->property("edits").toInt(), edits + 2);
        QCOMPARE(field->property("text").toString().size(), limit);

        // Typed in the middle of a full field: nothing moves.
        input->setProperty("cursorPosition", 10);
        // A full field has to refuse the key. Inserting `q` at 10 and then cutting to the limit
        // would push the last character out without the user noticing.
        m_h->typeText("q");
        QCOMPARE(m_h->root()->property("value").toString(), held);
        QCOMPARE(input->property("text").toString(), held);

        // Erased back to a short text, and set again from outside.
        QTest::keySequence(&m_h->view(), QKeySequence::SelectAll);
        QTest::keyClick(&m_h->view(), Qt::Key_Backspace);
        QCOMPARE(m_h->root()->property("value").toString(), QString());
        // Typing and erasing must not have broken the binding of `text` to the root's value, so a
        // new value still shows in the input.
        m_h->root()->setProperty("value", "Pixel 8");
        QCOMPARE(input->property("text").toString(), QStringLiteral("Pixel 8"));
    }

    void pressableShrinksOnlyWithAnAction()
    {
        load(R"(
            Rectangle { objectName: "plain"; x: 20; y: 20; width: 100; height: 60; Pressable {} }
            Rectangle { objectName: "tappable"; x: 200; y: 20; width: 100; height: 60
                property int taps: 0
                Pressable { tap: function () { parent.taps++ } } })");
        for (const char *name : {"plain", "tappable"}) {
            auto *item = m_h->find(name);
            // Both rectangles measure 100 by 60, so (50, 30) is the middle, turned into the window
            // coordinates that the mouse functions take.
            const QPoint centre = item->mapToScene(QPointF(50, 30)).toPoint();
            QTest::mousePress(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
            QVERIFY(m_h->settle()); // the press animation has run
            // The scale is read between press and release and compared only after the release, so
            // a failed comparison does not leave the button held down.
            const double pressedScale = item->scale();
            QTest::mouseRelease(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
            QTRY_COMPARE(item->scale(), 1.0);
            if (QByteArray(name) == "plain")
                QCOMPARE(pressedScale, 1.0);
            else
                QCOMPARE(pressedScale, 0.97);
        }
        // One press and release make exactly one tap.
        QCOMPARE(m_h->find("tappable")->property("taps").toInt(), 1);
    }

    void entranceFollowsTheMotionSwitch()
    {
        Motion::I().setEnabled(false);
        load(R"(Rectangle { objectName: "row"; width: 100; height: 75; Enter { index: 3 } })");
        // With motion off the row is in its final state right after loading, with no wait, and no
        // transform is left on it.
        QCOMPARE(m_h->find("row")->opacity(), 1.0);
        QCOMPARE(QQmlListReference(m_h->find("row"), "transform").count(), 0);

        Motion::I().setEnabled(true);
        QElapsedTimer sinceLoad;
        // The clock starts before the load, so the measured time includes the whole delay. It is
        // used only as a lower bound, and a slow machine cannot make it fail.
        sinceLoad.start();
        load(R"(
            Rectangle { objectName: "row"; width: 100; height: 75; Enter { index: 9 } })");
        auto *row = m_h->find("row");
        QVERIFY(row->opacity() < 0.05);
        // The delay grows with the index and then stops: index 2 gives 40 ms, index 6 gives 120,
        // and index 9 still gives 120, so rows far down a list do not wait longer.
        QCOMPARE(eval("Kit.enterDelay(9)").toInt(), 120);
        QCOMPARE(eval("Kit.enterDelay(6)").toInt(), 120);
        QCOMPARE(eval("Kit.enterDelay(2)").toInt(), 40);
        // Hidden through the 120 ms delay: the fade shows no earlier.
        QTRY_VERIFY(row->opacity() >= 0.05);
        QVERIFY2(sinceLoad.elapsed() >= Quiet::coarseMin(120), qPrintable(QString::number(sinceLoad.elapsed())));
        QTRY_COMPARE(row->opacity(), 1.0);
    }

    void statusChipNamesTheStatus()
    {
        load(R"(
            Row { spacing: 8; x: 10; y: 10
                StatusChip { objectName: "named"; status: "awaiting" }
                StatusChip { objectName: "labelled"; status: "ready"; label: "Ready now"; small: true } })");
        auto *named = m_h->find("named")->findChild<QQuickItem *>("statusLabel");
        QCOMPARE(named->property("text").toString(), AppTranslations::I().tr("status.awaiting"));
        // The line above ties the chip to the translation key; this one pins the English wording,
        // which would otherwise pass even if the key had no text.
        QCOMPARE(named->property("text").toString(), QString("Awaiting customer approval"));
        QCOMPARE(m_h->find("named")->property("tone").value<QColor>(), QColor(0xD9, 0x77, 0x06));
        // A label given by the caller wins over the name of the status.
        QCOMPARE(m_h->find("labelled")->findChild<QQuickItem *>("statusLabel")->property("text").toString(),
                 QString("Ready now"));
    }

    void countContinuesFromTheShownFigure()
    {
        load(R"(AnimatedCount { objectName: "count"; money: true; currency: "usd"; value: 1000 })");
        auto *count = m_h->find("count");
        // The first count has to finish before the value changes, or the second would start from
        // some figure below 1,000.
        QTRY_COMPARE(count->property("text").toString(), QString("$1,000"));
        count->setProperty("value", 2000);
        // On its way: the figure counts on from the shown one.
        double mid = 1000;
        // The assignment inside the condition keeps the figure that ended the wait, so the checks
        // below look at that same moment. A count that began again from 0 would show a text
        // without the leading $1, and fail.
        QTRY_VERIFY((mid = count->property("shown").toDouble()) > 1000);
        const QString text = count->property("text").toString();
        QVERIFY2(mid < 2000, qPrintable(QString::number(mid)));
        QVERIFY2(text.startsWith("$1,"), qPrintable(text));
        QTRY_COMPARE(count->property("text").toString(), QString("$2,000"));
    }
};

// QTEST_MAIN creates the application object before any test runs. The .moc file is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestButtonsFields)
#include "tst_buttons_fields.moc"
