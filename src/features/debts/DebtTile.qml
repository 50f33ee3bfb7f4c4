import QtQuick
import Morvelta

// One customer who owes: initial, name, the age of the debt (red from 30 days), the amounts
// and, when the service composed one, the reminder link.
AppCard {
    id: tile
    objectName: "debtTile"
    property debtRow row
    property var tapAction: null
    property var remindAction: null

    inset: 14
    radius: 20
    implicitHeight: Math.max(44, who.implicitHeight) + 2 * inset
    tap: typeof tapAction === "function" ? function () { tile.tapAction() } : null

    CustomerAvatar {
        id: avatar
        name: tile.row.name
        diameter: 44
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
    }
    Column {
        id: who
        anchors { left: avatar.right; leftMargin: 12; right: ends.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 3
        KitText {
            objectName: "debtName"
            width: parent.width
            text: tile.row.name
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            objectName: "debtAge"
            width: parent.width
            text: tile.row.days
            color: tile.row.old ? AppColors.danger : AppColors.muted
            font.pixelSize: 12
            font.weight: tile.row.old ? Font.Bold : Font.Normal
        }
    }
    Row {
        id: ends
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 8
        KitText {
            objectName: "debtOwes"
            anchors.verticalCenter: parent.verticalCenter
            text: "\u200E" + tile.row.owes + "\u200E"
            color: AppColors.danger
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        CircleBtn {
            objectName: "debtRemind"
            visible: tile.row.whatsapp.length > 0
            anchors.verticalCenter: parent.verticalCenter
            size: 38
            icon: RepairDetailGlyphs.whatsapp
            mirrorIcon: false
            tooltip: AppTranslations.t("debts.remind", AppTranslations.revision)
            action: function () { if (typeof tile.remindAction === "function") tile.remindAction() }
        }
    }
}
