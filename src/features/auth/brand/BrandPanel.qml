import QtQuick
import Morvelta

// The start side of the wide sign-in frame: logo, claim, the animated ticket and three
// feature lines.
Item {
    id: panel
    implicitHeight: column.implicitHeight + 36 + 32

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors { leftMargin: 36; rightMargin: 28; topMargin: 36 }
        spacing: 0

        AppLogo { size: 36 }
        Item { width: 1; height: 30 }
        Text {
            width: parent.width
            text: AppTranslations.t("auth.panel_title", AppTranslations.revision)
            color: "#FFFFFF"
            font.family: AppTheme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }
        Text {
            width: parent.width
            text: AppTranslations.t("auth.panel_text", AppTranslations.revision)
            color: AppColors.mint
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        RepairPulse {
            size: 210
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Item { width: 1; height: 18 }
        Repeater {
            model: [
                { key: "auth.feat1", icon: AuthGlyphs.pulse },
                { key: "auth.feat2", icon: AuthGlyphs.qrCode },
                { key: "auth.feat3", icon: AuthGlyphs.users }
            ]
            Item {
                id: feat
                required property var modelData
                required property int index
                width: parent.width
                height: 34 + 12
                Row {
                    spacing: 12
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 10
                        color: Qt.rgba(0xD4 / 255, 0xF4 / 255, 0x79 / 255, 0.12)
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: feat.modelData.icon
                            size: 18
                            color: "#D4F479"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: feat.width - 46
                        text: AppTranslations.t(feat.modelData.key, AppTranslations.revision)
                        color: AppColors.mint
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
                FadeRise { delay: 300 + 120 * feat.index; duration: 300; rise: 0; slide: 0.05 }
            }
        }
    }
}
