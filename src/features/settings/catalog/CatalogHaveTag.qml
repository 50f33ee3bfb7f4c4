import QtQuick
import Morvelta

// "You have it": a small green pill.
Rectangle {
    objectName: "catalogHaveTag"
    readonly property int rev: AppTranslations.revision
    width: tag.implicitWidth + 14
    height: 20
    radius: 10
    color: AppColors.alpha(AppColors.success, 0.14)
    KitText {
        id: tag
        anchors.centerIn: parent
        text: AppTranslations.t("catalog_ready.have", parent.rev)
        color: AppColors.success
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
