import QtQuick
import Morvelta

// The name of a catalogue entry: a title, one field holding the current name (focused at
// once, Latin digits) and Cancel / Save. Save, or Enter, closes with the text;
// the page trims it and sends nothing for a blank name.
Item {
    id: dialog
    objectName: "catalogNameDialog"
    property string title
    property string hint
    property string text
    readonly property int rev: AppTranslations.revision

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48

    function accept() { AppNav.close(dialog, field.text) }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14

        KitText {
            objectName: "catalogNameTitle"
            width: parent.width
            text: dialog.title
            font.pixelSize: 20
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        AppTextField {
            id: field
            objectName: "catalogNameField"
            width: parent.width
            hint: dialog.hint
            text: dialog.text
            autofocus: true
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "catalogNameCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "catalogNameSave"
                compact: true
                label: AppTranslations.t("common.save", dialog.rev)
                action: function () { dialog.accept() }
            }
        }
    }
}
