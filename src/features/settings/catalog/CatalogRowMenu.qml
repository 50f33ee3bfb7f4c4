import QtQuick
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

    // One entry of the open menu.
    component MenuEntry: Rectangle {
        id: entry
        required property var modelData
        objectName: "catalogMenu_" + modelData.value
        width: parent ? parent.width : 240
        height: 42
        radius: 10
        color: area.containsMouse || area.activeFocus ? AppColors.surfaceAlt : "transparent"
        KitText {
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            text: entry.modelData.labelText()
            color: entry.modelData.danger ? AppColors.danger : AppColors.ink
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        Pressable {
            id: area
            hoverEnabled: true
            pressScale: 1
            tap: entry.modelData.pick
        }
    }

    AnchoredMenu {
        id: popup
        objectName: "catalogRowMenuPopup"
        width: 260
        radius: 14
        gap: 4
        contentItem: Column {
            Repeater {
                // Each entry carries its words and what picking it does.
                model: menu.entries.map(e => Object.assign({
                    labelText: () => AppTranslations.t(e.label, menu.rev),
                    pick: () => {
                        popup.close()
                        menu.controller.choose(menu.type, menu.itemId, menu.deviceId, menu.brandId, e.value)
                    }
                }, e))
                delegate: MenuEntry {}
            }
        }
    }
}
