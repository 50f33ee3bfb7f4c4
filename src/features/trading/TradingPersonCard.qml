import QtQuick
import Morvelta

// The seller or the buyer of a device: the icon tile, the label, the name, the phone and the
// date, then call and WhatsApp buttons when the phone allows them.
AppCard {
    id: card
    property string label
    property string icon
    property devicePerson person
    property var callAction: null
    property var whatsappAction: null
    readonly property int rev: AppTranslations.revision

    width: parent ? parent.width : 300
    implicitHeight: Math.max(52, texts.implicitHeight) + 2 * inset

    Rectangle {
        id: tile
        width: 46
        height: 46
        radius: 14
        color: AppColors.brandSoft
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        IconGlyph { anchors.centerIn: parent; icon: card.icon; size: 22; color: AppColors.brand; mirror: false }
    }
    Column {
        id: texts
        anchors { left: tile.right; leftMargin: 12; right: buttons.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText {
            text: card.label
            color: AppColors.muted
            font.pixelSize: 11
            font.weight: Font.Bold
        }
        KitText {
            objectName: "personName"
            width: parent.width
            text: card.person.name || "—"
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        KitText {
            width: parent.width
            text: "\u200E" + card.person.sub + "\u200E"
            color: AppColors.muted
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }
    Row {
        id: buttons
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 6
        CircleBtn {
            objectName: card.objectName + "Call"
            visible: card.person.call
            size: 38
            icon: TradingLook.phone
            mirrorIcon: false
            tooltip: AppTranslations.t("repair.call", card.rev)
            action: card.callAction
        }
        CircleBtn {
            objectName: card.objectName + "WhatsApp"
            visible: card.person.whatsapp
            size: 38
            icon: TradingLook.whatsapp
            mirrorIcon: false
            tooltip: AppTranslations.t("repair.whatsapp_short", card.rev)
            action: card.whatsappAction
        }
    }
}
