import QtQuick
import Morvelta

// A form field that looks like an input and runs `tap` (usually opens the search picker).
Column {
    id: field
    property string label
    property string value
    property string hint
    property var tap: null
    property string icon: ""
    property string leading
    property string error

    spacing: 6
    width: parent ? parent.width : 280

    KitText {
        width: parent.width
        leftPadding: 4
        rightPadding: 4
        text: field.label
        font.pixelSize: 14
        font.weight: Font.DemiBold
        visible: field.label.length > 0
    }

    Rectangle {
        id: box
        objectName: "pickerBox"
        width: parent.width
        height: 52
        radius: 14
        color: area.pressed ? AppColors.surfaceAlt : AppColors.surface
        border.width: field.error.length > 0 ? 1.4 : 1
        border.color: field.error.length > 0 ? AppColors.danger : AppColors.line
        Behavior on border.color { ColorAnimation { duration: 160 } }

        Row {
            anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14; verticalCenter: parent.verticalCenter }
            spacing: 10
            KitText {
                id: lead
                visible: field.leading.length > 0
                text: field.leading
                font.pixelSize: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            IconGlyph {
                id: iconGlyph
                visible: field.leading.length === 0 && field.icon.length > 0
                icon: field.icon
                size: 20
                color: AppColors.hint
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                objectName: "pickerValue"
                width: parent.width - 18 - parent.spacing
                       - (lead.visible ? lead.width + parent.spacing : 0)
                       - (iconGlyph.visible ? 20 + parent.spacing : 0)
                text: field.value.length > 0 ? field.value : field.hint
                color: field.value.length > 0 ? AppColors.ink : AppColors.hint
                font.pixelSize: 16
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
            IconGlyph {
                icon: KitGlyphs.caret
                size: 18
                color: AppColors.muted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Pressable {
            id: area
            target: null
            tap: field.tap
        }
    }

    KitText {
        objectName: "pickerError"
        visible: field.error.length > 0
        leftPadding: 12
        rightPadding: 12
        width: parent.width
        text: field.error
        color: AppColors.danger
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
