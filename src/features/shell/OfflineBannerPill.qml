import QtQuick
import Morvelta

// The offline banner's pill; `banner` is the OfflineBanner it belongs to.
Rectangle {
    id: pill
    required property OfflineBanner banner
    objectName: "offlineBannerPill"
    y: -80
    height: 38
    width: row.implicitWidth + 32
    radius: height / 2
    color: banner.offline ? AppColors.deep : AppColors.success
    border.width: pill.banner.offline ? 1 : 0
    border.color: Qt.rgba(1, 1, 1, 0.16)
    Behavior on color { ColorAnimation { duration: 280 } }

    Behavior on y {
        NumberAnimation {
            duration: 420
            easing.type: pill.banner.shown ? Easing.OutBack : Easing.InCubic
            easing.overshoot: 1.1
        }
    }

    KitShadow { preset: "float" }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        IconGlyph {
            icon: pill.banner.offline ? Shell.glyphs.offline : Shell.glyphs.online
            size: 18
            mirror: false
            color: pill.banner.offline ? AppColors.lime : "#FFFFFF"
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "offlineBannerText"
            text: AppTranslations.t(pill.banner.offline ? "net.offline" : "net.back", AppTranslations.revision)
            color: "#FFFFFF"
            font.pixelSize: 13
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
