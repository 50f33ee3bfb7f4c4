import QtQuick
import Morvelta

// One purchase invoice in the list: reference and supplier, date, lines and a cancelled mark,
// the total (struck through when cancelled) and what is still owed; dimmed when cancelled.
AppCard {
    id: tile
    objectName: "purchaseTile"
    property purchaseTileRow row
    property var tapAction: null
    readonly property bool voided: row.voided

    inset: 14
    radius: 18
    opacity: voided ? 0.55 : 1
    tap: typeof tapAction === "function" ? function () { tile.tapAction() } : null
    implicitHeight: Math.max(44, lines.implicitHeight) + 2 * inset

    Item {
        width: parent.width
        height: Math.max(44, lines.implicitHeight)

        Rectangle {
            id: icon
            width: 44
            height: 44
            radius: 13
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            color: AppColors.alpha(AppColors.brand, 0.12)
            IconGlyph {
                anchors.centerIn: parent
                icon: PurchaseGlyphs.purchase
                mirror: false
                size: 20
                color: AppColors.brand
            }
        }
        Column {
            id: lines
            anchors { left: icon.right; leftMargin: 12; right: ends.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 3
            KitText {
                objectName: "purchaseTitle"
                width: parent.width
                text: tile.row.title
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                objectName: "purchaseSub"
                width: parent.width
                text: tile.row.sub
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Column {
            id: ends
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 3
            KitText {
                objectName: "purchaseTotal"
                anchors.right: parent.right
                text: "\u200E" + tile.row.total + "\u200E"
                font.pixelSize: 15
                font.weight: Font.ExtraBold
                font.strikeout: tile.voided
            }
            KitText {
                objectName: "purchaseRemaining"
                visible: tile.row.remaining.length > 0
                anchors.right: parent.right
                text: "\u200E" + tile.row.remaining + "\u200E"
                color: AppColors.danger
                font.pixelSize: 11
                font.weight: Font.Bold
            }
        }
    }
}
