import QtQuick
import Morvelta

// Hours and minutes ("09:00"), typed or picked on the kit's 24-hour time picker, which opens
// on the field's time. `edited` gives every new text.
AppTextField {
    id: field
    icon: KitGlyphs.clock
    keyboardType: "datetime"
    ltr: true
    suffix: CircleBtn {
        objectName: field.objectName + "Pick"
        size: 34
        icon: KitGlyphs.clock
        tooltip: field.label
        action: function () {
            const start = { hour: HrEmployeeRules.pickerHour(field.text), minute: HrEmployeeRules.pickerMinute(field.text) }
            SheetHost.openDialog(Sheets.timePickerDialog, start, function (t) {
                if (t === undefined || t === null)
                    return
                const picked = HrEmployeeRules.timeText(t.hour, t.minute)
                field.text = picked // typing has replaced the owner's binding
                field.edited(picked)
            })
        }
    }
}
