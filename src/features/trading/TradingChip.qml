import QtQuick
import Morvelta

// A fully rounded pill lightly filled and bordered with its colour, with an optional small
// icon and a small bold label in that colour.
Rectangle {
    id: chip
    property string label
    property string icon
    property color tone: AppColors.brand

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: AppColors.alpha(tone, 0.1)
    border.width: 1
    border.color: AppColors.alpha(tone, 0.35)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        IconGlyph {
            visible: chip.icon.length > 0
            icon: chip.icon
            size: 13
            bold: true
            mirror: false
            color: chip.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            text: chip.label
            color: chip.tone
            font.pixelSize: 12
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
