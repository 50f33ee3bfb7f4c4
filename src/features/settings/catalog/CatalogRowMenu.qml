import QtQuick
import QtQuick.Controls
import Morvelta

// The menu of one catalogue entry, opened from its dots button: the entries the controller
// gives for the entry (extras, rename, hide or show, delete in red).
Item {
    id: menu
    objectName: "catalogRowMenu"
    property CatalogController controller
    property string type
    property double itemId: 0
    property double deviceId: 0
    property double brandId: 0
    property var entries: []
    readonly property int rev: AppTranslations.revision

    implicitWidth: 34
    implicitHeight: 34

    function open() {
        menu.entries = menu.controller ? menu.controller.menu(menu.type, menu.itemId) : []
        popup.open()
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered ? AppColors.surfaceAlt : "transparent"
        IconGlyph {
            anchors.centerIn: parent
            icon: CatalogGlyphs.dots
            size: 20
            bold: true
            mirror: false
            color: AppColors.muted
        }
        HoverHandler { id: hover }
        KitToolTip {
            shown: hover.hovered
            text: AppTranslations.t("common.more", AppTranslations.revision)
        }
        Pressable {
            objectName: "catalogRowMenuButton"
            pressScale: 0.9
            tap: function () { menu.open() }
        }
    }

    Popup {
        id: popup
        objectName: "catalogRowMenuPopup"
        y: menu.height + 4
        x: menu.LayoutMirroring.enabled ? 0 : menu.width - width
        width: 260
        padding: 6
        focus: true
        background: Rectangle {
            radius: 14
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.line
            KitShadow { preset: "float" }
        }
        contentItem: Column {
            Repeater {
                model: menu.entries
                delegate: Rectangle {
                    id: entry
                    required property var modelData
                    objectName: "catalogMenu_" + modelData.value
                    width: parent ? parent.width : 240
                    height: 42
                    radius: 10
                    color: area.containsMouse || area.activeFocus ? AppColors.surfaceAlt : "transparent"
                    KitText {
                        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                        text: AppTranslations.t(entry.modelData.label, menu.rev)
                        color: entry.modelData.danger ? AppColors.danger : AppColors.ink
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    Pressable {
                        id: area
                        hoverEnabled: true
                        pressScale: 1
                        tap: function () {
                            popup.close()
                            menu.controller.choose(menu.type, menu.itemId, menu.deviceId, menu.brandId, entry.modelData.value)
                        }
                    }
                }
            }
        }
    }
}
