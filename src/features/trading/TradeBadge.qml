import QtQuick
import Morvelta

// A small pill over a device photo: filled with `color`, softly glowing in it, white icon and
// text.
Rectangle {
    id: badge
    property string text
    property string icon
    property color tone: AppColors.brand

    implicitWidth: row.implicitWidth + 14
    implicitHeight: 22
    radius: height / 2
    color: tone

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        z: -1
        radius: height / 2
        color: AppColors.alpha(badge.tone, 0.25)
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        IconGlyph {
            visible: badge.icon.length > 0
            icon: badge.icon
            size: 11
            bold: true
            mirror: false
            color: "#FFFFFF"
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            text: badge.text
            color: "#FFFFFF"
            font.pixelSize: 10
            font.weight: Font.ExtraBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
