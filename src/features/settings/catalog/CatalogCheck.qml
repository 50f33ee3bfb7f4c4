import QtQuick
import Morvelta

// A check box: 0 empty, 1 a dash (some), 2 ticked. Optional label after it.
Rectangle {
    id: box
    property int checkState: 0
    property string label
    property var tap: null
    implicitWidth: content.implicitWidth + 8
    implicitHeight: 30
    radius: 8
    color: "transparent"
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            width: 20
            height: 20
            radius: 6
            anchors.verticalCenter: parent.verticalCenter
            color: box.checkState > 0 ? AppColors.brand : AppColors.surface
            border.width: box.checkState > 0 ? 0 : 1.5
            border.color: AppColors.hint
            IconGlyph {
                anchors.centerIn: parent
                visible: box.checkState === 2
                icon: CatalogGlyphs.check
                size: 14
                bold: true
                mirror: false
                color: "#FFFFFF"
            }
            Rectangle {
                anchors.centerIn: parent
                visible: box.checkState === 1
                width: 10
                height: 2
                radius: 1
                color: "#FFFFFF"
            }
        }
        KitText {
            visible: box.label.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: box.label
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Pressable { tap: box.tap; pressScale: 0.95 }
}
