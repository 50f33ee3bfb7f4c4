import QtQuick
import Morvelta

// A step header of the ready-made catalogue: the number in a brand circle, the title over
// the hint.
Row {
    id: step
    property int number: 1
    property string title
    property string hint
    spacing: 12
    width: parent ? parent.width : 400

    Rectangle {
        width: 28
        height: 28
        radius: 14
        color: AppColors.brand
        KitText {
            anchors.centerIn: parent
            text: String(step.number)
            color: "#FFFFFF"
            font.weight: Font.Bold
        }
    }
    Column {
        width: step.width - 40
        spacing: 2
        KitText {
            width: parent.width
            text: step.title
            font.pixelSize: 16
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            text: step.hint
            font.pixelSize: 12
            color: AppColors.muted
            wrapMode: Text.Wrap
            lineHeight: 1.4
        }
    }
}
