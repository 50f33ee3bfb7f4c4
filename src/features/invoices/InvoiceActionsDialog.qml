import QtQuick
import Morvelta

// Cancel or delete an invoice's record: one choice per entry of `choices` ({"key", "title",
// "sub", "danger"}); a choice closes the dialog with its key.
Item {
    id: dialog
    objectName: "invoiceActionsDialog"
    property string title
    property string sub
    property var choices: []

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 12

        KitText {
            width: parent.width
            text: dialog.title
            font.pixelSize: 19
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            text: dialog.sub
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Repeater {
            model: dialog.choices
            delegate: AppCard {
                id: choice
                required property invoiceChoice modelData
                objectName: "choice_" + modelData.key
                width: parent ? parent.width : 0
                inset: 14
                radius: 16
                borderColor: modelData.danger ? AppColors.alpha(AppColors.danger, 0.4) : AppColors.line
                implicitHeight: texts.implicitHeight + 2 * inset
                tap: function () { AppNav.close(dialog, choice.modelData.key) }
                Column {
                    id: texts
                    width: parent.width
                    spacing: 3
                    KitText {
                        width: parent.width
                        text: choice.modelData.title
                        color: choice.modelData.danger ? AppColors.danger : AppColors.ink
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        width: parent.width
                        text: choice.modelData.sub
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
