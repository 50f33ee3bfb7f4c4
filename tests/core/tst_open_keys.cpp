// Where the keys go when a sheet or dialog opens and its content did not take them: the
// control it names, else its first control that is not a field; content with a main action of
// its own keeps Enter for it. The plain confirm dialog opens on yes.
#include "core/widgets/open_keys.h"
#include "core/widgets/sheet_host.h"
#include "kit_testing.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace KitTesting;

// Checks which item receives the keys when opened content has not claimed them, first by calling
// OpenKeys::target() directly and then through a real dialog. The table test loads one scene with
// a named Column per case, finds the one for the current row and compares the objectName of the
// returned item, reading a null result as "". The dialog test starts a confirm on the shared
// SheetHost, presses Enter and reads the answer from an Outcome. Its pending task is stored in
// m_running until the test is over.
class TestOpenKeys : public QObject
{
    Q_OBJECT

    std::vector<QCoro::Task<void>> m_running;

private slots:
    void initTestCase() { TestEnv::init(); }
    // Runs after every test row, even when a failed check returned early, so no stored task is
    // carried over into the next test.
    void cleanup() { m_running.clear(); }

    // Each content, and the name of the item that takes the keys ("" for none).
    void targetOfContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("target");
        QTest::newRow("the first control") << "plain" << "plainA";
        QTest::newRow("a disabled first control is passed") << "firstOff" << "firstOffB";
        QTest::newRow("the control it names") << "named" << "namedB";
        // namedHiddenB is named by openFocus but has visible: false, so the choice falls back to
        // the ordinary rule instead of giving no target.
        QTest::newRow("a named control hidden: the first") << "namedHidden" << "namedHiddenA";
        // The named box is a plain Item without activeFocusOnTab, so the search goes down into it.
        // namedBoxA comes earlier in the column but must not win.
        QTest::newRow("a named box: the stop inside") << "namedBox" << "namedBoxInner";
        QTest::newRow("a field first: the control after it") << "fieldFirst" << "fieldFirstB";
        QTest::newRow("only a field: none") << "onlyField" << "";
        // acceptButtonA could take the keys, yet the column's accept() function makes the result
        // null. The next row has accept() as well, but its openFocus outranks that.
        QTest::newRow("a main action: none, Enter runs it") << "acceptButton" << "";
        QTest::newRow("a main action naming its control") << "acceptNamed" << "acceptNamedB";
        QTest::newRow("nothing to focus yet") << "empty" << "";
    }
    void targetOfContent()
    {
        QFETCH(QString, content);
        QFETCH(QString, target);
        // Every row loads the whole scene again, so all samples must stay valid together and their
        // object names must not clash.
        QmlHarness h({800, 400});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Row {
    spacing: 10
    component Stop: Rectangle {
        width: 40; height: 30
        activeFocusOnTab: true
    }
    Column {
        objectName: "plain"
        Stop { objectName: "plainA" }
        Stop { objectName: "plainB" }
    }
    Column {
        objectName: "firstOff"
        Stop { objectName: "firstOffA"; enabled: false }
        Stop { objectName: "firstOffB" }
    }
    Column {
        objectName: "named"
        property Item openFocus: namedB
        Stop { objectName: "namedA" }
        Stop { id: namedB; objectName: "namedB" }
    }
    Column {
        objectName: "namedHidden"
        property Item openFocus: hiddenB
        Stop { objectName: "namedHiddenA" }
        Stop { id: hiddenB; objectName: "namedHiddenB"; visible: false }
    }
    Column {
        objectName: "namedBox"
        property Item openFocus: box
        Stop { objectName: "namedBoxA" }
        Item {
            id: box
            width: 40; height: 30
            Stop { objectName: "namedBoxInner" }
        }
    }
    Column {
        objectName: "fieldFirst"
        TextInput { width: 60; height: 30; activeFocusOnTab: true }
        Stop { objectName: "fieldFirstB" }
    }
    Column {
        objectName: "onlyField"
        TextInput { width: 60; height: 30; activeFocusOnTab: true }
    }
    Column {
        objectName: "acceptNamed"
        property Item openFocus: acceptNamedB
        function accept() {}
        Stop { objectName: "acceptNamedA" }
        Stop { id: acceptNamedB; objectName: "acceptNamedB" }
    }
    Column {
        objectName: "acceptButton"
        function accept() {}
        Stop { objectName: "acceptButtonA" }
        TextInput { width: 60; height: 30; activeFocusOnTab: true }
    }
    Column {
        objectName: "empty"
        width: 40; height: 30
    }
}
)"),
                 qPrintable(h.errors()));
        QVERIFY(h.settle());
        QQuickItem *c = h.findVisible(content);
        QVERIFY(c);
        QQuickItem *got = OpenKeys::target(c);
        // A null target is mapped to an empty string, which is how the rows write "none".
        QCOMPARE(got ? got->objectName() : QString(), target);
    }

    // The plain confirm dialog opens with yes holding the keys, ring shown: Enter says yes.
    void confirmOpensOnItsAnswer()
    {
        const QString button = QStringLiteral("confirmOk");
        QmlHarness h({900, 600});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    TextInput { objectName: "pageField"; width: 200; height: 30; activeFocusOnTab: true; focus: true }
    SheetLayer {}
}
)"),
                 qPrintable(h.errors()));
        auto out = std::make_shared<Outcome>();
        // The confirm stays pending until the dialog is answered, so it is stored rather than
        // awaited; the QTRY checks below keep the event loop running meanwhile.
        m_running.push_back(capture(SheetHost::I().confirm(QStringLiteral("Go on?")), out));
        QTRY_VERIFY(findVisible(h.root(), button));
        QQuickItem *answer = findVisible(h.root(), button);
        // isAncestorOf() is false for the item itself, so this waits until something inside
        // confirmOk has active focus. The page's TextInput asks for focus at load, so the keys
        // really have to move.
        QTRY_VERIFY(answer->isAncestorOf(h.view().activeFocusItem()));
        QVERIFY(findVisible(answer, QStringLiteral("focusRing")));
        QTest::keyClick(&h.view(), Qt::Key_Return);
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toBool(), true);
        // Checked apart from the answer and with a wait, since the frame may still be visible when
        // the outcome is set.
        QTRY_VERIFY(!findVisible(h.root(), QStringLiteral("dialogFrame")));
    }
};

QTEST_MAIN(TestOpenKeys)
#include "tst_open_keys.moc"
