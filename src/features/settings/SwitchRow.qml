import QtQuick
import Morvelta

// A label with a switch at the end; Tab reaches the switch, Space or Enter flips it.
Item {
    id: row
    property string label
    property bool on: false
    signal flipped(bool value)

    width: parent ? parent.width : 300
    implicitHeight: Math.max(44, text.implicitHeight + 12)

    KitText {
        id: text
        anchors { left: parent.left; right: toggle.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: row.label
        font.pixelSize: 14
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    Rectangle {
        id: toggle
        objectName: row.objectName + ":toggle"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 44
        height: 26
        radius: 13
        color: row.on ? AppColors.brand : AppColors.line
        Behavior on color { ColorAnimation { duration: 160 } }
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: 3
            x: row.on !== row.LayoutMirroring.enabled ? parent.width - width - 3 : 3
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
        Pressable { tap: function () { row.flipped(!row.on) } }
    }
}
