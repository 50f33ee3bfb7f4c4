import QtQuick
import Morvelta

// The pill of a repair status in its colour, with its icon and name.
Rectangle {
    id: chip
    property string status
    property string label
    property bool small: false
    // A change of status fades the colour; off, the new colour shows at once.
    property bool animated: true

    readonly property color tone: AppColors.status(status, ThemeService.revision)
    readonly property string shownLabel: label.length > 0 ? label
                                       : AppTranslations.t("status." + status, AppTranslations.revision)

    implicitWidth: row.implicitWidth + (small ? 18 : 24)
    implicitHeight: row.implicitHeight + (small ? 6 : 10)
    radius: 99
    color: AppColors.alpha(tone, 0.10)
    border.width: 1
    border.color: AppColors.alpha(tone, 0.25)
    Behavior on color {
        enabled: chip.animated
        ColorAnimation { duration: 280 }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        IconGlyph {
            icon: AppIcons.status(chip.status)
            size: chip.small ? 13 : 15
            color: chip.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            objectName: "statusLabel"
            text: chip.shownLabel
            color: chip.tone
            font.pixelSize: chip.small ? 12 : 13
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
