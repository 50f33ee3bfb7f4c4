import QtQuick
import Morvelta

// One section in the sidebar: a pill with the icon and title, lime while it is the shown
// section, faintly lit under the pointer.
Item {
    id: item
    property string path
    property string label
    property string icon
    property bool active: false
    property var tap: null
    readonly property bool hovered: hover.hovered

    height: 46
    objectName: "sideItem:" + path

    readonly property var curve: [0.2, 0.8, 0.2, 1.0, 1, 1]

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: height / 2
        color: item.active ? AppColors.lime : (item.hovered ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0))
        Behavior on color { ColorAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: item.curve } }
        gradient: item.active ? lime : null
        Gradient {
            id: lime
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#E3FB95" }
            GradientStop { position: 1; color: AppColors.limeDeep }
        }
        KitShadow { preset: "glow"; tint: AppColors.lime; visible: item.active }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 14
        spacing: 12
        IconGlyph {
            icon: item.icon
            size: 20
            bold: item.active
            anchors.verticalCenter: parent.verticalCenter
            color: item.active ? AppColors.deep : Qt.rgba(1, 1, 1, item.hovered ? 0.9 : 0.6)
            Behavior on color { ColorAnimation { duration: 280 } }
        }
        KitText {
            objectName: "sideItemTitle"
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14
            font.weight: item.active ? Font.Bold : Font.Medium
            color: item.active ? AppColors.deep : (item.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7))
            Behavior on color { ColorAnimation { duration: 280 } }
        }
    }

    HoverHandler { id: hover }
    Pressable {
        target: item
        tap: item.tap
    }
}
