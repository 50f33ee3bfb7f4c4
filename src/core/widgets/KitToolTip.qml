import QtQuick
import QtQuick.Controls
import Morvelta

// The kit's tooltip: a small label in inverted colours over its parent, shown after a
// short rest of the pointer. Set `shown` (usually a hover flag); it stays away while a
// sheet or dialog is open, and closes when one opens.
ToolTip {
    id: tip
    objectName: "kitToolTip"
    property bool shown: false

    visible: shown && text.length > 0 && SheetHost.openCount === 0
    delay: 500
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 10
    margins: 6

    contentItem: KitText {
        text: tip.text
        color: AppColors.surface
        font.pixelSize: 12
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 8
        color: AppColors.ink
        opacity: 0.94
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}
