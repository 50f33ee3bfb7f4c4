import QtQuick
import Morvelta

// The money of the ticket as the service figures it: total, a paid bar, paid and remaining,
// and for users with "finance" the cost, the parts cost and the profit.
AppCard {
    id: card
    objectName: "detailMoneyCard"
    property repairTicket ticket
    property real partsCost: 0
    property int rev: 0
    readonly property repairMoneyView view: RepairDetailView.money(ticket, partsCost, rev)
    readonly property color owingTone: view.owing ? AppColors.warning : AppColors.success

    width: parent ? parent.width : 0
    radius: 22

    // Grows from 0 when the card is first shown, then follows the figures.
    property real shownShare: 0
    Behavior on shownShare {
        enabled: Motion.on
        NumberAnimation { duration: 900; easing.type: Easing.OutCubic }
    }
    Component.onCompleted: shownShare = Qt.binding(function () { return card.view.share })

    component Line: Item {
        id: line
        property string label
        property string amount
        property color tone: AppColors.ink
        property bool strong: false
        width: parent ? parent.width : 0
        height: Math.max(labelText.height, amountText.height)
        KitText {
            id: labelText
            anchors.left: parent.left
            anchors.right: amountText.left
            anchors.rightMargin: 8
            text: line.label
            color: AppColors.muted
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        KitText {
            id: amountText
            objectName: "amount"
            anchors.right: parent.right
            text: RepairDetailView.ltr(line.amount)
            color: line.tone
            font.pixelSize: 14
            font.weight: line.strong ? Font.ExtraBold : Font.DemiBold
        }
    }

    Column {
        width: parent.width

        SectionTitle {
            title: AppTranslations.t("repair.payment", card.rev)
            icon: RepairDetailGlyphs.wallet
        }

        Item { width: 1; height: 14 }

        KitText {
            width: parent.width
            text: AppTranslations.t("repair.total", card.rev)
            color: AppColors.muted
            font.pixelSize: 12
        }
        KitText {
            objectName: "moneyTotal"
            width: parent.width
            text: RepairDetailView.ltr(card.view.total)
            font.pixelSize: 26
            font.weight: Font.ExtraBold
        }

        Item { width: 1; height: 10 }

        Rectangle {
            objectName: "paidTrack"
            width: parent.width
            height: 8
            radius: 4
            color: AppColors.surfaceAlt
            Rectangle {
                objectName: "paidBar"
                anchors.left: parent.left
                width: parent.width * card.shownShare
                height: parent.height
                radius: 4
                color: card.owingTone
            }
        }

        Item { width: 1; height: 12 }

        Column {
            width: parent.width
            spacing: 10
            Line {
                objectName: "moneyPaid"
                label: AppTranslations.t("repair.paid", card.rev)
                amount: card.view.paid
                tone: AppColors.success
            }
            Line {
                objectName: "moneyRemaining"
                label: AppTranslations.t("repair.remaining", card.rev)
                amount: card.view.remaining
                tone: card.owingTone
                strong: true
            }
        }

        Column {
            objectName: "moneyFinance"
            visible: card.view.finance
            width: parent.width
            spacing: 10
            Item { width: 1; height: 2 }
            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            Line {
                objectName: "moneyCost"
                label: AppTranslations.t("repair.cost", card.rev)
                amount: card.view.cost
            }
            Line {
                objectName: "moneyPartsCost"
                visible: card.view.partsCost.length > 0
                label: AppTranslations.t("repair.parts_cost", card.rev)
                amount: card.view.partsCost
            }
            Line {
                objectName: "moneyProfit"
                label: AppTranslations.t("repair.profit", card.rev)
                amount: card.view.profit
                tone: card.view.loss ? AppColors.danger : AppColors.brand
                strong: true
            }
        }
    }
}
