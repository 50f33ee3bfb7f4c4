import QtQuick
import QtQuick.Controls
import Morvelta

// A menu opened from a button: below the button with their trailing edges lined up, above it
// when there is no room below, and always inside the window (MenuPlace decides where). Put
// the entries in `contentItem`; set `button` when the menu is not declared inside it.
Popup {
    id: menu
    property Item button: parent
    property real radius: 16
    property real gap: 6
    // Whether the first entry takes the keyboard focus when the menu opens.
    property bool focusFirst: false
    // The menu lives in the window's overlay, outside the mirrored root: its entries take the
    // direction of the button.
    readonly property bool rightToLeft: menu.button ? menu.button.LayoutMirroring.enabled : false

    padding: 6
    focus: true
    background: Rectangle {
        radius: menu.radius
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
        KitShadow { preset: "float" }
    }

    function place() {
        const spot = MenuPlace.at(menu.button, menu.parent, Qt.size(menu.width, menu.height),
                                  menu.rightToLeft, menu.gap)
        menu.x = spot.x
        menu.y = spot.y
    }
    function mirror() {
        if (!menu.contentItem)
            return
        menu.contentItem.LayoutMirroring.enabled = menu.rightToLeft
        menu.contentItem.LayoutMirroring.childrenInherit = true
    }
    onContentItemChanged: mirror()
    onRightToLeftChanged: mirror()
    onAboutToShow: {
        mirror()
        place()
    }
    onOpened: {
        if (!menu.focusFirst || !menu.contentItem)
            return
        const first = menu.contentItem.nextItemInFocusChain(true)
        for (let i = first; i; i = i.parent) {
            if (i === menu.contentItem) {
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }
    // The entries are laid out once the menu is in the window: place it again at its size.
    onWidthChanged: if (menu.visible) menu.place()
    onHeightChanged: if (menu.visible) menu.place()
}
