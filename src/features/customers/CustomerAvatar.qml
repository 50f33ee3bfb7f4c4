import QtQuick
import Morvelta

// A customer's initial in a lime circle (list rows 46, the file 58, debts 44, pickers 38).
Rectangle {
    id: avatar
    objectName: "customerAvatar"
    property string name
    property real diameter: 46
    readonly property string letter: Kit.initial(name)

    width: diameter
    height: diameter
    radius: diameter / 2
    color: AppColors.lime
    KitText {
        objectName: "avatarLetter"
        anchors.centerIn: parent
        text: avatar.letter
        color: AppColors.deep
        font.pixelSize: Math.round(avatar.diameter * 0.4)
        font.weight: Font.ExtraBold
    }
}
