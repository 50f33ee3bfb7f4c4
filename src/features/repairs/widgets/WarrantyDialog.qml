import QtQuick
import Morvelta

// The warranty length dialog: one digits-only field in days (Arabic-Indic digits become
// Latin ones), Cancel and Save; Save closes with the length held to 0..3650.
Item {
    id: dialog
    objectName: "warrantyDialog"
    property int days: 0
    readonly property int rev: AppTranslations.revision
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 48

    function save() { AppNav.close(dialog, WarrantyRules.dialogValue(field.text)) }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14
        KitText {
            width: parent.width
            text: AppTranslations.t("warranty.title", dialog.rev)
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        AppTextField {
            id: field
            objectName: "warrantyDaysField"
            width: parent.width
            autofocus: true
            ltr: true
            keyboardType: "number"
            formatters: ["latin", "digits"]
            text: WarrantyRules.dialogStart(dialog.days)
            onSubmitted: dialog.save()
            suffix: KitText {
                text: AppTranslations.t("warranty.days", dialog.rev)
                color: AppColors.muted
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "warrantyCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "warrantySave"
                compact: true
                label: AppTranslations.t("common.save", dialog.rev)
                action: function () { dialog.save() }
            }
        }
    }
}
