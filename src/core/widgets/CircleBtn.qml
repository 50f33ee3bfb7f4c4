import QtQuick
import QtQuick.Controls
import Morvelta

// The round icon button; `onDark` is the look for dark backdrops.
Item {
    id: circle
    property string icon
    property var action: null
    property string tooltip: ""
    property real size: 42
    property bool onDark: false
    property bool mirrorIcon: AppTranslations.rtl

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: circle.onDark ? Qt.rgba(1, 1, 1, 0.06) : AppColors.surface
        border.width: 1
        border.color: circle.onDark ? AppColors.glass : AppColors.line

        KitShadow { visible: !circle.onDark }

        IconGlyph {
            anchors.centerIn: parent
            icon: circle.icon
            size: circle.size * 0.45
            mirror: circle.mirrorIcon
            color: circle.onDark ? "#FFFFFF" : AppColors.ink
        }
    }

    HoverHandler { id: hover }
    ToolTip.visible: tooltip.length > 0 && hover.hovered && !press.pressed
    ToolTip.text: tooltip
    ToolTip.delay: 500

    Pressable {
        id: press
        target: circle
        tap: typeof circle.action === "function" ? function () { circle.action() } : null
    }
}
