import QtQuick
import Morvelta

// One entry of the bottom bar: the icon in a pill over the title; the shown section's pill
// widens and takes the brand tint.
Item {
    id: item
    property string icon
    property string label
    property bool active: false
    property var tap: null
    readonly property var curve: [0.2, 0.8, 0.2, 1.0, 1, 1]

    Rectangle {
        id: pill
        anchors.horizontalCenter: parent.horizontalCenter
        y: 7
        height: 30
        width: item.active ? 54 : 36
        radius: height / 2
        color: item.active ? AppColors.brandSoft : AppColors.alpha(AppColors.brandSoft, 0)
        Behavior on width { NumberAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: item.curve } }
        Behavior on color { ColorAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: item.curve } }
        IconGlyph {
            anchors.centerIn: parent
            icon: item.icon
            size: 21
            bold: item.active
            color: item.active ? AppColors.brand : AppColors.muted
            Behavior on color { ColorAnimation { duration: 280 } }
        }
    }
    KitText {
        objectName: "barItemTitle"
        anchors { top: pill.bottom; topMargin: 3; left: parent.left; right: parent.right; leftMargin: 2; rightMargin: 2 }
        horizontalAlignment: Text.AlignHCenter
        text: item.label
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 11
        font.weight: item.active ? Font.Bold : Font.Medium
        color: item.active ? AppColors.brand : AppColors.muted
        Behavior on color { ColorAnimation { duration: 280 } }
    }

    Pressable {
        target: item
        haptic: true
        tap: item.tap
    }
}
