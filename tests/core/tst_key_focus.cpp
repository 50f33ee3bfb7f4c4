// Keeping the keyboard focus where it can be seen: the scroll offset that shows an item, a
// list scrolled to the item Tab reaches, Tab passing over what nobody can see, the keys
// staying in a sheet whose focused row is made anew, and keys left on a hidden item.
#include "core/widgets/key_focus.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QTest>

class TestKeyFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // View 100..300 of a 0..1000 offset range; margin 12.
    void revealOffset_data()
    {
        QTest::addColumn<double>("itemStart");
        QTest::addColumn<double>("itemLength");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside stays") << 150.0 << 40.0 << 100.0;
        QTest::newRow("below comes up to the end") << 320.0 << 40.0 << 172.0;
        QTest::newRow("above comes down to the start") << 40.0 << 40.0 << 28.0;
        QTest::newRow("half under the end") << 280.0 << 40.0 << 132.0;
        QTest::newRow("taller overlapping stays") << 50.0 << 400.0 << 100.0;
        QTest::newRow("taller below shows its start") << 500.0 << 400.0 << 500.0;
        QTest::newRow("past the range is held") << 1150.0 << 40.0 << 1000.0;
        QTest::newRow("before the range is held") << -50.0 << 40.0 << 0.0;
    }
    void revealOffset()
    {
        QFETCH(double, itemStart);
        QFETCH(double, itemLength);
        QFETCH(double, expected);
        QCOMPARE(KeyFocus::revealOffset(100, itemStart, itemLength, 100, 200, 0, 1000, 12), expected);
    }

    // Tab down a list scrolls it to each row; Tab passes over a clipped-away button to the next
    // one people can see, and Shift+Tab does the same backwards.
    void tabStopsAreShownOrPassed()
    {
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    component Stop: Rectangle {
        width: 100; height: 40
        activeFocusOnTab: true
    }
    ListView {
        objectName: "rows"
        width: 200; height: 120
        clip: true
        model: 30
        delegate: Stop { required property int index; objectName: "row" + index }
    }
    Column {
        x: 220
        Stop { objectName: "first" }
        Item {
            width: 100; height: 40
            clip: true
            Stop { objectName: "clipped"; y: 60 }
        }
        Stop { objectName: "last" }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));

        auto *rows = h.findAny("rows");
        QVERIFY(rows);
        h.findAny("row0")->forceActiveFocus();
        for (int i = 1; i <= 8; ++i)
            QTest::keyClick(&h.view(), Qt::Key_Tab);
        QCOMPARE(h.view().activeFocusItem(), h.findAny("row8"));
        QVERIFY(KeyFocus::seen(h.findAny("row8")));
        QVERIFY(rows->property("contentY").toDouble() > 0);

        h.findAny("first")->forceActiveFocus();
        QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("last"));
        QTest::keyClick(&h.view(), Qt::Key_Backtab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("first"));

        // Focus given on purpose stays where it was put.
        h.findAny("clipped")->forceActiveFocus();
        QCOMPARE(h.view().activeFocusItem(), h.findAny("clipped"));
    }

    // A stop whose delegate its list makes anew (a stepper's "+" pressed with the keys) leaves
    // the keys in the trap, on the stop in its place, not on the window.
    void aRemadeStopKeepsTheKeysInItsTrap()
    {
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    property var counts: [0, 0, 0]
    Rectangle { objectName: "behind"; width: 40; height: 40; activeFocusOnTab: true }
    Item {
        id: sheet
        objectName: "sheet"
        y: 50
        width: 300; height: 200
        FocusTrap { scope: sheet }
        Column {
            Repeater {
                model: root.counts
                delegate: Rectangle {
                    required property int index
                    required property var modelData
                    objectName: "plus" + index
                    width: 60; height: 30
                    activeFocusOnTab: true
                    Keys.onReturnPressed: {
                        const next = root.counts.slice()
                        next[index] = modelData + 1
                        root.counts = next
                    }
                }
            }
        }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        h.findAny("plus1")->forceActiveFocus();
        QTest::keyClick(&h.view(), Qt::Key_Return);
        QTRY_VERIFY(h.view().activeFocusItem() && h.view().activeFocusItem()->objectName() == "plus1");
        QCOMPARE(h.view().rootObject()->property("counts").toList().at(1).toInt(), 1);
        QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem()->objectName(), QString("plus2"));
    }

    // Tab onto stops of a sheet that nobody can see goes on inside the sheet, never to the page
    // under it.
    void passingOverHiddenStopsStaysInTheTrap()
    {
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    component Stop: Rectangle { width: 60; height: 30; activeFocusOnTab: true }
    Item {
        id: sheet
        width: 300; height: 100
        FocusTrap { scope: sheet }
        Stop { objectName: "first" }
        Item {
            y: 40
            width: 300; height: 40
            clip: true
            Stop { objectName: "hidden1"; y: 50 }
            Stop { objectName: "hidden2"; y: 90 }
        }
    }
    Stop { objectName: "behind"; y: 200 }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        h.findAny("first")->forceActiveFocus();
        QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("first"));
        QTest::keyClick(&h.view(), Qt::Key_Backtab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("first"));
    }

    // Keys left on an item that is hidden, or given to one, go back to the page around it
    // (or the nearest shown scope in it), where Enter still reaches the page; the field the
    // page names for its keys keeps them while it is hidden for a moment.
    void keysOnAHiddenItemGoBackToThePage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("hideFirst");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hidden while focused") << "search" << false << "page";
        QTest::newRow("focused while hidden") << "search" << true << "page";
        QTest::newRow("in a loader") << "loaded" << false << "loader";
        QTest::newRow("the page's own field") << "named" << false << "named";
    }
    void keysOnAHiddenItemGoBackToThePage()
    {
        QFETCH(QString, field);
        QFETCH(bool, hideFirst);
        QFETCH(QString, expected);
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    Item {
        objectName: "page"
        property Item openFocus: null
        property int entered: 0
        width: 400; height: 300
        Keys.onReturnPressed: entered++
        Item {
            objectName: "searchBox"
            width: 200; height: 30
            TextInput { objectName: "search"; anchors.fill: parent }
        }
        Loader {
            objectName: "loader"
            y: 40; width: 200; height: 30
            sourceComponent: Item {
                objectName: "loadedBox"
                TextInput { objectName: "loaded"; width: 200; height: 30 }
            }
        }
    }
    Item {
        objectName: "otherPage"
        y: 100
        width: 400; height: 100
        property Item openFocus: namedInput
        Item {
            objectName: "namedBox"
            width: 200; height: 30
            TextInput { id: namedInput; objectName: "named"; anchors.fill: parent }
        }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        QQuickItem *input = h.findAny(field);
        QVERIFY(input);
        QQuickItem *box = input->parentItem();
        if (hideFirst)
            box->setVisible(false);
        input->forceActiveFocus();
        box->setVisible(false);
        QCoreApplication::processEvents(); // the guide acts from a queued call
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny(expected));
        if (expected == "page") {
            QTest::keyClick(&h.view(), Qt::Key_Return);
            QCOMPARE(h.findAny("page")->property("entered").toInt(), 1);
        } else if (expected == "named") {
            // Shown again, it takes the typing.
            box->setVisible(true);
            QTest::keyClick(&h.view(), 'a');
            QTest::keyClick(&h.view(), 'b');
            QCOMPARE(input->property("text").toString(), QString("ab"));
        }
    }

    // A chip whose list is made anew when it is picked (the model is a new array) takes the
    // keys with it; the chip in its place gets them, and Tab goes on to the next one.
    void aRemadeStopOnAPageKeepsItsPlace()
    {
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    Item {
        id: page
        objectName: "page"
        property Item openFocus: null
        property int picked: -1
        width: 400; height: 300
        Loader {
            width: 400; height: 100
            sourceComponent: Row {
                Repeater {
                    model: [0, 1, 2, 3].map(i => ({ n: i, on: i === page.picked }))
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "chip" + modelData.n
                        width: 40; height: 30
                        activeFocusOnTab: true
                        Keys.onReturnPressed: page.picked = modelData.n
                    }
                }
            }
        }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        h.findAny("chip1")->forceActiveFocus();
        QTest::keyClick(&h.view(), Qt::Key_Return);
        QCOMPARE(h.findAny("page")->property("picked").toInt(), 1);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("chip1"));
        QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("chip2"));
    }

    // Up and Down from a stop in a list's row go to the first stop of the row above or below
    // it, counted from the row holding the keys (reached by Tab), not left on the bare row.
    void arrowsStepFromTheRowHoldingTheKeys()
    {
        QmlHarness h({400, 300});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    ListView {
        width: 400; height: 300
        model: 6
        delegate: Item {
            id: row
            required property int index
            width: 400; height: 40
            Row {
                Rectangle { objectName: "card" + row.index; width: 300; height: 40; activeFocusOnTab: true }
                Rectangle { objectName: "eye" + row.index; width: 40; height: 40; activeFocusOnTab: true }
            }
        }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        h.findAny("card0")->forceActiveFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("eye2"));
        QTest::keyClick(&h.view(), Qt::Key_Down);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("card3"));
        QTest::keyClick(&h.view(), Qt::Key_Up);
        QTest::keyClick(&h.view(), Qt::Key_Up);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("card1"));
    }

    // Rows inserted above the ones shown come later in the Tab chain than the rows kept; Tab
    // into the list still starts at its first row.
    void tabEntersAListAtItsFirstRow()
    {
        QmlHarness h({400, 400});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    FocusGuide { root: root }
    Column {
        Rectangle { objectName: "before"; width: 40; height: 30; activeFocusOnTab: true }
        ListView {
            objectName: "rows"
            width: 400; height: 300
            model: ListModel { id: rows; ListElement { n: "b" } ListElement { n: "c" } }
            delegate: Rectangle {
                required property string n
                objectName: "row_" + n
                width: 400; height: 40
                activeFocusOnTab: true
            }
        }
        Rectangle { objectName: "after"; width: 40; height: 30; activeFocusOnTab: true }
    }
    function addFirst() { rows.insert(0, { n: "a" }) }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        QMetaObject::invokeMethod(h.root(), "addFirst");
        QTRY_VERIFY(h.findAny("row_a"));
        h.findAny("before")->forceActiveFocus();
        QTest::keyClick(&h.view(), Qt::Key_Tab);
        QTRY_COMPARE(h.view().activeFocusItem(), h.findAny("row_a"));
    }

    // A Save that leaves a field below the fold showing its error gives that field the keys,
    // which brings it into view; a Save that leaves none moves nothing.
    void saveShowsTheFirstFieldWithAnError()
    {
        QmlHarness h({500, 400});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    id: root
    property int saves: 0
    FocusGuide { root: root }
    PageScaffold {
        id: page
        anchors.fill: parent
        title: "Form"
        scrollable: true
        Column {
            width: page.bodyWidth
            spacing: 12
            AppTextField { objectName: "name"; width: parent.width; label: "Name" }
            Item { width: 10; height: 900 }
            AppTextField { objectName: "price"; width: parent.width; label: "Price"; errorText: root.saves > 1 ? "Required" : "" }
        }
        bottomBar: SaveBar { active: true; action: function () { root.saves++ } }
    }
}
)"),
                 qPrintable(h.errors()));
        h.view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h.view()));
        QQuickItem *flick = h.findAny("pageFlick");
        auto *name = h.findAny("name")->property("editor").value<QQuickItem *>();
        auto *price = h.findAny("price")->property("editor").value<QQuickItem *>();
        QVERIFY(flick && name && price);
        name->forceActiveFocus();

        QVERIFY(h.clickItem(h.findAny("saveButton")));
        QTRY_COMPARE(h.root()->property("saves").toInt(), 1);
        QVERIFY(Quiet::pastTimers(0));
        QCOMPARE(h.view().activeFocusItem(), name);
        QCOMPARE(flick->property("contentY").toDouble(), 0.0);

        QVERIFY(h.clickItem(h.findAny("saveButton")));
        QTRY_COMPARE(h.view().activeFocusItem(), price);
        QTRY_VERIFY(flick->property("contentY").toDouble() > 500);
    }
};

QTEST_MAIN(TestKeyFocus)
#include "tst_key_focus.moc"
