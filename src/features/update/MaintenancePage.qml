import QtQuick
import Morvelta

// "/maintenance": the service is being worked on. The page asks again every 30 s (and on
// "Try again") and goes back to the splash as soon as maintenance is over.
Item {
    id: page
    objectName: "maintenancePage"
    property var routeArgs

    MaintenanceController {
        id: ctl
        block: page.routeArgs
        Component.onCompleted: start()
    }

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
                    text: AppTranslations.t("mnt.title", AppTranslations.revision)
                    color: "#FFFFFF"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 10 }
                Text {
                    objectName: "maintenanceMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: ctl.message.length > 0 ? ctl.message : AppTranslations.t("mnt.text", AppTranslations.revision)
                    color: AppColors.mint
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: ctl.until.length > 0 ? 16 : 0 }
                Rectangle {
                    objectName: "maintenanceUntil"
                    visible: ctl.until.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: untilRow.implicitWidth + 28
                    height: 34
                    radius: 17
                    color: AppColors.glass
                    Row {
                        id: untilRow
                        anchors.centerIn: parent
                        spacing: 8
                        IconGlyph {
                            icon: AuthGlyphs.clock
                            size: 16
                            color: "#D4F479"
                            mirror: false
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: AppTranslations.tp("mnt.until", ["time", ctl.until], AppTranslations.revision)
                            color: "#D4F479"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Item { width: 1; height: 28 }
                AppButton {
                    objectName: "maintenanceRetry"
                    expand: true
                    kind: "lime"
                    label: AppTranslations.t("mnt.retry", AppTranslations.revision)
                    icon: KitGlyphs.refresh
                    busy: ctl.checking
                    action: function () { ctl.retry() }
                }
                Item { width: 1; height: 12 }
                AppButton {
                    objectName: "maintenanceContact"
                    expand: true
                    kind: "glass"
                    label: AppTranslations.t("mnt.contact", AppTranslations.revision)
                    icon: AuthGlyphs.headset
                    action: function () { Launch.contactSupport() }
                }
            }
        }
    }
}
