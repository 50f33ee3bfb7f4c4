import QtQuick
import Morvelta

// A round lime badge with the name's initial (Kit.initial), the letter at 40 % of the size.
Rectangle {
    id: avatar
    property string name
    property real size: 40
    width: size
    height: size
    radius: size / 2
    color: AppColors.lime
    KitText {
        anchors.centerIn: parent
        text: Kit.initial(avatar.name)
        color: AppColors.deep
        font.pixelSize: avatar.size * 0.4
        font.weight: Font.Bold
    }
}
