import QtQuick
import Morvelta

// A month's attendance totals: four equal cards, label over value.
Row {
    id: totals
    objectName: "hrTotals"
    property hrAttendanceTotals totals
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 10

    Repeater {
        model: HrViews.totals(totals.totals, totals.rev)
        delegate: AppCard {
            id: total
            required property hrTotalCard modelData
            required property int index
            width: parent ? (parent.width - 30) / 4 : 0
            height: 84
            inset: 12
            Column {
                width: parent.width
                spacing: 6
                KitText {
                    width: parent.width
                    text: total.modelData.label
                    color: AppColors.muted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                KitText {
                    objectName: "hrTotal_" + total.index
                    width: parent.width
                    text: total.modelData.value
                    color: total.modelData.alert ? HrViews.toneColor("red", AppTranslations.revision + AppColors.revision) : AppColors.ink
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
            }
        }
    }
}
