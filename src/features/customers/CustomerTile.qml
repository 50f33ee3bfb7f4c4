import QtQuick
import Morvelta

// One customer of the book: initial, name, phone, repairs and last visit, and what the
// customer still owes (else a chevron).
AppCard {
    id: tile
    objectName: "customerTile"
    required property string name
    required property string phone
    required property string repairs
    required property string lastVisit
    required property string debt
    property var tapAction: null

    inset: 14
    radius: 20
    implicitHeight: Math.max(46, lines.implicitHeight) + 2 * inset
    tap: typeof tapAction === "function" ? function () { tile.tapAction() } : null

    CustomerAvatar {
        id: avatar
        name: tile.name
        diameter: 46
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
    }
    Column {
        id: lines
        anchors { left: avatar.right; leftMargin: 12; right: trailing.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 3
        KitText {
            objectName: "customerName"
            width: parent.width
            text: tile.name
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            objectName: "customerPhone"
            width: parent.width
            text: "\u200E" + (tile.phone) + "\u200E"
            color: AppColors.muted
            font.pixelSize: 13
        }
        Flow {
            width: parent.width
            spacing: 6
            MiniPill { objectName: "repairsPill"; icon: KitGlyphs.wrench; text: tile.repairs }
            MiniPill { objectName: "visitPill"; visible: tile.lastVisit.length > 0; icon: KitGlyphs.refresh; text: tile.lastVisit }
        }
    }
    Item {
        id: trailing
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: tile.debt.length > 0 ? Math.max(debtLabel.implicitWidth, debtValue.implicitWidth) : 20
        height: tile.debt.length > 0 ? debtLabel.implicitHeight + debtValue.implicitHeight : 20
        KitText {
            id: debtLabel
            visible: tile.debt.length > 0
            anchors.right: parent.right
            text: AppTranslations.t("customers.debt", AppTranslations.revision)
            color: AppColors.muted
            font.pixelSize: 11
        }
        KitText {
            id: debtValue
            objectName: "customerDebt"
            visible: tile.debt.length > 0
            anchors { right: parent.right; top: debtLabel.bottom }
            text: "\u200E" + (tile.debt) + "\u200E"
            color: AppColors.warning
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        IconGlyph {
            objectName: "customerChevron"
            visible: tile.debt.length === 0
            anchors.centerIn: parent
            icon: RepairGlyphs.chevron
            size: 16
            color: AppColors.hint
        }
    }
}
