import QtQuick
import Morvelta

// The withdrawal request: the payout details. Send closes with the text as typed, Cancel
// with false.
Item {
    id: dialog
    objectName: "withdrawDialog"

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 40

    // Enter sends, as the send button does; the payout field takes its own Enter.
    function accept() { SheetHost.close(dialog, payout.text) }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12

        KitText {
            width: parent.width
            text: AppTranslations.t("ref.withdraw", AppTranslations.revision)
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("ref.withdraw_text", AppTranslations.revision)
            color: AppColors.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        AppTextField {
            id: payout
            objectName: "withdrawPayout"
            width: parent.width
            hint: AppTranslations.t("ref.payout_hint", AppTranslations.revision)
            keyboardType: "multiline"
            maxLines: 3
            autofocus: true
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            AppButton {
                objectName: "withdrawCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", AppTranslations.revision)
                action: function () { SheetHost.close(dialog, false) }
            }
            AppButton {
                objectName: "withdrawSend"
                compact: true
                label: AppTranslations.t("ref.send", AppTranslations.revision)
                action: function () { dialog.accept() }
            }
        }
    }
}
