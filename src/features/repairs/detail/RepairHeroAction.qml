import QtQuick
import Morvelta

// An action tile of the detail hero: the icon over a short label. The primary tile is
// filled with the lime accent; the others are translucent on the dark card.
Rectangle {
    id: tile
    property string icon
    property string label
    property bool primary: false
    property var action: null

    height: 64
    radius: 16
    color: primary ? AppColors.lime : Qt.rgba(1, 1, 1, 0.08)
    border.width: primary ? 0 : 1
    border.color: Qt.rgba(1, 1, 1, 0.16)

    Column {
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 4
        IconGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: tile.icon
            size: 21
            mirror: false
            color: tile.primary ? AppColors.deep : "#FFFFFF"
        }
        KitText {
            objectName: "actionLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            color: tile.primary ? AppColors.deep : "#FFFFFF"
            font.pixelSize: 12
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Pressable {
        haptic: true
        tap: typeof tile.action === "function" ? function () { tile.action() } : null
    }
}
