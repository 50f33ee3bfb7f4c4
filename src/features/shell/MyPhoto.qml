import QtQuick
import Morvelta

// The signed-in user's photo on the More page, with a camera badge: a tap picks a new photo
// and uploads it.
Item {
    id: photo
    objectName: "myPhoto"
    width: 52
    height: 52

    MyPhotoState { id: uploader }

    UserAvatar {
        anchors.fill: parent
        size: 52
        name: Shell.userName(SessionService.revision)
        photoUrl: SessionService.photoUrl
        color: AppColors.brand
        gradient: [AppColors.lime, AppColors.success]
    }

    Rectangle {
        objectName: "myPhotoBadge"
        width: 22
        height: 22
        radius: 11
        anchors.right: parent.right
        anchors.rightMargin: -2
        y: parent.height - height + 2
        color: AppColors.brand
        border.width: 2
        border.color: "#FFFFFF"
        IconGlyph {
            anchors.centerIn: parent
            visible: !uploader.busy
            icon: Shell.glyphs.camera
            size: 12
            mirror: false
            color: "#FFFFFF"
        }
        BusySpinner {
            anchors.centerIn: parent
            visible: uploader.busy
            width: 12
            height: 12
            stroke: 1.6
            color: "#FFFFFF"
        }
    }

    HoverHandler { id: hover }
    KitToolTip {
        shown: hover.hovered
        text: AppTranslations.t("staff_photo.mine", AppTranslations.revision)
    }

    Pressable {
        target: photo
        tap: uploader.busy ? null : function () { uploader.pick() }
    }
}
