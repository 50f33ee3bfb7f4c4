import QtQuick
import Morvelta

// The icon of a new device kind, from the shared catalogue: a grid of five columns whose
// first cell is "no icon". Closes with the chosen icon's path ("" for no icon).
Item {
    id: sheet
    objectName: "catalogIconPicker"
    readonly property int rev: AppTranslations.revision

    implicitHeight: (sheet.Window.window ? sheet.Window.window.height : 800) * 0.6 - 22

    CatalogIconsController {
        id: st
        Component.onCompleted: load()
    }

    KitText {
        id: title
        objectName: "catalogIconTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: AppTranslations.t("cat.pick_icon", sheet.rev)
        font.pixelSize: 18
        font.weight: Font.Bold
    }

    BusySpinner {
        anchors.centerIn: parent
        visible: st.loading
        width: 28
        height: 28
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; topMargin: 8 }
        visible: !st.loading
        clip: true
        contentHeight: grid.height + 32
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: grid
            objectName: "catalogIconGrid"
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            component Tile: Rectangle {
                id: tile
                property var tap: null
                property string tip
                // Five to a row of the grid.
                width: parent ? (parent.width - 4 * 10) / 5 : 0
                height: width
                radius: 14
                color: hover.hovered ? AppColors.surfaceAlt : AppColors.surface
                border.width: 1
                border.color: AppColors.line
                HoverHandler { id: hover }
                KitToolTip { shown: hover.hovered && tile.tip.length > 0; text: tile.tip }
                Pressable { tap: tile.tap }
            }

            Tile {
                objectName: "catalogNoIcon"
                tip: AppTranslations.t("cat.no_icon", sheet.rev)
                tap: function () { AppNav.close(sheet, "") }
                IconGlyph {
                    anchors.centerIn: parent
                    icon: CatalogGlyphs.noIcon
                    size: parent.width * 0.36
                    mirror: false
                    color: AppColors.hint
                }
            }
            Repeater {
                // Each icon carries the way to close the picker with it.
                model: st.icons.map(i => ({ icon: i, pick: () => AppNav.close(sheet, i.path) }))
                delegate: Tile {
                    id: iconTile
                    required property var modelData
                    readonly property sharedIcon icon: modelData.icon
                    objectName: "catalogIcon"
                    tip: iconTile.icon.label
                    tap: iconTile.modelData.pick
                    DeviceIcon {
                        anchors.fill: parent
                        anchors.margins: parent.width * 0.2
                        source: iconTile.icon.url
                        opacity: loaded ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                    }
                }
            }
        }
    }
}
