import QtQuick
import Morvelta

// "/connection-check": six steps from this computer's internet to the service's
// self-test, each with its state, detail and hint, and a report to copy for support.
PageScaffold {
    id: page
    objectName: "connectionCheckPage"
    title: AppTranslations.t("diag.title", AppTranslations.revision)
    subtitle: ctl.apiAddress
    scrollable: true

    ConnectionCheckController {
        id: ctl
        Component.onCompleted: run()
    }

    readonly property var tones: ({ wait: AppColors.hint, run: AppColors.brand, ok: "#1F9D6B", warn: "#C27A12", fail: "#C2413A" })

    Column {
        width: parent.width
        spacing: 12

        // Summary, once the run is over.
        Rectangle {
            id: summary
            objectName: "diagSummary"
            visible: !ctl.running
            opacity: ctl.running ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 280 } }
            width: parent.width
            height: summaryRow.implicitHeight + 28
            radius: 18
            readonly property color tone: ctl.allOk ? "#1F9D6B" : "#C2413A"
            color: AppColors.alpha(tone, 0.08)
            border.width: 1
            border.color: AppColors.alpha(tone, 0.25)
            Row {
                id: summaryRow
                anchors { left: parent.left; right: parent.right; margins: 14; verticalCenter: parent.verticalCenter }
                spacing: 10
                IconGlyph {
                    icon: ctl.allOk ? KitGlyphs.checkCircle : KitGlyphs.warning
                    size: 22
                    color: summary.tone
                    mirror: false
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "diagSummaryText"
                    width: parent.width - 32
                    text: AppTranslations.t(ctl.allOk ? "diag.all_ok" : "diag.has_problem", AppTranslations.revision)
                    color: summary.tone
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Repeater {
            // Six lasting cards; each reads its step, so updates do not rebuild them.
            model: [0, 1, 2, 3, 4, 5].map(i => ({ check: () => ctl.checks[i], tone: state => page.tones[state] }))
            Rectangle {
                id: tile
                required property var modelData
                required property int index
                objectName: "diagStep" + index
                readonly property checkRow check: modelData.check()
                readonly property color tone: modelData.tone(check.state)
                width: parent.width
                height: tileColumn.implicitHeight + 28
                radius: 18
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.line
                FadeRise { delay: 60 * tile.index; duration: 300; rise: 0.05 }

                Column {
                    id: tileColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                    spacing: 8
                    Row {
                        width: parent.width
                        spacing: 10
                        Item {
                            width: 22
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                            BusySpinner {
                                anchors.centerIn: parent
                                visible: tile.check.state === "run"
                                width: 18
                                height: 18
                                stroke: 2.2
                                color: AppColors.brand
                            }
                            IconGlyph {
                                anchors.centerIn: parent
                                visible: tile.check.state !== "run"
                                icon: tile.check.state === "ok" ? KitGlyphs.checkCircle
                                    : tile.check.state === "warn" ? KitGlyphs.warning
                                    : tile.check.state === "fail" ? AuthGlyphs.xCircle
                                    : AuthGlyphs.clock
                                size: 22
                                color: tile.tone
                                mirror: false
                            }
                        }
                        KitText {
                            width: parent.width - 32
                            text: (tile.index + 1) + ". " + AppTranslations.t(tile.check.title, AppTranslations.revision)
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: tile.check.state === "wait" ? AppColors.hint : AppColors.ink
                            wrapMode: Text.Wrap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Rectangle {
                        visible: tile.check.detail.length > 0
                        width: parent.width
                        height: detail.implicitHeight + 16
                        radius: 10
                        color: AppColors.alpha(tile.tone, 0.06)
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        TextEdit {
                            id: detail
                            objectName: "diagDetail" + tile.index
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            y: 8
                            width: parent.width - 20
                            text: tile.check.detail
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.WrapAnywhere
                            color: AppColors.ink
                            font.family: "monospace"
                            font.pixelSize: 12
                            horizontalAlignment: TextEdit.AlignLeft
                        }
                    }
                    KitText {
                        objectName: "diagHint" + tile.index
                        visible: tile.check.hint.length > 0
                        width: parent.width
                        text: tile.check.hint.length > 0 ? AppTranslations.t(tile.check.hint, AppTranslations.revision) : ""
                        color: tile.tone
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Row {
            width: parent.width
            spacing: 10
            AppButton {
                objectName: "diagAgain"
                width: (parent.width - 10) / 2
                kind: "outline"
                label: AppTranslations.t("diag.again", AppTranslations.revision)
                icon: KitGlyphs.refresh
                busy: ctl.running
                action: ctl.running ? null : function () { ctl.run() }
            }
            AppButton {
                objectName: "diagCopy"
                width: (parent.width - 10) / 2
                label: AppTranslations.t("diag.copy", AppTranslations.revision)
                icon: AuthGlyphs.copy
                action: ctl.running ? null : function () { ctl.copyReport() }
            }
        }
    }
}
