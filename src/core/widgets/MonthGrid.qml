import QtQuick
import Morvelta

// The month view of a DateRangePicker: the month with its arrows, the weekday names and the
// day cells (a range is shaded; its ends, or the picked day, are filled).
Column {
    id: month
    property DateRangePicker calendar
    spacing: 10

    Item {
        width: parent.width
        height: 36
        CircleBtn {
            objectName: "monthPrev"
            size: 34
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            icon: KitGlyphs.chevronStart
            tooltip: AppTranslations.t("common.prev_month", AppTranslations.revision)
            opacity: month.calendar.canPrev ? 1 : 0.35
            action: function () { month.calendar.shift(-1) }
        }
        KitText {
            objectName: "monthTitle"
            anchors.centerIn: parent
            text: month.calendar.monthTitle
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        CircleBtn {
            objectName: "monthNext"
            size: 34
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            icon: KitGlyphs.chevronEnd
            tooltip: AppTranslations.t("common.next_month", AppTranslations.revision)
            opacity: month.calendar.canNext ? 1 : 0.35
            action: function () { month.calendar.shift(1) }
        }
    }

    Grid {
        id: days
        columns: 7
        width: parent.width
        Repeater {
            model: month.calendar.weekdays
            delegate: KitText {
                required property string modelData
                width: parent ? parent.width / 7 : 0
                height: 24
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: AppColors.muted
                font.pixelSize: 12
                font.weight: Font.Bold
            }
        }
        Repeater {
            // Each day carries its own tap: the days read only their cell.
            model: month.calendar.cells.map(c => Object.assign({ tap: () => month.calendar.tap(c.iso) }, c))
            delegate: Item {
                id: day
                required property var modelData
                objectName: "day_" + modelData.iso
                width: parent ? parent.width / 7 : 0
                height: 38
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    visible: day.modelData.inRange && !(day.modelData.isStart && day.modelData.isEnd)
                    color: AppColors.brandSoft
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    radius: 16
                    visible: day.modelData.isStart || day.modelData.isEnd
                    color: AppColors.brand
                }
                KitText {
                    anchors.centerIn: parent
                    text: day.modelData.day
                    color: (day.modelData.isStart || day.modelData.isEnd) ? "#FFFFFF"
                           : !day.modelData.enabled ? AppColors.line
                           : day.modelData.inMonth ? AppColors.ink : AppColors.hint
                    font.pixelSize: 13
                    font.weight: (day.modelData.isStart || day.modelData.isEnd) ? Font.Bold : Font.Normal
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: day.modelData.enabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: day.modelData.tap()
                }
            }
        }
    }
}
