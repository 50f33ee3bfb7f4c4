import QtQuick
import Morvelta

// Today's two figures: tickets taken in and tickets due.
Row {
    id: row
    objectName: "dashToday"
    property dashDay today
    property int rev: 0
    spacing: 12

    Repeater {
        model: [
            { key: "dash.today_received", value: row.today.received, tone: AppColors.success, icon: KitGlyphs.plus },
            { key: "dash.today_due", value: row.today.dueToday, tone: AppColors.warning, icon: DashGlyphs.calendar }
        ].map(f => Object.assign({ label: () => AppTranslations.t(f.key, row.rev) }, f))
        AppCard {
            id: figure
            required property var modelData
            width: parent ? (parent.width - 12) / 2 : 0
            height: 112
            inset: 14
            Column {
                width: parent.width
                spacing: 6
                IconGlyph {
                    anchors.left: parent.left
                    icon: figure.modelData.icon
                    size: 22
                    color: figure.modelData.tone
                }
                AnimatedCount {
                    objectName: "todayCount"
                    x: AppTranslations.rtl ? parent.width - width : 0 // the count keeps left to right
                    value: figure.modelData.value
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
                KitText {
                    width: parent.width
                    text: figure.modelData.label()
                    color: AppColors.muted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
