import QtQuick
import Morvelta

// One kind of shop to choose on the store step: its picture, name and devices; the chosen
// card is pale green with a dark teal border and a check in its top end corner.
Rectangle {
    id: card
    property storeTypeOption type
    property bool selected: false
    signal chosen()

    readonly property var devices: type.devices

    height: content.implicitHeight + 24
    radius: 18
    color: selected ? "#EAF2EE" : AppColors.surface
    border.width: selected ? 2 : 1
    border.color: selected ? "#124E4A" : AppColors.line
    Behavior on color { ColorAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1] } }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 0
        Rectangle {
            anchors.left: parent.left
            width: 42
            height: 42
            radius: 12
            color: "#F5F6F1"
            RemotePicture {
                id: picture
                anchors.fill: parent
                anchors.margins: 7
                source: card.type.iconUrl
                fit: true
                radius: 0
                visible: loaded
            }
            IconGlyph {
                anchors.centerIn: parent
                visible: !picture.loaded
                icon: KitGlyphs.wrench
                size: 22
                color: "#124E4A"
            }
        }
        Item { width: 1; height: 8 }
        KitText {
            width: parent.width
            text: card.type.label
            font.pixelSize: 14
            font.weight: Font.Bold
            lineHeight: 1.25
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: card.selected ? "#16302B" : AppColors.ink
        }
        KitText {
            width: parent.width
            visible: card.devices.length > 0
            text: Bidi.join(card.devices)
            font.pixelSize: 12
            color: AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        anchors { right: parent.right; top: parent.top; margins: 8 }
        width: 22
        height: 22
        radius: 11
        color: "#124E4A"
        scale: card.selected ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 280; easing.type: Easing.OutBack } }
        IconGlyph {
            anchors.centerIn: parent
            icon: KitGlyphs.check
            bold: true
            size: 13
            color: "#D4F479"
            mirror: false
        }
    }

    Pressable {
        haptic: true
        tap: function () { card.chosen() }
    }
}
