import QtQuick
import Morvelta

// The warranty length chips: None, 7 days … 1 year, and Other (the length dialog). `days`
// is the current length; `changed` carries a new one.
Flow {
    id: picker
    objectName: "warrantyPicker"
    property int days: 0
    signal picked(int days)
    readonly property int rev: AppTranslations.revision
    width: parent ? parent.width : 300
    spacing: 8

    Repeater {
        // Each chip carries its length and its tap: the length, or the dialog for another.
        model: WarrantyRules.chips(picker.days, picker.rev).map(ch => Object.assign({}, ch, {
            tap: () => {
                if (!ch.other) {
                    picker.picked(ch.days)
                    return
                }
                SheetHost.openDialog(Sheets.warrantyDialog, { days: picker.days }, function (value) {
                    if (value !== undefined && value !== null)
                        picker.picked(Number(value))
                })
            }
        }))
        delegate: FilterChoiceChip {
            id: chip
            required property var modelData
            required property int index
            objectName: modelData.other ? "warrantyOther" : "warrantyChip_" + modelData.days
            label: modelData.label
            selected: modelData.selected
            action: function () { chip.modelData.tap() }
        }
    }
}
