import QtQuick
import Morvelta

// A pay statement as lines: label (and note) at the start, the amount at the end, left to
// right; dividers between the parts.
AppCard {
    id: card
    objectName: "hrLines"
    property hrStatement statement
    property hrEmployee employee
    property bool ownView: false
    readonly property int rev: AppTranslations.revision + AppColors.revision + SessionService.revision

    width: parent ? parent.width : 300
    height: column.height + 2 * inset

    Column {
        id: column
        width: parent.width
        spacing: 10
        Repeater {
            model: HrViews.lines(card.statement, card.employee, card.ownView, card.rev)
            delegate: Item {
                id: line
                required property hrLine modelData
                readonly property int rev: AppTranslations.revision + AppColors.revision + SessionService.revision
                objectName: line.modelData.kind === "divider" ? "hrLineDivider" : "hrLine"
                width: parent ? parent.width : 0
                height: line.modelData.kind === "divider" ? 1 : Math.max(labels.height, amount.height)
                Rectangle {
                    visible: line.modelData.kind === "divider"
                    anchors.fill: parent
                    color: AppColors.line
                }
                Column {
                    id: labels
                    visible: line.modelData.kind !== "divider"
                    anchors.left: parent.left
                    width: parent.width - amount.width - 12
                    spacing: 2
                    KitText {
                        width: parent.width
                        text: line.modelData.label
                        font.pixelSize: line.modelData.bold ? 16 : 14
                        font.weight: line.modelData.bold ? Font.Bold : Font.Normal
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        visible: line.modelData.note.length > 0
                        width: parent.width
                        text: line.modelData.note
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
                KitText {
                    id: amount
                    objectName: "hrLineAmount"
                    visible: line.modelData.kind !== "divider"
                    anchors.right: parent.right
                    text: line.modelData.amount
                    color: HrViews.toneColor(line.modelData.tone, line.rev)
                    font.pixelSize: line.modelData.bold ? 17 : 14
                    font.weight: Font.Bold
                }
            }
        }
    }
}
