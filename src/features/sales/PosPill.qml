import QtQuick
import Morvelta

// A filter or action pill: selected (brand fill), accent (a pale brand tint) or plain.
Rectangle {
    id: pill
    property string label
    property string icon: ""
    property bool selected: false
    property bool accent: false
    property var tap: null
    // The keyboard focus came to the pill.
    signal keyed()

    height: 36
    width: row.implicitWidth + 28
    radius: 18
    color: selected ? AppColors.brand : accent ? AppColors.alpha(AppColors.brand, 0.12) : AppColors.surface
    border.width: selected ? 0 : 1
    border.color: accent ? AppColors.alpha(AppColors.brand, 0.3) : AppColors.line

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        IconGlyph {
            visible: pill.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: pill.icon
            size: 16
            mirror: false
            color: pill.selected ? AppColors.white : AppColors.brand
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: pill.selected ? AppColors.white : pill.accent ? AppColors.brand : AppColors.ink
        }
    }
    Pressable {
        tap: pill.tap
        onActiveFocusChanged: if (activeFocus) pill.keyed()
    }
}
