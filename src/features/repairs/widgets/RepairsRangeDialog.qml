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
        anchors.left: parent.left
        anchors.leftMargin: 18
        y: 18
        width: parent.width - 36
        spacing: 10

        MonthGrid {
            width: parent.width
            calendar: picker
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
