import QtQuick
import Morvelta

// The ticket print screen: the three print profiles, the paper of the current one, a live
// preview of its document, and share, WhatsApp and print.
PageScaffold {
    id: page
    objectName: "repairPrintPage"
    property var routeArgs

    title: AppTranslations.t("print.title", AppTranslations.revision)
    subtitle: ctl.subtitle
    showBack: true

    Component.onCompleted: ctl.start()

    RepairPrintController {
        id: ctl
        objectName: "printController"
        routeArgs: page.routeArgs
    }
    PdfPreviewDoc {
        id: doc
        objectName: "printPreviewDoc"
        bytes: ctl.previewBytes
    }

    component ProfileCard: Rectangle {
        id: card
        property var profile: ({})
        property bool current: false
        property var choose: null
        radius: 18
        color: current ? AppColors.brand : AppColors.surface
        border.width: current ? 0 : 1
        border.color: AppColors.line
        Behavior on color { ColorAnimation { duration: 200 } }

        KitShadow {
            preset: "glow"
            tint: AppColors.brand
            visible: card.current
        }

        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            spacing: 6
            IconGlyph {
                icon: card.profile.icon || ""
                size: 24
                mirror: false
                color: card.current ? AppColors.lime : AppColors.brand
            }
            KitText {
                width: parent.width
                text: AppTranslations.t(card.profile.title || "", AppTranslations.revision)
                color: card.current ? "#FFFFFF" : AppColors.ink
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                width: parent.width
                text: AppTranslations.t(card.profile.desc || "", AppTranslations.revision)
                color: card.current ? Qt.rgba(1, 1, 1, 0.8) : AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: 1.15
            }
        }
        Pressable {
            tap: function () { if (typeof card.choose === "function") card.choose() }
        }
    }

    component GreenButton: Rectangle {
        id: green
        property string label
        property string icon
        property var action: null
        readonly property bool active: typeof action === "function"
        implicitHeight: 50
        radius: height / 2
        color: AppColors.chat
        opacity: active ? 1 : 0.55
        Row {
            anchors.centerIn: parent
            spacing: 8
            IconGlyph {
                icon: green.icon
                size: 19
                mirror: false
                color: "#FFFFFF"
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                text: green.label
                color: "#FFFFFF"
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                width: Math.min(implicitWidth, green.width - 60)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Pressable {
            tap: green.active ? function () { green.action() } : null
        }
    }

    Item {
        id: body
        anchors.fill: parent

        BusySpinner {
            objectName: "printLoading"
            anchors.centerIn: parent
            width: 34
            height: 34
            stroke: 3
            visible: !ctl.hasData && !errorView.visible
        }

        ErrorView {
            id: errorView
            objectName: "printError"
            anchors.fill: parent
            visible: !ctl.hasData && !ctl.loading && !!ctl.error
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Item {
            id: content
            objectName: "printContent"
            anchors.fill: parent
            visible: ctl.hasData

            Row {
                id: cards
                objectName: "printProfiles"
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 4 }
                height: 116
                spacing: 10
                Repeater {
                    // Each card carries its profile and the page's answers about it.
                    model: ctl.profiles.map(p => ({
                        profile: p,
                        current: () => ctl.profile === p.key,
                        choose: () => ctl.chooseProfile(p.key)
                    }))
                    delegate: ProfileCard {
                        required property var modelData
                        objectName: "profile_" + modelData.profile.key
                        profile: modelData.profile
                        current: modelData.current()
                        choose: modelData.choose
                        width: parent ? (parent.width - 2 * 10) / 3 : 0
                        height: parent ? parent.height : 0
                    }
                }
            }

            Row {
                id: paper
                anchors { left: parent.left; top: cards.bottom; topMargin: 14 }
                spacing: 8
                IconGlyph {
                    icon: "\ue3dc"
                    size: 18
                    mirror: false
                    color: AppColors.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "printPaper"
                    text: AppTranslations.t("print.paper", AppTranslations.revision) + ":"
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
                // Its own text, so the size reads left to right in every language.
                KitText {
                    objectName: "printPaperSize"
                    text: ctl.paperLabel
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Rectangle {
                id: preview
                objectName: "printPreview"
                anchors {
                    left: parent.left; right: parent.right
                    top: paper.bottom; topMargin: 12
                    bottom: actions.top; bottomMargin: 14
                }
                radius: 18
                color: ThemeService.dark ? AppColors.surfaceAlt : "#E9ECE6"
                clip: true

                Flickable {
                    id: pagesFlick
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: pages.height + 36
                    boundsBehavior: Flickable.StopAtBounds
                    visible: !ctl.previewBuilding && ctl.previewError.length === 0

                    Column {
                        id: pages
                        objectName: "printPages"
                        y: 18
                        width: Math.min(520, pagesFlick.width - 36)
                        x: (pagesFlick.width - width) / 2
                        spacing: 14
                        LayoutMirroring.enabled: false
                        Repeater {
                            // Each page carries the document it is drawn from.
                            model: Array.from({ length: doc.pageCount }, () => doc)
                            delegate: Rectangle {
                                id: pageBox
                                required property int index
                                required property PdfPreviewDoc modelData
                                width: parent ? parent.width : 0
                                height: pageView.implicitHeight
                                color: "#FFFFFF"
                                KitShadow { preset: "card" }
                                PdfPageView {
                                    id: pageView
                                    objectName: "printPage_" + pageBox.index
                                    anchors.fill: parent
                                    document: pageBox.modelData
                                    page: pageBox.index
                                }
                            }
                        }
                    }
                }

                BusySpinner {
                    objectName: "printPreviewBusy"
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    stroke: 3
                    visible: ctl.previewBuilding
                }
                KitText {
                    objectName: "printPreviewError"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: ctl.previewError.length > 0
                    text: ctl.previewError
                    color: AppColors.danger
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            Row {
                id: actions
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                spacing: 10
                readonly property real cell: (width - 2 * spacing) / 3

                AppButton {
                    objectName: "printShare"
                    width: actions.cell
                    kind: "outline"
                    icon: "\ue408"
                    label: AppTranslations.t("print.share", AppTranslations.revision)
                    action: ctl.busy ? null : function () { ctl.share() }
                }
                GreenButton {
                    objectName: "printWhatsApp"
                    width: actions.cell
                    icon: "\ue5d0"
                    label: AppTranslations.t("wa_send.short", AppTranslations.revision)
                    action: ctl.busy ? null : function () { ctl.whatsapp() }
                }
                AppButton {
                    objectName: "printPrint"
                    width: actions.cell
                    icon: "\ue3dc"
                    label: AppTranslations.t("print.print", AppTranslations.revision)
                    busy: ctl.busy
                    action: function () { ctl.print() }
                }
            }
        }
    }
}
