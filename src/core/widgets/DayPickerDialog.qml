import QtQuick
import Morvelta

// Picks one day between `first` and `last`, opening on `day`. Closes with the day
// ("YYYY-MM-DD"); cancelling closes with nothing.
Item {
    id: dialog
    objectName: "dayPickerDialog"
    property string first: ""
    property string last: ""
    property string day: ""
    implicitWidth: 340
    implicitHeight: body.implicitHeight + 36
    focus: true
    Keys.onReturnPressed: if (picker.complete) AppNav.close(dialog, picker.start)
    Keys.onEnterPressed: if (picker.complete) AppNav.close(dialog, picker.start)

    DateRangePicker {
        id: picker
        single: true
        first: dialog.first
        last: dialog.last
        start: dialog.day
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
                objectName: "dayCancel"
                compact: true
                kind: "ghost"
                label: AppTranslations.t("common.cancel", AppTranslations.revision)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "dayOk"
                compact: true
                label: AppTranslations.t("common.ok", AppTranslations.revision)
                action: picker.complete ? function () { AppNav.close(dialog, picker.start) } : null
            }
        }
    }
}
