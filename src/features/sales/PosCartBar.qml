import QtQuick
import Morvelta

// The cart as a dark bar (narrow windows): the count, "n items" and the total; a tap opens
// the checkout.
Rectangle {
    id: bar
    objectName: "cartBar"
    property PosController controller
    readonly property PosController c: controller
    readonly property int rev: AppTranslations.revision + SessionService.revision

    height: 68
    radius: 22
    color: AppColors.night

    Pressable { tap: function () { bar.c.openCheckout() } }

    Row {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 18; rightMargin: 18 }
        spacing: 14
        Item {
            width: 34
            height: 34
            anchors.verticalCenter: parent.verticalCenter
            IconGlyph { anchors.centerIn: parent; icon: PosGlyphs.cart; size: 24; mirror: false; color: AppColors.white }
            Rectangle {
                anchors.right: parent.right
                anchors.rightMargin: 4 - width / 2
                y: -4
                height: 18
                width: Math.max(18, badgeText.implicitWidth + 10)
                radius: 9
                color: AppColors.lime
                KitText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: Fmt.number(bar.c.count)
                    color: AppColors.night
                    font.pixelSize: 11
                    font.weight: Font.Bold
                }
            }
        }
        Column {
            width: parent.width - 34 - checkoutLabel.width - 28
            anchors.verticalCenter: parent.verticalCenter
            KitText {
                objectName: "cartBarItems"
                anchors.left: parent.left
                text: AppTranslations.tn("pos.items_n", bar.c.count, bar.rev)
                color: AppColors.alpha(AppColors.white, 0.7)
                font.pixelSize: 12
            }
            KitText {
                objectName: "cartBarTotal"
                anchors.left: parent.left
                text: bar.c.totalText
                color: AppColors.white
                font.pixelSize: 20
                font.weight: Font.Bold
            }
        }
        KitText {
            id: checkoutLabel
            anchors.verticalCenter: parent.verticalCenter
            text: AppTranslations.t("pos.checkout", bar.rev)
            color: AppColors.lime
            font.weight: Font.Bold
        }
    }
}
