import QtQuick
import Morvelta

// The offer of a newer version: "Later" closes with "later" (the version is not offered
// again), "Update now" with "now".
Item {
    id: dialog
    objectName: "updateOfferDialog"
    property string latest
    property string url

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        KitText {
            width: parent.width
            text: AppTranslations.t("upd.soon_title", AppTranslations.revision)
            font.pixelSize: 20
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            text: AppTranslations.tp("upd.soon_text", ["v", dialog.latest], AppTranslations.revision)
            color: AppColors.muted
            wrapMode: Text.Wrap
            lineHeight: 1.4
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            LinkButton {
                objectName: "updateLater"
                label: AppTranslations.t("upd.later", AppTranslations.revision)
                action: function () { AppNav.close(dialog, "later") }
            }
            AppButton {
                objectName: "updateNow"
                compact: true
                label: AppTranslations.t("upd.now", AppTranslations.revision)
                action: function () { AppNav.close(dialog, "now") }
            }
        }
    }
}
