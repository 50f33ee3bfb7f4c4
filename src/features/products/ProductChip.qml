import QtQuick
import Morvelta

// A choice chip of the product forms: tinted and bordered with `tint` while selected (filled
// when `filled`), an optional check mark.
Rectangle {
    id: chip
    property string label
    property bool selected: false
    property color tint: AppColors.brand
    property bool filled: true
    property bool check: false
    property var action: null

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 36
    radius: 99
    color: !selected ? AppColors.surface : (filled ? tint : AppColors.alpha(tint, 0.12))
    border.width: selected && !filled ? 1.4 : 1
    border.color: selected ? tint : AppColors.line
    Behavior on color { ColorAnimation { duration: 160 } }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        IconGlyph {
            visible: chip.check && chip.selected
            icon: KitGlyphs.check
            size: 14
            bold: true
            mirror: false
            color: chip.filled ? "#FFFFFF" : chip.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            text: chip.label
            color: !chip.selected ? AppColors.ink : (chip.filled ? "#FFFFFF" : chip.tint)
            font.pixelSize: 13
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Pressable {
        tap: typeof chip.action === "function" ? function () { chip.action() } : null
    }
}
