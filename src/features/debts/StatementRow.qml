import QtQuick
import Morvelta

// One movement of an account: its icon, title, subtitle and signed amount (payments green,
// what is owed red); an owner's payment row offers the undo (button, and long press where the
// row allows it).
Item {
    id: item
    objectName: "statementRow"
    property statementMove row
    property bool first: false
    property var tapAction: null
    property var undoAction: null
    readonly property bool credit: row.credit
    readonly property color tone: credit ? AppColors.success : AppColors.danger

    implicitHeight: Math.max(42, lines.implicitHeight) + 24

    Rectangle { visible: !item.first; width: parent.width; height: 1; color: AppColors.line }

    Pressable {
        anchors.fill: parent
        target: null
        tap: typeof item.tapAction === "function" ? function () { item.tapAction() } : null
        longTap: typeof item.undoAction === "function" && item.row.undoLong ? function () { item.undoAction() } : null
    }

    Rectangle {
        id: icon
        width: 40
        height: 40
        radius: 12
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        color: AppColors.alpha(item.credit ? AppColors.success : AppColors.brand, 0.12)
        IconGlyph {
            anchors.centerIn: parent
            icon: item.row.kind === "payment" ? KitGlyphs.money
                : item.row.kind === "sale" ? KitGlyphs.receipt
                : item.row.kind === "purchase" ? "\ue4b4" : KitGlyphs.wrench
            color: item.credit ? AppColors.success : AppColors.brand
            size: 18
        }
    }
    Column {
        id: lines
        anchors { left: icon.right; leftMargin: 12; right: ends.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText {
            objectName: "moveTitle"
            width: parent.width
            text: item.row.title
            font.pixelSize: 14
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            objectName: "moveSub"
            width: parent.width
            text: item.row.subtitle
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    Row {
        id: ends
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 4
        KitText {
            objectName: "moveAmount"
            anchors.verticalCenter: parent.verticalCenter
            text: "\u200E" + item.row.amount + "\u200E"
            color: item.tone
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        CircleBtn {
            objectName: "moveUndo"
            visible: typeof item.undoAction === "function"
            anchors.verticalCenter: parent.verticalCenter
            size: 34
            icon: KitGlyphs.refresh
            mirrorIcon: false
            tooltip: item.row.undoTip
            action: function () { item.undoAction() }
        }
    }
}
