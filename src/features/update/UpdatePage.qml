import QtQuick
import Morvelta

// "/update": this version may no longer work. The button opens the download page, or
// contacts support when the service named none. There is no way back from here.
Item {
    id: page
    objectName: "updatePage"
    property var routeArgs
    readonly property var args: routeArgs !== null && typeof routeArgs === "object" ? routeArgs : ({})
    readonly property string url: args.url !== undefined && args.url !== null ? String(args.url) : ""
    readonly property string minimum: args.min !== undefined && args.min !== null ? String(args.min) : ""

    Rectangle {
        anchors.fill: parent
        color: ThemeService.dark ? "#0C201D" : "#0B332F"
    }
    AuroraBackground {
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight + 48)
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: Math.min(420, parent.width - 48)
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(24, (parent.height - implicitHeight) / 2)
                spacing: 0

                MvMarkPainter {
                    id: mark
                    width: 72
                    height: 72
                    anchors.horizontalCenter: parent.horizontalCenter
                    scale: Motion.on ? 0.6 : 1
                    NumberAnimation on scale { running: Motion.on; to: 1; duration: 600; easing.type: Easing.OutBack }
                }
                Item { width: 1; height: 24 }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppTranslations.t("upd.title", AppTranslations.revision)
                    color: "#FFFFFF"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    FadeRise { delay: 0; duration: 400; rise: 0.2 }
                }
                Item { width: 1; height: 10 }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppTranslations.t("upd.text", AppTranslations.revision)
                    color: AppColors.mint
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                    FadeRise { delay: 80; duration: 400; rise: 0.2 }
                }
                Item { width: 1; height: 18 }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: versionLine.implicitWidth + 28
                    height: 34
                    radius: 17
                    color: AppColors.glass
                    Text {
                        id: versionLine
                        objectName: "updateVersions"
                        anchors.centerIn: parent
                        text: "v" + UpdateCheck.runningVersion + " → v" + page.minimum
                        color: "#D4F479"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        LayoutMirroring.enabled: false
                    }
                    FadeRise { delay: 160; duration: 400; rise: 0.2 }
                }
                Item { width: 1; height: 28 }
                AppButton {
                    objectName: "updateButton"
                    expand: true
                    kind: "lime"
                    label: AppTranslations.t("upd.button", AppTranslations.revision)
                    icon: AuthGlyphs.download
                    action: function () { UpdateCheck.openRequired(page.url) }
                    FadeRise { delay: 240; duration: 400; rise: 0.2 }
                }
            }
        }
    }
}
