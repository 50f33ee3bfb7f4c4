import QtQuick
import Morvelta

// The kit's choice chip: filled in the brand colour while selected.
Rectangle {
    id: chip
    property string label
    property bool selected: false
    property var action: null

    implicitWidth: text.implicitWidth + 28
    implicitHeight: 36
    radius: 99
    color: selected ? AppColors.brand : AppColors.surface
    border.width: 1
    border.color: selected ? AppColors.brand : AppColors.line
    Behavior on color { ColorAnimation { duration: 180 } }

    KitText {
        id: text
        anchors.centerIn: parent
        text: chip.label
        color: chip.selected ? "#FFFFFF" : AppColors.ink
        font.pixelSize: 13
        font.weight: Font.Bold
    }

    Pressable {
        haptic: true
        tap: typeof chip.action === "function" ? function () { chip.action() } : null
    }
}
