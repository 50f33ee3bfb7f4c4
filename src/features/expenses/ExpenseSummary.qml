import QtQuick
import Morvelta

// The month card of the expenses page: previous and next month around the month's name, the
// month's total, the advances and drawings line, and the category bar with its legend.
Rectangle {
    id: card
    objectName: "expensesSummary"
    property ExpensesController controller
    property string currency
    readonly property int rev: AppTranslations.revision + AppColors.revision

    height: column.implicitHeight + 36
    radius: 24
    color: AppColors.deep

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 18
        y: 18
        width: parent.width - 36
        spacing: 8

        Item {
            width: parent.width
            height: 40
            CircleBtn {
                objectName: "expensesPrev"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                size: 36
                dark: true
                icon: KitGlyphs.chevronStart
                tooltip: ""
                action: function () { card.controller.shift(-1) }
            }
            KitText {
                objectName: "expensesMonth"
                anchors.centerIn: parent
                text: card.controller.monthTitle
                color: "#FFFFFF"
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            CircleBtn {
                objectName: "expensesNext"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                size: 36
                dark: true
                opacity: card.controller.isCurrent ? 0.35 : 1
                icon: KitGlyphs.chevronEnd
                tooltip: ""
                action: card.controller.isCurrent ? null : function () { card.controller.shift(1) }
            }
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("expenses.total", card.rev)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 13
        }
        AnimatedCount {
            objectName: "expensesTotal"
            anchors.horizontalCenter: parent.horizontalCenter
            value: card.controller.monthTotal
            money: true
            currency: card.currency
            color: AppColors.lime
            font.pixelSize: 30
            font.weight: Font.Black
        }
        KitText {
            objectName: "expensesNotCost"
            visible: card.controller.notCostTotal > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.tp("expenses.not_cost_line", ["a", Fmt.money(card.controller.notCostTotal, card.currency)], card.rev)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Row {
            objectName: "expensesBar"
            visible: card.controller.bar.length > 0
            width: parent.width
            height: 8
            spacing: 2
            Repeater {
                model: card.controller.bar
                delegate: Rectangle {
                    required property expenseBarPart modelData
                    width: Math.max(2, (parent.width - 2 * modelData.gaps) * modelData.share)
                    height: 8
                    radius: 4
                    color: ExpenseLook.color(modelData.key, AppTranslations.revision + AppColors.revision)
                }
            }
        }
        Flow {
            objectName: "expensesLegend"
            visible: card.controller.bar.length > 0
            width: parent.width
            spacing: 12
            Repeater {
                model: card.controller.bar
                delegate: Row {
                    id: legendRow
                    required property expenseBarPart modelData
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: ExpenseLook.color(legendRow.modelData.key, AppTranslations.revision + AppColors.revision)
                    }
                    KitText {
                        text: legendRow.modelData.label + " · \u200E" + legendRow.modelData.sum + "\u200E"
                        color: Qt.rgba(1, 1, 1, 0.85)
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
