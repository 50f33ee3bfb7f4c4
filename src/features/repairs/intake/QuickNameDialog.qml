import QtQuick
import Morvelta

// The name of a new catalogue entry or list item: a title, an optional muted line, one field
// (focused at once, at most 100 characters) and Cancel / Add. Add, or Enter in the field,
// closes with the trimmed name; a blank name shows "val.required" until the text changes.
Item {
    id: dialog
    objectName: "quickNameDialog"
    property string title
    property string sub
    property bool error: false
    readonly property int rev: AppTranslations.revision

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48

    function ok() {
        const name = field.text.trim()
        if (name.length > 0)
            AppNav.close(dialog, name)
        else
            dialog.error = true
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14

        KitText {
            objectName: "quickNameTitle"
            width: parent.width
            text: dialog.title
            font.pixelSize: 20
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            objectName: "quickNameSub"
            width: parent.width
            visible: dialog.sub.length > 0
            text: dialog.sub
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        AppTextField {
            id: field
            objectName: "quickNameField"
            width: parent.width
            hint: AppTranslations.t("repair_form.qa_name", dialog.rev)
            autofocus: true
            errorText: dialog.error ? AppTranslations.t("val.required", dialog.rev) : ""
            onEdited: dialog.error = false

            onSubmitted: dialog.ok()
        }
        Binding {
            target: field.editor
            property: "maximumLength"
            value: 100
            when: field.editor !== null
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "quickNameCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "quickNameAdd"
                compact: true
                icon: KitGlyphs.plus
                label: AppTranslations.t("common.add", dialog.rev)
                action: function () { dialog.ok() }
            }
        }
    }
}
