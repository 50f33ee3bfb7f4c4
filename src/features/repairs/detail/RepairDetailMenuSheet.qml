import QtQuick
import Morvelta

// The repair detail's menu: one row per entry; a tap closes the sheet with the entry's key.
Item {
    id: sheet
    objectName: "repairDetailMenu"
    property var entries: []

    implicitHeight: list.height + 8

    Column {
        id: list
        width: parent.width
        Repeater {
            model: sheet.entries
            Item {
                id: row
                objectName: "menu_" + modelData.key
                readonly property color tone: modelData.danger ? AppColors.danger : AppColors.ink
                width: list.width
                height: 54
                Rectangle {
                    anchors.fill: parent
                    color: press.containsMouse ? AppColors.surfaceAlt : "transparent"
                }
                IconGlyph {
                    id: glyph
                    anchors.left: parent.left
                    anchors.leftMargin: 22
                    anchors.verticalCenter: parent.verticalCenter
                    icon: RepairDetailGlyphs.menu(modelData.key)
                    size: 21
                    color: modelData.danger ? AppColors.danger : AppColors.brand
                }
                KitText {
                    anchors.left: glyph.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 22
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    color: row.tone
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Pressable {
                    id: press
                    hoverEnabled: true
                    pressScale: 1
                    tap: function () { AppNav.close(sheet, modelData.key) }
                }
            }
        }
    }
}
