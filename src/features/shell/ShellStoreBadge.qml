import QtQuick
import Morvelta

// The store's logo and name (and, in the full form, the user's role) on the dark header.
// A missing or failing logo shows the app mark.
Row {
    id: badge
    objectName: "storeBadge"
    property bool compact: false
    readonly property real logoSize: compact ? 36 : 40
    readonly property string logoUrl: SessionService.logoUrl
    spacing: 10

    Rectangle {
        id: circle
        width: badge.logoSize
        height: badge.logoSize
        radius: width / 2
        color: "#FFFFFF"
        border.width: 2
        border.color: Qt.rgba(1, 1, 1, 0.25)
        anchors.verticalCenter: parent.verticalCenter
        clip: true

        RemotePicture {
            id: logo
            objectName: "storeLogo"
            anchors.fill: parent
            anchors.margins: 4
            source: badge.logoUrl
            fit: true
            radius: 0
            visible: loaded
        }
        AppLogo {
            objectName: "storeLogoMark"
            anchors.centerIn: parent
            visible: !logo.loaded
            size: Math.min(34, circle.width - 6)
            showWordmark: false
        }
    }

    KitText {
        objectName: "storeName"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, badge.compact ? 150 : 260)
        text: SessionService.storeName
        color: "#FFFFFF"
        font.pixelSize: badge.compact ? 15 : 17
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Rectangle {
        objectName: "rolePill"
        visible: !badge.compact && SessionService.role.length > 0
        anchors.verticalCenter: parent.verticalCenter
        height: 24
        width: roleText.implicitWidth + 20
        radius: height / 2
        color: AppColors.lime
        KitText {
            id: roleText
            anchors.centerIn: parent
            text: AppTranslations.t(Shell.roleKey(SessionService.revision), AppTranslations.revision)
            color: AppColors.deep
            font.pixelSize: 12
            font.weight: Font.Bold
        }
    }
}
