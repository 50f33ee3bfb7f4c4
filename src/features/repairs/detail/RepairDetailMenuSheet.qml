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
            // Each row carries its entry and the closing of the sheet with its key.
            model: sheet.entries.map(e => ({ entry: e, pick: () => AppNav.close(sheet, e.key) }))
            Item {
                id: row
                required property var modelData
                readonly property repairMenuEntry entry: modelData.entry
                objectName: "menu_" + entry.key
                readonly property color tone: entry.danger ? AppColors.danger : AppColors.ink
                width: parent ? parent.width : 0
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
                    icon: RepairDetailGlyphs.menu(row.entry.key)
                    size: 21
                    color: row.entry.danger ? AppColors.danger : AppColors.brand
                }
                KitText {
                    anchors.left: glyph.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 22
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.entry.label
                    color: row.tone
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Pressable {
                    id: press
                    hoverEnabled: true
                    pressScale: 1
                    tap: function () { row.modelData.pick() }
                }
            }
        }
    }
}
