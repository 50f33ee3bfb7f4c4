import QtQuick
import Morvelta

// A person's round avatar: the photo when there is one and it loads, else the initial of
// the name on a tinted circle, or on a left-to-right gradient of `gradient`'s colours with
// the initial in the dark brand colour.
Item {
    id: avatar
    property string name
    property string photoUrl
    property real size: 40
    property color color: AppColors.brand
    property var gradient: []
    readonly property bool hasGradient: gradient && gradient.length > 1

    readonly property bool photoShown: photoUrl.length > 0 && photo.loaded

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Rectangle {
        id: disc
        objectName: "avatarInitialCircle"
        anchors.fill: parent
        radius: width / 2
        visible: !avatar.photoShown
        color: avatar.hasGradient ? avatar.gradient[0] : AppColors.alpha(avatar.color, 0.12)
        gradient: avatar.hasGradient ? fill : null
        Gradient {
            id: fill
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: avatar.hasGradient ? avatar.gradient[0] : "transparent" }
            GradientStop { position: 1; color: avatar.hasGradient ? avatar.gradient[1] : "transparent" }
        }

        Text {
            objectName: "avatarInitial"
            anchors.centerIn: parent
            text: Shell.initial(avatar.name)
            color: avatar.hasGradient ? AppColors.deep : avatar.color
            font.family: AppTheme.fontFamily
            font.pixelSize: avatar.size * 0.4
            font.weight: Font.ExtraBold
        }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: avatar.photoShown
        color: AppColors.surfaceAlt
    }
    // Through the image loader: no session headers, the size caps, one load per address.
    RemotePicture {
        id: photo
        objectName: "avatarPhoto"
        anchors.fill: parent
        radius: width / 2
        visible: avatar.photoShown
        source: avatar.photoUrl
    }
}
