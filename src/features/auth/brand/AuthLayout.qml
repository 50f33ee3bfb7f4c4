import QtQuick
import Morvelta

// The frame of the signed-out screens. From 900 px of window width: a glass panel with the
// brand panel on the start side and the form in a card beside it; below that: one card
// under a top bar with the logo. The top bar holds the optional back button and the
// language pill in both.
Item {
    id: layout
    objectName: "authLayout"
    default property alias form: formHolder.data
    property bool showBack: false
    property real formWidth: 440
    // Runs instead of closing the page when the back button is pressed (a page may refuse).
    property var backAction: null

    readonly property bool wide: BrandKit.wide(width)

    function requestBack() {
        if (typeof backAction === "function")
            backAction()
        else
            AppNav.close(layout)
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeService.dark ? "#0C201D" : "#0B332F"
    }

    AuroraBackground {
        anchors.fill: parent

        // Top bar: back button, logo (narrow only), flexible space, language pill.
        Item {
            id: topBar
            objectName: "authTopBar"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors { leftMargin: 16; rightMargin: 16; topMargin: 10 }
            height: 44

            Row {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                spacing: 10
                CircleBtn {
                    objectName: "authBack"
                    visible: layout.showBack
                    icon: KitGlyphs.back
                    tooltip: AppTranslations.t("common.back", AppTranslations.revision)
                    size: 40
                    dark: true
                    action: function () { layout.requestBack() }
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppLogo {
                    objectName: "authTopLogo"
                    visible: !layout.wide
                    size: 30
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            LanguagePill {
                objectName: "authLanguagePill"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            }
        }

        // The form, placed in whichever card the frame shows.
        Item {
            id: formHolder
            objectName: "authForm"
            parent: layout.wide ? wideSlot : narrowSlot
            width: parent ? parent.width : 0
            height: childrenRect.height
        }

        // --- narrow frame ---
        Flickable {
            id: narrowScroll
            objectName: "authNarrow"
            visible: !layout.wide
            anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }
            contentWidth: width
            contentHeight: narrowCard.height + 18 + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onMovementStarted: layout.forceActiveFocus()

            Rectangle {
                id: narrowCard
                objectName: "authCard"
                y: 18
                width: Math.min(narrowScroll.width - 28, layout.formWidth + 40)
                x: (narrowScroll.width - width) / 2
                height: narrowSlot.height + 26 + 24
                radius: 28
                color: AppColors.surface

                SoftShadow {
                    z: -1
                    margin: 90
                    anchors.fill: parent
                    anchors.margins: -margin
                    radius: parent.radius
                    shadows: [{ color: Qt.rgba(0, 0, 0, 0.4), blur: 50, dx: 0, dy: 20 }]
                }
                Item {
                    id: narrowSlot
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    y: 26
                    width: parent.width - 40
                    height: formHolder.height
                }

                opacity: 1
                transform: Translate { id: narrowShift }
                Component.onCompleted: {
                    if (!Motion.on || layout.wide)
                        return
                    opacity = 0
                    narrowShift.y = 0.08 * height
                    narrowIn.start()
                }
                ParallelAnimation {
                    id: narrowIn
                    NumberAnimation { target: narrowCard; property: "opacity"; to: 1; duration: 450; easing.type: Easing.OutCubic }
                    NumberAnimation { target: narrowShift; property: "y"; to: 0; duration: 450; easing.type: Easing.OutCubic }
                }
            }
        }

        // --- wide frame ---
        Flickable {
            id: wideScroll
            objectName: "authWide"
            visible: layout.wide
            anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }
            contentWidth: width
            contentHeight: Math.max(height, panel.height + 48)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Glass {
                id: panel
                objectName: "authGlass"
                radius: 30
                width: Math.min(wideScroll.width - 48, 1080)
                height: Math.max(brand.implicitHeight, formCard.height + 20)
                x: (wideScroll.width - width) / 2
                y: Math.max(24, (wideScroll.height - height) / 2)

                Row {
                    id: panelRow
                    anchors.fill: parent

                    BrandPanel {
                        id: brand
                        objectName: "authBrandPanel"
                        width: panel.width * 10 / 21
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Item {
                        width: panel.width * 11 / 21
                        height: parent.height
                        Rectangle {
                            id: formCard
                            objectName: "authWideCard"
                            anchors.centerIn: parent
                            width: parent.width - 20
                            height: Math.max(580, wideSlot.height + 80)
                            radius: 24
                            color: AppColors.surface
                            Item {
                                id: wideSlot
                                width: Math.min(layout.formWidth, formCard.width - 88)
                                height: formHolder.height
                                anchors.centerIn: parent
                            }
                        }
                    }
                }

                transform: Scale {
                    id: panelScale
                    origin.x: panel.width / 2
                    origin.y: panel.height / 2
                }
                Component.onCompleted: {
                    if (!Motion.on || !layout.wide)
                        return
                    opacity = 0
                    panelScale.xScale = panelScale.yScale = 0.98
                    wideIn.start()
                }
                ParallelAnimation {
                    id: wideIn
                    NumberAnimation { target: panel; property: "opacity"; to: 1; duration: 500; easing.type: Easing.OutCubic }
                    NumberAnimation { target: panelScale; properties: "xScale,yScale"; to: 1; duration: 500; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
