import QtQuick
import Morvelta

// The bell of the shell's header and top row: the unread count from the push service,
// leading to the notification inbox.
Item {
    id: bell
    objectName: "notificationBell"
    readonly property int count: PushService.unread
    readonly property string badge: Shell.badgeText(count)

    implicitWidth: 38
    implicitHeight: 38

    CircleBtn {
        id: button
        objectName: "bellButton"
        anchors.fill: parent
        size: 38
        dark: true
        mirrorIcon: false
        icon: bell.count < 1 ? Shell.glyphs.bell : Shell.glyphs.bellActive
        tooltip: AppTranslations.t("notif.title", AppTranslations.revision)
        action: function () { Shell.openInbox() }
    }

    Rectangle {
        id: pill
        objectName: "bellBadge"
        visible: bell.count > 0
        // On the top end corner, reaching 3 px beyond it.
        anchors.right: parent.right
        anchors.rightMargin: -3
        y: -3
        height: 19
        width: Math.max(19, label.implicitWidth + 10)
        radius: height / 2
        color: AppColors.danger
        border.width: 2
        border.color: AppColors.deep
        transformOrigin: Item.Center

        Text {
            id: label
            objectName: "bellBadgeText"
            anchors.centerIn: parent
            text: bell.badge
            color: "#FFFFFF"
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.ExtraBold
        }

        NumberAnimation {
            id: pop
            target: pill
            property: "scale"
            from: 0.6
            to: 1
            duration: 260
            easing.type: Easing.OutBack
            easing.overshoot: 1.2
        }
    }

    // Each new count pops the badge in again.
    onCountChanged: if (count > 0) pop.restart()
}
