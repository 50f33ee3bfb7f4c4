import QtQuick
import Morvelta

// A row with a leading icon, a title, an optional grey subtitle and a switch; a tap anywhere
// toggles it (`toggled` gets the new state).
Rectangle {
    id: row
    property string icon
    property color iconColor: AppColors.brand
    property string title
    property string subtitle
    property bool checked: false
    signal toggled(bool on)

    width: parent ? parent.width : 300
    height: Math.max(58, texts.implicitHeight + 20)
    radius: 14
    color: AppColors.surfaceAlt

    IconGlyph {
        id: lead
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        icon: row.icon
        size: 22
        color: row.iconColor
        mirror: false
    }
    Column {
        id: texts
        anchors { left: lead.right; leftMargin: 12; right: track.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText {
            width: parent.width
            text: row.title
            font.pixelSize: 14
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        KitText {
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }
    Rectangle {
        id: track
        objectName: row.objectName + "Track"
        width: 46
        height: 26
        radius: 13
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        color: row.checked ? AppColors.brand : AppColors.line
        Behavior on color { ColorAnimation { duration: 150 } }
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: 3
            color: "#FFFFFF"
            x: row.checked !== AppTranslations.rtl ? track.width - width - 3 : 3
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
    Pressable {
        pressScale: 1
        tap: function () { row.toggled(!row.checked) }
    }
}
