import QtQuick
import Morvelta

// One device kind of the grid: its picture (or the device icon), its name; filled with the
// brand colour while selected, the picture and the icon then in lime. With `adding` it is
// the add tile (a plus and the label).
Rectangle {
    id: tile
    property repairDevice row
    property bool selected: false
    property bool adding: false
    property string label: adding ? "" : row.name
    property var action: null
    radius: 18
    color: selected ? AppColors.brand : adding ? AppColors.alpha(AppColors.brand, 0.05) : AppColors.surface
    border.width: selected ? 0 : 1
    border.color: adding ? AppColors.alpha(AppColors.brand, 0.5) : AppColors.line
    Behavior on color { ColorAnimation { duration: 160 } }

    Column {
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 8
        Item {
            width: parent.width
            height: Math.min(44, tile.height * 0.4)
            DeviceIcon {
                id: picture
                objectName: "devicePicture"
                anchors.centerIn: parent
                width: parent.height
                height: parent.height
                visible: !tile.adding && loaded
                source: tile.adding ? "" : tile.row.iconUrl
                // On the dark fill of a selected tile the picture is drawn in lime.
                tint: tile.selected ? AppColors.lime : "transparent"
            }
            IconGlyph {
                anchors.centerIn: parent
                visible: tile.adding || !picture.loaded
                icon: tile.adding ? KitGlyphs.plus : RepairGlyphs.device
                size: parent.height * 0.7
                bold: tile.adding
                mirror: false
                color: tile.selected ? AppColors.lime : AppColors.brand
            }
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            color: tile.selected ? "#FFFFFF" : tile.adding ? AppColors.brand : AppColors.ink
            font.pixelSize: 13
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
        }
    }
    Pressable {
        objectName: "tilePress"
        haptic: true
        tap: typeof tile.action === "function" ? function () { tile.action() } : null
    }
}
