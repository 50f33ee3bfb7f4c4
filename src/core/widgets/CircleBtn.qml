import QtQuick
import Morvelta

// The round icon button; `dark` is the look for dark backdrops (`onDark` is its former name).
Item {
    id: circle
    property string icon
    property var action: null
    property string tooltip: ""
    // Keeps the tooltip away (while the button's own menu is open).
    property bool tipHidden: false
    property real size: 42
    property bool dark: false
    property alias onDark: circle.dark
    property bool mirrorIcon: AppTranslations.rtl && AppIcons.turnsInRtl(icon)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: circle.dark ? Qt.rgba(1, 1, 1, 0.06) : AppColors.surface
        border.width: 1
        border.color: circle.dark ? AppColors.glass : AppColors.line

        KitShadow { visible: !circle.dark }

        IconGlyph {
            anchors.centerIn: parent
            icon: circle.icon
            size: circle.size * 0.45
            mirror: circle.mirrorIcon
            color: circle.dark ? "#FFFFFF" : AppColors.ink
        }
    }

    HoverHandler { id: hover }
    KitToolTip {
        shown: hover.hovered && !press.pressed && !circle.tipHidden
        text: circle.tooltip
    }

    Pressable {
        id: press
        target: circle
        focusRadius: circle.size / 2
        focusColor: circle.dark ? AppColors.lime : AppColors.brand
        tap: typeof circle.action === "function" ? function () { circle.action() } : null
    }
}
