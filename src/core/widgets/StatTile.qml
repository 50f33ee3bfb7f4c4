import QtQuick
import Morvelta

// A figure card: a tinted icon, a label and the value counting up (as money when a
// currency is given), or `valueText` as it stands; scaled down to fit, never up.
Rectangle {
    id: tile
    property string icon
    property string label
    property real value: 0
    property color accent: AppColors.brand
    property string currency
    property string valueText
    property var tap: null

    implicitWidth: 180
    implicitHeight: column.implicitHeight + 28
    radius: 22
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: AppColors.alpha(tile.accent, 0.06)
        visible: press.down
    }
    Pressable {
        id: press
        target: null
        tap: tile.tap
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 0
        Rectangle {
            anchors.left: parent.left
            width: 36
            height: 36
            radius: 11
            color: AppColors.alpha(tile.accent, 0.10)
            IconGlyph {
                anchors.centerIn: parent
                icon: tile.icon
                size: 19
                color: tile.accent
            }
        }
        Item { width: 1; height: 10 }
        KitText {
            width: parent.width
            text: tile.label
            color: AppColors.muted
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 2 }
        Item {
            width: parent.width
            height: figure.implicitHeight
            AnimatedCount {
                id: figure
                objectName: "statFigure"
                value: tile.value
                money: tile.currency.length > 0
                currency: tile.currency
                fixedText: tile.valueText
                font.pixelSize: 22
                font.weight: Font.ExtraBold
                readonly property real fit: Math.min(1, parent.width / Math.max(1, implicitWidth))
                scale: fit
                transformOrigin: tile.LayoutMirroring.enabled ? Item.Right : Item.Left
                // The figure reads left to right (its own anchors do not mirror): placed at
                // the start side by hand.
                x: tile.LayoutMirroring.enabled ? parent.width - width : 0
            }
        }
    }
}
