import QtQuick
import Morvelta

// In place of a missing or failed picture: a package icon over the name's initials.
Rectangle {
    id: ph
    property string initials
    color: AppColors.alpha(AppColors.brand, 0.07)
    Column {
        anchors.centerIn: parent
        spacing: 4
        IconGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: PosGlyphs.package
            size: 30
            mirror: false
            color: AppColors.alpha(AppColors.brand, 0.45)
        }
        KitText {
            objectName: "placeholderInitials"
            visible: ph.initials.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            text: ph.initials
            color: AppColors.alpha(AppColors.brand, 0.7)
            font.pixelSize: 16
            font.weight: Font.Bold
        }
    }
}
