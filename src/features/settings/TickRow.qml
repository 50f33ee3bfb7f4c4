import QtQuick
import Morvelta

// A tick box with its text; the whole row ticks. A locked row shows its tick and ignores taps.
Rectangle {
    id: row
    property string text
    property string subtitle
    property bool checked: false
    property bool locked: false
    property color accent: AppColors.brand
    signal toggled(bool value)

    width: parent ? parent.width : 300
    implicitHeight: Math.max(48, texts.implicitHeight + 16)
    radius: 12
    color: "transparent"

    Rectangle {
        id: box
        objectName: "tickBox"
        anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
        width: 22
        height: 22
        radius: 6
        opacity: row.locked ? 0.55 : 1
        color: row.checked ? row.accent : AppColors.surface
        border.width: row.checked ? 0 : 1.6
        border.color: AppColors.hint
        IconGlyph {
            anchors.centerIn: parent
            visible: row.checked
            icon: KitGlyphs.check
            bold: true
            size: 14
            mirror: false
            color: "#FFFFFF"
        }
    }
    Column {
        id: texts
        anchors { left: box.right; leftMargin: 12; right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText {
            width: parent.width
            text: row.text
            font.pixelSize: 14
            font.weight: row.subtitle.length > 0 ? Font.DemiBold : Font.Normal
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            color: AppColors.muted
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }
    Pressable {
        target: row
        tap: row.locked ? null : function () { row.toggled(!row.checked) }
    }
}
