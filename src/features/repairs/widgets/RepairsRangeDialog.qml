import QtQuick
import Morvelta

// Picks the days a ticket was received between: a month grid from `first` to `last`.
// Closes with {"from", "to"}; cancelling closes with nothing.
Item {
    id: dialog
    objectName: "repairsRangeDialog"
    property string first: ""
    property string last: ""
    property string start: ""
    property string end: ""

    implicitWidth: 340
    implicitHeight: body.implicitHeight + 36

    DateRangePicker {
        id: picker
        first: dialog.first
        last: dialog.last
        start: dialog.start
        end: dialog.end
        revision: AppTranslations.revision
    }

    Column {
        id: body
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 10

        Item {
            width: parent.width
            height: 36
            CircleBtn {
                objectName: "rangePrev"
                size: 34
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                icon: RepairGlyphs.chevronBack
                opacity: picker.canPrev ? 1 : 0.35
                action: function () { picker.shift(-1) }
            }
            KitText {
                objectName: "rangeMonth"
                anchors.centerIn: parent
                text: picker.monthTitle
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            CircleBtn {
                objectName: "rangeNext"
                size: 34
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                icon: RepairGlyphs.chevron
                opacity: picker.canNext ? 1 : 0.35
                action: function () { picker.shift(1) }
            }
        }

        Grid {
            id: grid
            columns: 7
            width: parent.width
            readonly property real cell: width / 7
            Repeater {
                model: picker.weekdays
                delegate: KitText {
                    required property string modelData
                    width: grid.cell
                    height: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: AppColors.muted
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
            Repeater {
                model: picker.cells
                delegate: Item {
                    required property var modelData
                    objectName: "day_" + modelData.iso
                    width: grid.cell
                    height: 38
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 3
                        anchors.bottomMargin: 3
                        visible: modelData.inRange && !(modelData.isStart && modelData.isEnd)
                        color: AppColors.brandSoft
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        radius: 16
                        visible: modelData.isStart || modelData.isEnd
                        color: AppColors.brand
                    }
                    KitText {
                        anchors.centerIn: parent
                        text: modelData.day
                        color: (modelData.isStart || modelData.isEnd) ? "#FFFFFF"
                               : !modelData.enabled ? AppColors.line
                               : modelData.inMonth ? AppColors.ink : AppColors.hint
                        font.pixelSize: 13
                        font.weight: (modelData.isStart || modelData.isEnd) ? Font.Bold : Font.Normal
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: modelData.enabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: picker.tap(modelData.iso)
                    }
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "rangeCancel"
                compact: true
                kind: "ghost"
                label: AppTranslations.t("common.cancel", AppTranslations.revision)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "rangeOk"
                compact: true
                label: AppTranslations.t("common.ok", AppTranslations.revision)
                action: picker.complete ? function () { AppNav.close(dialog, picker.result()) } : null
            }
        }
    }
}
