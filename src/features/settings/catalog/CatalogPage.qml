import QtQuick
import Morvelta

// The device catalogue (shell route "/settings/catalog"): the search, the banner to the
// ready-made catalogue, and the tree of device kinds, brands and models as one list whose
// rows are made only while on screen, however much of the tree is open.
PageScaffold {
    id: page
    objectName: "catalogPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("set.catalog", rev)
    subtitle: AppTranslations.t("set.catalog_sub", rev)
    maxWidth: 900

    actions: [
        AppButton {
            objectName: "catalogAddDevice"
            visible: c.hasReply
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("cat.add_device", page.rev)
            action: function () { c.addDevice() }
        }
    ]

    CatalogController {
        id: c
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Item {
        anchors.fill: parent

        SkeletonList {
            width: parent.width
            visible: c.showPlaceholder
            count: 6
            rowHeight: 64
        }
        ErrorView {
            objectName: "catalogError"
            anchors.fill: parent
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        // The search and the banner stay above the rows.
        Column {
            id: topBar
            width: parent.width
            visible: c.hasReply
            spacing: 12
            AppTextField {
                objectName: "catalogSearch"
                width: parent.width
                hint: AppTranslations.t("cat.search", page.rev)
                icon: KitGlyphs.search
                text: c.search
                onEdited: t => c.search = t
            }

            AppCard {
                objectName: "catalogBanner"
                width: parent.width
                implicitHeight: banner.implicitHeight + 32
                inset: 16
                color: AppColors.deep
                border.color: AppColors.deep
                tap: function () { c.openReady() }
                Row {
                    id: banner
                    width: parent.width
                    spacing: 14
                    Rectangle {
                        width: 44
                        height: 44
                        radius: 14
                        color: Qt.rgba(1, 1, 1, 0.12)
                        anchors.verticalCenter: parent.verticalCenter
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: CatalogGlyphs.sparkle
                            size: 22
                            mirror: false
                            color: AppColors.lime
                        }
                    }
                    Column {
                        width: parent.width - 44 - 14 - pill.width - 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        KitText {
                            width: parent.width
                            text: AppTranslations.t("catalog_ready.banner_title", page.rev)
                            color: "#FFFFFF"
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        KitText {
                            width: parent.width
                            text: AppTranslations.t("catalog_ready.banner_text", page.rev)
                            color: Qt.rgba(1, 1, 1, 0.78)
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            lineHeight: 1.3
                        }
                    }
                    Rectangle {
                        id: pill
                        anchors.verticalCenter: parent.verticalCenter
                        width: pillText.implicitWidth + 24
                        height: 34
                        radius: 17
                        color: AppColors.lime
                        KitText {
                            id: pillText
                            anchors.centerIn: parent
                            text: AppTranslations.t("catalog_ready.open", page.rev)
                            color: AppColors.deep
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }

        CatalogList {
            id: list
            objectName: "catalogList"
            controller: c
            rev: page.rev
            bottomSpace: page.bodyBottom
            anchors { left: parent.left; right: parent.right; top: topBar.bottom; topMargin: 12; bottom: parent.bottom }
            visible: c.hasReply
            clip: true
            model: c.rows
            boundsBehavior: Flickable.DragOverBounds
            // Rows are made as they come into view, never ahead: Qt 6.4 loses a row made
            // ahead when rows before it close, and warns once the list is emptied.
            cacheBuffer: 0

            header: Item {
                id: emptyHeader
                readonly property CatalogList view: ListView.view as CatalogList
                readonly property bool empty: view !== null && view.controller !== null && view.controller.shownDevices === 0
                width: view ? view.width : 0
                height: empty ? 260 : 0
                EmptyView {
                    objectName: "catalogEmpty"
                    width: parent.width
                    height: 260
                    visible: emptyHeader.empty
                    icon: CatalogGlyphs.device
                    title: AppTranslations.t("common.empty", emptyHeader.view ? emptyHeader.view.rev : 0)
                }
            }

            delegate: CatalogRow {
                controller: ListView.view ? (ListView.view as CatalogList).controller : null
            }

            footer: KitText {
                id: hint
                readonly property CatalogList view: ListView.view as CatalogList
                objectName: "catalogHint"
                width: view ? view.width : 0
                topPadding: 6
                bottomPadding: view ? view.bottomSpace : 0
                text: AppTranslations.t("cat.hint", view ? view.rev : 0)
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            // Rows fade in and the rest slide along when a device or brand opens.
            readonly property Transition fadeIn: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
            }
            readonly property Transition slide: Transition {
                NumberAnimation { property: "y"; duration: 280; easing.type: Easing.OutCubic }
            }
            add: Motion.on ? fadeIn : null
            displaced: Motion.on ? slide : null
        }

        PullRefresh {
            flick: list
            action: c.hasReply ? function () { c.load() } : null
        }
    }
}
