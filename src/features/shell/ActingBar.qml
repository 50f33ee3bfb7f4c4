import QtQuick
import Morvelta

// The lime strip above the shell while the owner works inside a staff member's account,
// with the way back to the owner's own account.
Rectangle {
    id: bar
    objectName: "actingBar"
    property real topInset: 0
    readonly property string userName: Shell.userName(SessionService.revision)

    implicitHeight: topInset + Math.max(52, text.implicitHeight + 20)
    color: AppColors.lime

    ActingBarState { id: switcher }

    Row {
        id: row
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom; top: parent.top
            topMargin: bar.topInset; leftMargin: 16; rightMargin: 12
        }
        spacing: 10
        UserAvatar {
            id: avatar
            objectName: "actingAvatar"
            anchors.verticalCenter: parent.verticalCenter
            size: 28
            name: bar.userName
            photoUrl: SessionService.photoUrl
            color: AppColors.brand
        }
        KitText {
            id: text
            objectName: "actingText"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - avatar.width - back.width - 2 * row.spacing
            text: AppTranslations.tp("staff_switch.bar", ["user", bar.userName], AppTranslations.revision)
            color: AppColors.deep
            font.pixelSize: 13
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AppButton {
            id: back
            objectName: "actingBack"
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            kind: "primary"
            icon: Shell.glyphs.undo
            busy: switcher.busy
            label: AppTranslations.t("staff_switch.back", AppTranslations.revision)
            action: switcher.busy ? null : function () { switcher.back() }
        }
    }
}
