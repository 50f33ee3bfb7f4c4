import QtQuick
import Morvelta

// One tile of the language and appearance sheets. The chosen tile is tinted, has a brand
// border and ends with a check; the others end with `trailingText` in grey.
Rectangle {
    id: tile
    property bool selected: false
    property string icon
    property string label
    property string subtitle
    property string trailingText
    signal chosen()

    width: parent ? parent.width : 300
    height: Math.max(56, texts.implicitHeight + 20)
    radius: 16
    color: selected ? AppColors.brandSoft : AppColors.surface
    border.width: selected ? 1.6 : 1
    border.color: selected ? AppColors.brand : AppColors.line

    Row {
        anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 12
        IconGlyph {
            visible: tile.icon.length > 0
            icon: tile.icon
            size: 22
            color: tile.selected ? AppColors.brand : AppColors.hint
            mirror: false
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            width: parent.width - (tile.icon.length > 0 ? 34 : 0) - 40
            anchors.verticalCenter: parent.verticalCenter
            KitText {
                width: parent.width
                text: tile.label
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            KitText {
                width: parent.width
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                font.pixelSize: 12
                color: AppColors.muted
                wrapMode: Text.Wrap
            }
        }
    }

    Item {
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        width: 28
        height: 28
        IconGlyph {
            anchors.centerIn: parent
            visible: tile.selected
            icon: KitGlyphs.checkCircle
            size: 22
            color: AppColors.brand
            mirror: false
        }
        KitText {
            anchors.centerIn: parent
            visible: !tile.selected && tile.trailingText.length > 0
            text: tile.trailingText
            color: AppColors.hint
            font.pixelSize: 12
            font.weight: Font.Bold
        }
    }

    Pressable {
        pressScale: 0.98
        tap: function () { tile.chosen() }
    }
}
