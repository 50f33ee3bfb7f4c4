import QtQuick
import Morvelta

// One sale of the history: its method (or return) icon, number and customer, date, item
// count and return state, and the amount (struck through and dimmed when wholly returned)
// with what is still owed.
AppCard {
    id: tile
    objectName: "saleTile"
    property saleHistoryRow row
    property string glyph
    property var tapAction: null
    readonly property bool returned: row.struck

    inset: 14
    radius: 18
    opacity: returned ? 0.6 : 1
    implicitHeight: Math.max(44, texts.implicitHeight, amounts.implicitHeight) + 2 * inset
    tap: typeof tapAction === "function" ? function () { tile.tapAction() } : null

    Rectangle {
        id: icon
        width: 44
        height: 44
        radius: 14
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        color: AppColors.alpha(tile.returned ? AppColors.danger : AppColors.brand, 0.12)
        IconGlyph {
            anchors.centerIn: parent
            icon: tile.glyph
            size: 20
            color: tile.returned ? AppColors.danger : AppColors.brand
        }
    }

    Column {
        id: texts
        anchors { left: icon.right; leftMargin: 12; right: amounts.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 3
        KitText {
            objectName: "saleTitle"
            width: parent.width
            text: tile.row.title
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            objectName: "saleSubtitle"
            width: parent.width
            text: tile.row.subtitle
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Column {
        id: amounts
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText {
            objectName: "saleAmount"
            anchors.right: parent.right
            text: "\u200E" + tile.row.amount
            font.pixelSize: 15
            font.weight: Font.ExtraBold
            font.strikeout: tile.returned
        }
        KitText {
            objectName: "saleRemaining"
            anchors.right: parent.right
            visible: tile.row.remaining.length > 0
            text: tile.row.remaining
            color: AppColors.danger
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
