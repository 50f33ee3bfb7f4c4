import QtQuick
import Morvelta

// A section header: icon, title with an optional subtitle, and an optional part at the end.
Item {
    id: section
    property string title
    property string subtitle
    property string icon: ""
    property alias trailing: trailingHolder.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, trailingHolder.childrenRect.height, 20)

    Row {
        anchors.fill: parent
        spacing: 8
        IconGlyph {
            visible: section.icon.length > 0
            icon: section.icon
            size: 20
            color: AppColors.brand
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            width: section.width - (section.icon.length > 0 ? 28 : 0)
                   - (trailingHolder.childrenRect.width > 0 ? trailingHolder.childrenRect.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            KitText {
                width: parent.width
                text: section.title
                font.pixelSize: 16
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            KitText {
                width: parent.width
                visible: section.subtitle.length > 0
                text: section.subtitle
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        Item {
            id: trailingHolder
            width: childrenRect.width
            height: childrenRect.height
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
