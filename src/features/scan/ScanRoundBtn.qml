import QtQuick
import Morvelta

// A round button over the camera view: white at 14 % with a white icon, or lime with a
// dark green icon when active.
Item {
    id: btn
    property string icon
    property var action: null
    property bool active: false
    property string tooltip: ""

    implicitWidth: 46
    implicitHeight: 46

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: btn.active ? AppColors.lime : Qt.rgba(1, 1, 1, 0.14)
        IconGlyph {
            anchors.centerIn: parent
            icon: btn.icon
            size: 22
            mirror: false
            color: btn.active ? "#0B332F" : "#FFFFFF"
        }
    }
    HoverHandler { id: hover }
    KitToolTip {
        shown: hover.hovered
        text: btn.tooltip
    }
    Pressable {
        target: btn
        focusRadius: 23
        focusColor: AppColors.lime
        tap: typeof btn.action === "function" ? function () { btn.action() } : null
    }
}
