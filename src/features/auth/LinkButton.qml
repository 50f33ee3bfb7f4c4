import QtQuick
import Morvelta

// A text button of the signed-out forms: brand-coloured words that run `action`.
Item {
    id: link
    property string label
    property var action: null
    property color color: AppColors.brand
    property real fontSize: 14
    implicitWidth: caption.implicitWidth + 16
    implicitHeight: 40

    KitText {
        id: caption
        anchors.centerIn: parent
        text: link.label
        color: link.color
        font.pixelSize: link.fontSize
        font.weight: Font.DemiBold
    }
    Pressable {
        tap: link.action
    }
}
