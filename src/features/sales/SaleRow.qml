import QtQuick
import Morvelta

// A label filling the width and a value at the end, left to right. The sale sheet's rows
// have a grey label unless bold; the return summary's values are always extra bold.
Item {
    id: row
    property string label
    property string value
    property bool bold: false
    // "red", "green" or "" (ink).
    property string toneKey
    property color tone: toneKey === "red" ? AppColors.danger : toneKey === "green" ? AppColors.success : AppColors.ink
    property bool greyLabel: true
    property bool strongValue: false

    width: parent ? parent.width : 0
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 6

    KitText {
        id: labelText
        anchors { left: parent.left; right: valueText.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: row.label
        color: row.greyLabel && !row.bold ? AppColors.muted : AppColors.ink
        font.pixelSize: 14
        font.weight: row.bold ? (row.greyLabel ? Font.Bold : Font.ExtraBold) : Font.Normal
        wrapMode: Text.Wrap
    }
    KitText {
        id: valueText
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        text: "\u200E" + row.value
        color: row.tone
        font.pixelSize: 14
        font.weight: row.bold || row.strongValue ? Font.ExtraBold : Font.DemiBold
    }
}
