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

    // A chip's tap: its length, or the dialog for another.
    function tap(ch: warrantyChip) {
        if (!ch.other) {
            picker.picked(ch.days)
            return
        }
        SheetHost.openDialog(Sheets.warrantyDialog, { days: picker.days }, function (value) {
            if (value !== undefined && value !== null)
                picker.picked(Number(value))
        })
    }

    Repeater {
        model: WarrantyRules.chips(picker.days, picker.rev)
        onItemAdded: (index, item) => item.tapped.connect(ch => picker.tap(ch))
        delegate: FilterChoiceChip {
            id: chip
            required property warrantyChip modelData
            required property int index
            signal tapped(warrantyChip ch)
            objectName: modelData.other ? "warrantyOther" : "warrantyChip_" + modelData.days
            label: modelData.label
            selected: modelData.selected
            action: function () { chip.tapped(chip.modelData) }
        }
    }
}
