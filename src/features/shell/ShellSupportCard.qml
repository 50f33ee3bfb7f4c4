import QtQuick
import Morvelta

// The sidebar's support card: round-the-clock support and a "Contact us" button.
Rectangle {
    id: card
    objectName: "supportCard"
    implicitHeight: column.implicitHeight + 28
    radius: 20
    color: Qt.rgba(1, 1, 1, 0.05)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.09)

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 12

        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                id: badge
                width: 38
                height: 38
                radius: 19
                color: "transparent"
                border.width: 1.5
                border.color: AppColors.alpha(AppColors.lime, 0.7)
                anchors.verticalCenter: parent.verticalCenter
                IconGlyph {
                    anchors.centerIn: parent
                    icon: Shell.glyphs.headset
                    size: 19
                    mirror: false
                    color: AppColors.lime
                }
            }
            Column {
                width: parent.width - badge.width - 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText {
                    width: parent.width
                    text: AppTranslations.t("support.title", AppTranslations.revision)
                    color: "#FFFFFF"
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    width: parent.width
                    text: AppTranslations.t("support.text", AppTranslations.revision)
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        AppButton {
            objectName: "supportButton"
            expand: true
            compact: true
            kind: "lime"
            icon: Shell.glyphs.chat
            label: AppTranslations.t("support.cta", AppTranslations.revision)
            action: function () { Launch.contactSupport() }
        }
    }
}
