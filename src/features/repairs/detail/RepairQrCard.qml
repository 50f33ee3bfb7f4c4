import QtQuick
import Morvelta

// The customer's tracking page: its QR code, with share and copy. Nothing without a link.
AppCard {
    id: card
    objectName: "detailQrCard"
    property RepairDetailController controller
    property int rev: 0
    readonly property repairTicket ticket: controller ? controller.repair : RepairDetailView.emptyTicket
    readonly property string link: ticket.trackingUrl

    visible: link.length > 0
    width: parent ? parent.width : 0
    radius: 22

    Item {
        width: parent.width
        height: Math.max(qrBox.height, side.height)

        Rectangle {
            id: qrBox
            anchors.left: parent.left
            width: 104 + 16
            height: 104 + 16
            radius: 14
            color: "#FFFFFF"
            border.width: 1
            border.color: AppColors.line
            QrCode {
                objectName: "trackingQr"
                anchors.left: parent.left
                anchors.leftMargin: 8
                y: 8
                width: 104
                height: 104
                text: card.link
                color: AppColors.deep
            }
        }
        Column {
            id: side
            anchors.left: qrBox.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            KitText {
                width: parent.width
                text: AppTranslations.t("repair.tracking", card.rev)
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            KitText {
                width: parent.width
                text: AppTranslations.t("repair.tracking_hint", card.rev)
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            Flow {
                width: parent.width
                spacing: 4
                RepairTextButton {
                    objectName: "qrShare"
                    icon: RepairDetailGlyphs.share
                    label: AppTranslations.t("repair.share", card.rev)
                    action: function () { card.controller.shareLink() }
                }
                RepairTextButton {
                    objectName: "qrCopy"
                    icon: RepairDetailGlyphs.link
                    label: AppTranslations.t("repair.copy_link", card.rev)
                    action: function () { card.controller.copyLink() }
                }
            }
        }
    }
}
