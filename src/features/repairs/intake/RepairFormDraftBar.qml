import QtQuick
import Morvelta

// The restored-draft notice: a blue-tinted strip with "Start over".
Rectangle {
    id: bar
    objectName: "draftBar"
    property var discard: null
    width: parent ? parent.width : 300
    height: Math.max(48, row.implicitHeight + 16)
    radius: 14
    color: AppColors.alpha(AppColors.info, 0.1)
    Row {
        id: row
        anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 10
        IconGlyph { id: glyph; icon: KitGlyphs.refresh; size: 18; color: AppColors.info; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            width: parent.width - glyph.width - startOver.width - 20
            text: AppTranslations.t("repair_form.draft_restored", AppTranslations.revision)
            wrapMode: Text.Wrap
            font.pixelSize: 13
            anchors.verticalCenter: parent.verticalCenter
        }
        AppButton {
            id: startOver
            objectName: "draftDiscard"
            kind: "ghost"
            compact: true
            label: AppTranslations.t("repair_form.draft_discard", AppTranslations.revision)
            action: function () { bar.discard() }
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
