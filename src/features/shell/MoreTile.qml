import QtQuick
import Morvelta

// A section in the More page's grid: its icon in a tinted square over its title.
Rectangle {
    id: tile
    property string icon
    property string label
    property var tap: null

    radius: 20
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line
    KitShadow {}

    Column {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            radius: 14
            color: AppColors.brandSoft
            IconGlyph {
                anchors.centerIn: parent
                icon: tile.icon
                size: 22
                color: AppColors.brand
            }
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            font.pixelSize: 12
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Pressable {
        target: tile
        haptic: true
        tap: tile.tap
    }
}
