import QtQuick
import Morvelta

// A small rounded pill: an icon and a short grey text.
Rectangle {
    id: pill
    property string icon
    property string text
    implicitWidth: row.implicitWidth + 14
    implicitHeight: 22
    radius: 11
    color: AppColors.surfaceAlt
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        IconGlyph { icon: pill.icon; size: 12; color: AppColors.muted; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: pill.text; color: AppColors.muted; font.pixelSize: 11; anchors.verticalCenter: parent.verticalCenter }
    }
}
