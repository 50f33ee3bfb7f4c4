import QtQuick
import Morvelta

// A section caption: the icon, the text in the bold label style, and an optional view at
// the row's end.
Item {
    id: label
    property string text
    property string icon
    default property alias trailing: trailingRow.data
    width: parent ? parent.width : 200
    height: 26
    IconGlyph {
        id: glyph
        icon: label.icon
        size: 18
        color: AppColors.brand
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
    }
    KitText {
        anchors { left: glyph.right; leftMargin: 8; right: trailingRow.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: label.text
        font.pixelSize: 14
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    Row {
        id: trailingRow
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
    }
}
