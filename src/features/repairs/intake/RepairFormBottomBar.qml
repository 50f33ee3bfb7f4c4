import QtQuick
import Morvelta

// The form's bottom bar: Cancel (client step) or Back on the left, Next or the save button
// on the right; the save button spins while saving.
Rectangle {
    id: bar
    objectName: "formBottomBar"
    property var c
    readonly property int rev: AppTranslations.revision
    readonly property bool last: c.step >= 3
    width: parent ? parent.width : 400
    height: 76
    color: AppColors.surface
    Rectangle { width: parent.width; height: 1; color: AppColors.line }
    Row {
        width: Math.min(parent.width - 32, 760)
        anchors.centerIn: parent
        spacing: 12
        AppButton {
            id: left
            objectName: "formBack"
            kind: "ghost"
            icon: bar.c.step === 0 ? KitGlyphs.close : KitGlyphs.back
            label: AppTranslations.t(bar.c.step === 0 ? "common.cancel" : "common.previous", bar.rev)
            action: function () { bar.c.requestBack() }
        }
        AppButton {
            objectName: "formNext"
            width: parent.width - left.width - parent.spacing
            expand: true
            icon: bar.last ? KitGlyphs.check : RepairGlyphs.chevron
            iconAfter: !bar.last
            busy: bar.c.saving
            label: !bar.last ? AppTranslations.t("common.next", bar.rev)
                             : AppTranslations.t(bar.c.isEdit ? "repair_form.save_changes" : "repair_form.save", bar.rev)
            action: function () { bar.c.next() }
        }
    }
}
