import QtQuick
import Morvelta

// The compact language button for dark backdrops: a globe and the current language code.
Rectangle {
    id: pill
    objectName: "languagePill"
    implicitWidth: row.implicitWidth + 28
    implicitHeight: 38
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.16)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        IconGlyph {
            icon: KitGlyphs.globe
            size: 18
            color: "#FFFFFF"
            mirror: false
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "languagePillCode"
            text: AppearanceSheets.pillCode(AppTranslations.revision)
            color: "#FFFFFF"
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    HoverHandler { id: hover }
    KitToolTip {
        shown: hover.hovered
        text: AppTranslations.t("common.language", AppTranslations.revision)
    }

    Pressable {
        tap: function () { AppearanceSheets.language() }
    }
}
