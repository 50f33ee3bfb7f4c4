import QtQuick
import Morvelta

// A small round red delete button; a Tab stop that Enter or Space presses.
Rectangle {
    id: button
    property var action: null
    property string tooltip: AppTranslations.t("common.delete", AppTranslations.revision)

    width: 34
    height: 34
    radius: 17
    color: press.containsMouse ? AppColors.alpha(AppColors.danger, 0.16) : AppColors.alpha(AppColors.danger, 0.08)

    IconGlyph {
        anchors.centerIn: parent
        icon: "\ue4a6"
        size: 17
        mirror: false
        color: AppColors.danger
    }
    Pressable {
        id: press
        hoverEnabled: true
        tap: typeof button.action === "function" ? function () { button.action() } : null
    }
    KitToolTip {
        shown: press.containsMouse
        text: button.tooltip
    }
}
