import QtQuick
import Morvelta

// A small text button with an icon, in one colour.
Item {
    id: button
    property string icon
    property string label
    property color tone: AppColors.brand
    property var action: null

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 34

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: press.containsMouse ? AppColors.alpha(button.tone, 0.08) : "transparent"
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        IconGlyph {
            visible: button.icon.length > 0
            icon: button.icon
            size: 16
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "textButtonLabel"
            text: button.label
            color: button.tone
            font.pixelSize: 13
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Pressable {
        id: press
        hoverEnabled: true
        tap: typeof button.action === "function" ? function () { button.action() } : null
    }
}
