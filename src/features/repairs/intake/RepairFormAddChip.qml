import QtQuick
import Morvelta

// A dashed-looking chip with a plus that adds an entry.
Rectangle {
    id: chip
    property string label
    property var action: null
    implicitWidth: row.implicitWidth + 26
    implicitHeight: 36
    radius: 99
    color: AppColors.alpha(AppColors.brand, 0.06)
    border.width: 1
    border.color: AppColors.alpha(AppColors.brand, 0.5)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        IconGlyph { icon: KitGlyphs.plus; size: 15; bold: true; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: chip.label; color: AppColors.brand; font.pixelSize: 13; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter }
    }
    Pressable {
        haptic: true
        tap: typeof chip.action === "function" ? function () { chip.action() } : null
    }
}
