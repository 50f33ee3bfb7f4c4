import QtQuick
import Morvelta

// A staff member's round initial, with an optional status dot at the bottom end corner.
Rectangle {
    id: avatar
    property string name
    property var dot: undefined

    width: 42
    height: 42
    radius: 21
    color: AppColors.alpha(AppColors.brand, 0.1)

    KitText {
        anchors.centerIn: parent
        text: HrViews.initial(avatar.name)
        color: AppColors.brand
        font.pixelSize: 17
        font.weight: Font.Bold
    }
    Rectangle {
        objectName: "hrAvatarDot"
        visible: avatar.dot !== undefined
        width: 13
        height: 13
        radius: 7
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: avatar.dot !== undefined ? avatar.dot : "transparent"
        border.width: 2
        border.color: "#FFFFFF"
    }
}
