import QtQuick
import Morvelta

// A row of the price card: the grey label taking the free width, the value (left to right).
Item {
    id: line
    property string label
    property string value
    property bool big: false
    property bool bold: false
    property bool struck: false
    property var tone: undefined

    width: parent ? parent.width : 300
    height: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 6

    KitText {
        id: labelText
        anchors { left: parent.left; right: valueText.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: line.label
        color: AppColors.muted
        font.pixelSize: 14
        elide: Text.ElideRight
    }
    KitText {
        id: valueText
        objectName: "lineValue"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        text: "\u200E" + line.value + "\u200E"
        color: line.tone !== undefined ? line.tone : (line.struck ? AppColors.muted : AppColors.ink)
        font.pixelSize: line.big ? 24 : 15
        font.weight: line.big || line.bold ? Font.ExtraBold : Font.DemiBold
        font.strikeout: line.struck
    }
}
