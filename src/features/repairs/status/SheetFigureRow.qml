import QtQuick
import Morvelta

// A row of a status sheet: the label in grey on the start side, the figure in bold on the end
// side, written left to right.
Item {
    id: row
    property string label
    property string value
    property color valueColor: AppColors.ink
    property real valueSize: 15
    property int valueWeight: Font.Bold
    property color labelColor: AppColors.muted
    property int labelWeight: Font.Normal

    width: parent ? parent.width : 300
    implicitHeight: Math.max(30, figure.implicitHeight + 6)

    KitText {
        anchors.left: parent.left
        anchors.right: figure.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: row.labelColor
        font.pixelSize: 14
        font.weight: row.labelWeight
        elide: Text.ElideRight
    }
    KitText {
        id: figure
        objectName: "figure"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: String.fromCharCode(0x2066) + row.value + String.fromCharCode(0x2069)
        color: row.valueColor
        font.pixelSize: row.valueSize
        font.weight: row.valueWeight
    }
}
