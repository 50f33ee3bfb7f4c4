import QtQuick
import Morvelta

// The client: initial, name, phone and address, with call and message buttons when there
// is a phone.
AppCard {
    id: card
    objectName: "detailClientCard"
    property RepairDetailController controller
    property int rev: 0
    readonly property repairTicket ticket: controller ? controller.repair : RepairDetailView.emptyTicket
    readonly property repairClientView client: RepairDetailView.client(ticket)
    readonly property string name: client.name
    readonly property string phone: client.phone
    readonly property string address: client.address

    width: parent ? parent.width : 0
    radius: 22

    Column {
        width: parent.width

        SectionTitle {
            title: AppTranslations.t("repair.client", card.rev)
            icon: RepairDetailGlyphs.user
        }

        Item { width: 1; height: 14 }

        Item {
            width: parent.width
            height: Math.max(46, who.height)
            Rectangle {
                id: avatar
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 46
                height: 46
                radius: 23
                color: AppColors.lime
                KitText {
                    objectName: "clientInitial"
                    anchors.centerIn: parent
                    text: card.client.initial
                    color: AppColors.deep
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
            }
            Column {
                id: who
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText {
                    objectName: "clientName"
                    width: parent.width
                    text: card.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    objectName: "clientPhone"
                    visible: card.phone.length > 0
                    width: parent.width
                    text: RepairDetailView.ltr(card.phone)
                    color: AppColors.muted
                    font.pixelSize: 13
                }
            }
        }

        Item { width: 1; height: 10; visible: card.address.length > 0 }

        Row {
            objectName: "clientAddress"
            visible: card.address.length > 0
            width: parent.width
            spacing: 6
            IconGlyph {
                icon: RepairDetailGlyphs.pin
                size: 16
                color: AppColors.muted
            }
            KitText {
                width: parent.width - 22
                text: card.address
                color: AppColors.muted
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }

        Item { width: 1; height: 14; visible: card.phone.length > 0 }

        Row {
            objectName: "clientButtons"
            visible: card.phone.length > 0
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "clientCall"
                width: (parent.width - 8) / 2
                kind: "outline"
                compact: true
                icon: RepairDetailGlyphs.phone
                label: AppTranslations.t("repair.call", card.rev)
                action: function () { card.controller.callClient() }
            }
            AppButton {
                objectName: "clientWhatsApp"
                width: (parent.width - 8) / 2
                kind: "outline"
                compact: true
                icon: RepairDetailGlyphs.whatsapp
                label: AppTranslations.t("repair.whatsapp_short", card.rev)
                action: function () { card.controller.openMessages(card.controller.rawStatus) }
            }
        }
    }
}
