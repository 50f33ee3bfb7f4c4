import QtQuick
import QtQuick.Controls
import Morvelta

// One expense: the category's tinted icon, title, the category, employee, date and notes, and
// the amount in red. Swiped from the end towards the start, or long-pressed, it runs the
// delete flow; the row always springs back (a deleted row leaves with the reload).
SwipeDelegate {
    id: tile
    objectName: "expenseTile"
    property string titleText
    required property string sub
    required property string amount
    required property string category
    property var removeAction: null
    readonly property color tone: ExpenseLook.color(category, AppColors.revision)

    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    hoverEnabled: true
    // A stop of the Tab chain (delegates take no focus by default), so Delete reaches the row.
    focusPolicy: Qt.StrongFocus

    swipe.onCompleted: {
        swipe.close()
        if (typeof tile.removeAction === "function")
            tile.removeAction()
    }
    onPressAndHold: if (typeof tile.removeAction === "function") tile.removeAction()
    Keys.onDeletePressed: if (typeof tile.removeAction === "function") tile.removeAction()

    background: Item {}

    // The strip under a swipe from the end side towards the start (leftwards, or rightwards
    // in right-to-left layouts), with the bin at its end.
    Component {
        id: endStrip
        Rectangle {
            // Laid on the tile itself, which is as high as its card.
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            radius: 18
            color: AppColors.alpha(AppColors.danger, 0.14)
            IconGlyph {
                objectName: "expenseSwipeIcon"
                icon: "\ue4a6"
                size: 22
                color: AppColors.danger
                anchors { right: parent.right; rightMargin: 22; verticalCenter: parent.verticalCenter }
            }
        }
    }
    swipe.right: AppTranslations.rtl ? null : endStrip
    swipe.left: AppTranslations.rtl ? endStrip : null

    // The card: what it shows is handed in, so the tile's deferred contentItem holds no ids.
    component Card: Rectangle {
        id: card
        property bool focused
        property color tone
        property string category
        property string titleText
        property string sub
        property string amount
        implicitHeight: Math.max(44, lines.implicitHeight) + 28
        radius: 18
        color: AppColors.surface
        border.width: focused ? 2 : 1
        border.color: focused ? AppColors.brand : AppColors.line

        Rectangle {
            id: icon
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            width: 44
            height: 44
            radius: 13
            color: AppColors.alpha(card.tone, 0.13)
            IconGlyph {
                objectName: "expenseIcon"
                anchors.centerIn: parent
                icon: ExpenseLook.icon(card.category)
                size: 20
                mirror: false
                color: card.tone
            }
        }
        Column {
            id: lines
            anchors { left: icon.right; leftMargin: 12; right: amountText.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 3
            KitText {
                objectName: "expenseTitle"
                width: parent.width
                text: card.titleText
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                objectName: "expenseSub"
                width: parent.width
                text: card.sub
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        KitText {
            id: amountText
            objectName: "expenseAmount"
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            text: "\u200E" + card.amount + "\u200E"
            color: "#C2413A"
            font.pixelSize: 15
            font.weight: Font.ExtraBold
        }
    }

    contentItem: Card {
        objectName: "expenseCard"
        focused: tile.visualFocus
        tone: tile.tone
        category: tile.category
        titleText: tile.titleText
        sub: tile.sub
        amount: tile.amount
    }
}
