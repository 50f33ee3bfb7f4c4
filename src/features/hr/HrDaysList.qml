import QtQuick
import Morvelta

// A month's days, newest first: weekday and date, the status pill, the times or the note,
// lateness and an edited mark. With `editable` every day is listed and a tap on a row reports
// its day through `dayPicked`.
AppCard {
    id: card
    objectName: "hrDaysList"
    property var days: []
    property bool editable: false
    signal dayPicked(var day)
    readonly property int rev: AppTranslations.revision + AppColors.revision
    readonly property var rows: HrViews.days(days, editable, rev)

    width: parent ? parent.width : 300
    height: column.height + 2 * inset
    visible: rows.length > 0
    inset: 8

    Column {
        id: column
        width: parent.width
        Repeater {
            model: card.rows
            // A row tells its day when the list is editable.
            onItemAdded: (index, item) => item.picked.connect(day => card.dayPicked(day))
            delegate: Item {
                id: row
                required property hrDayRow modelData
                required property int index
                signal picked(hrDay day)
                objectName: "hrDay"
                width: parent ? parent.width : 0
                height: 52
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.line
                }
                Column {
                    id: when
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    width: 74
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        text: row.modelData.weekday
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    KitText {
                        text: row.modelData.date
                        color: AppColors.muted
                        font.pixelSize: 11
                        LayoutMirroring.enabled: false
                    }
                }
                HrBadge {
                    id: pill
                    anchors.left: when.right
                    anchors.verticalCenter: parent.verticalCenter
                    status: row.modelData.status
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    KitText {
                        visible: row.modelData.late.length > 0
                        text: row.modelData.late
                        color: HrViews.toneColor("red", AppTranslations.revision + AppColors.revision)
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        objectName: "hrDayEdited"
                        visible: row.modelData.edited
                        text: "✎"
                        color: AppColors.muted
                        font.pixelSize: 13
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                KitText {
                    objectName: "hrDayTimes"
                    anchors.left: pill.right
                    anchors.leftMargin: 10
                    anchors.right: trailing.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.times
                    elide: Text.ElideRight
                    font.pixelSize: 13
                }
                Pressable {
                    target: row
                    pressScale: 1
                    tap: row.modelData.tappable ? () => row.picked(row.modelData.day) : null
                }
            }
        }
    }
}
