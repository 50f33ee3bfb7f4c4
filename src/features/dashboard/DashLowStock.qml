import QtQuick
import Morvelta

// The parts running low; a tap opens the parts tab of the products.
Rectangle {
    id: box
    objectName: "dashLowStock"
    property var count: 0
    property int rev: 0
    height: Math.max(label.implicitHeight, 24) + 32
    radius: 18
    color: AppColors.alpha(AppColors.warning, 0.10)
    border.width: 1
    border.color: AppColors.alpha(AppColors.warning, 0.35)

    IconGlyph {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: KitGlyphs.warning
        size: 22
        color: AppColors.warning
    }
    KitText {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 46
        anchors.verticalCenter: parent.verticalCenter
        text: AppTranslations.tn("dash.low_stock", box.count, box.rev)
        color: AppColors.ink
        font.pixelSize: 14
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    IconGlyph {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: DashGlyphs.chevron
        size: 18
        color: AppColors.warning
    }
    Pressable {
        target: box
        pressScale: 0.985
        tap: function () { Dashboard.openLowStock() }
    }
}
