import QtQuick
import Morvelta

// A flat text button with a glyph in the brand colour.
Rectangle {
    id: button
    property string icon
    property string label
    property var tap: null
    implicitWidth: content.implicitWidth + 20
    implicitHeight: 34
    radius: 17
    color: hover.hovered ? AppColors.alpha(AppColors.brand, 0.08) : "transparent"
    HoverHandler { id: hover }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            icon: button.icon
            size: 15
            bold: true
            mirror: false
            color: AppColors.brand
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: AppColors.brand
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Pressable { tap: button.tap }
}
