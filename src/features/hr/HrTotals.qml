import QtQuick
import Morvelta

// A month's attendance totals: four equal cards, label over value.
Row {
    id: totals
    objectName: "hrTotals"
    property var totals: ({})
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 10

    Repeater {
        model: HrViews.totals(totals.totals, totals.rev)
        delegate: AppCard {
            width: (totals.width - 30) / 4
            height: 84
            inset: 12
            Column {
                width: parent.width
                spacing: 6
                KitText {
                    width: parent.width
                    text: modelData.label
                    color: AppColors.muted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                KitText {
                    objectName: "hrTotal_" + index
                    width: parent.width
                    text: modelData.value
                    color: modelData.alert ? HrViews.toneColor("red", totals.rev) : AppColors.ink
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
            }
        }
    }
}
