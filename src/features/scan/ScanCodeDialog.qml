import QtQuick
import Morvelta

// Type the code: one left-to-right field with Latin digits, focused at once; Cancel closes
// with nothing, Open (or Enter) with the field's text.
Item {
    id: dialog
    objectName: "scanCodeDialog"
    property bool pick: false
    readonly property int rev: AppTranslations.revision

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48

    // Enter reaches both the field and the dialog frame: the first one closes.
    property bool closing: false
    function accept() {
        if (closing)
            return
        closing = true
        AppNav.close(dialog, field.text)
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14

        KitText {
            width: parent.width
            text: AppTranslations.t(dialog.pick ? "scan.product_type_title" : "scan.type_title", dialog.rev)
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        AppTextField {
            id: field
            objectName: "scanCodeField"
            width: parent.width
            hint: dialog.pick ? "8690000000000" : "260921-57C1"
            ltr: true
            autofocus: true
            onSubmitted: dialog.accept()
        }
        LatinDigitsFormatter { target: field.editor }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "scanCodeCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "scanCodeOpen"
                compact: true
                label: AppTranslations.t("scan.open", dialog.rev)
                action: function () { dialog.accept() }
            }
        }
    }
}
