import QtQuick
import Morvelta

// A settings row: an optional icon (tinted with `tint` while on, grey while off), a title
// with an optional grey subtitle, and a switch at the end. The whole row is one Tab stop;
// a click, Space or Enter flips it.
Item {
    id: row
    property string icon
    property color tint: AppColors.brand
    property string label
    property string subtitle
    property bool on: false
    signal flipped(bool value)

    width: parent ? parent.width : 300
    implicitHeight: Math.max(52, texts.implicitHeight + 16)
    height: implicitHeight

    Row {
        anchors { left: parent.left; right: toggle.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 12
        Rectangle {
            visible: row.icon.length > 0
            width: 36
            height: 36
            radius: 11
            anchors.verticalCenter: parent.verticalCenter
            color: row.on ? AppColors.alpha(row.tint, 0.12) : AppColors.surfaceAlt
            IconGlyph {
                objectName: "rowIcon"
                anchors.centerIn: parent
                icon: row.icon
                size: 19
                mirror: false
                color: row.on ? row.tint : AppColors.hint
            }
        }
        Column {
            id: texts
            width: parent.width - (row.icon.length > 0 ? 48 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                width: parent.width
                text: row.label
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            KitText {
                width: parent.width
                visible: row.subtitle.length > 0
                text: row.subtitle
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }

    Rectangle {
        id: toggle
        objectName: "toggle"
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
    }

    Pressable {
        objectName: "rowPress"
        pressScale: 0.99
        focusRadius: 12
        tap: function () { row.flipped(!row.on) }
    }
}
