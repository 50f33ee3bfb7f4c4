import QtQuick
import Morvelta

// "My links" ("/links"): the shop's saved links under seven categories, the pinned ones on
// top, a search and category chips; each link opens, or offers its menu. The board, the
// actions and the sheets are LinksController's.
PageScaffold {
    id: page
    objectName: "linksPage"
    readonly property int rev: AppTranslations.revision
    readonly property linkBoard board: ctl.board

    title: tr("links.title")
    subtitle: tr("links.sub")
    scrollable: true
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    actions: [
        CircleBtn {
            objectName: "linksPresets"
            icon: "\ue606"
            tooltip: page.tr("links.presets")
            action: ctl.presets.length > 0 ? function () { ctl.addPresets() } : null
            opacity: ctl.presets.length > 0 ? 1 : 0.45
        },
        AppButton {
            objectName: "linksAdd"
            compact: true
            icon: KitGlyphs.plus
            label: page.tr("links.add")
            action: function () { ctl.edit() }
        }
    ]

    LinksController {
        id: ctl
        Component.onCompleted: start()
    }

    // Up and Down from the search walk the links shown, section after section.
    ResultCursor {
        id: cursor
        view: linkRows
        onPicked: index => cursor.activate(index)
    }

    component Section: Column {
        id: section
        property string icon
        property string label
        property color tone: AppColors.brand
        property var tiles: []
        property LinksController controller
        readonly property int columns: controller ? controller.columns(width) : 1
        readonly property real tileWidth: controller ? controller.tileWidth(width, columns) : 0
        width: parent ? parent.width : 0
        spacing: 10
        Row {
            anchors.left: parent.left
            spacing: 8
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                icon: section.icon
                size: 18
                mirror: false
                color: section.tone
            }
            KitText {
                text: section.label
                color: section.tone
                font.pixelSize: 15
                font.weight: Font.Bold
            }
        }
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                // Each tile carries its width and what its taps do.
                model: section.tiles.map(t => ({ tile: t, width: () => section.tileWidth,
                                                 open: () => section.controller.open(t.link),
                                                 menu: () => section.controller.menu(t.link) }))
                delegate: LinkTile {
                    required property var modelData
                    objectName: "link:" + modelData.tile.id
                    width: modelData.width()
                    tile: modelData.tile
                    onOpened: modelData.open()
                    onMenu: modelData.menu()
                }
            }
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.loading ? 200 : (ctl.error ? 420 : (ctl.links.length === 0 ? 420 : boardColumn.height))

        ResultRows {
            id: linkRows
            objectName: "linkRows"
            scope: boardColumn
            rowName: "link:"
            source: page.board
            highlight: ResultRing { anchors.fill: parent; radius: 16 }
        }

        BusySpinner {
            objectName: "linksLoading"
            anchors.centerIn: parent
            visible: ctl.loading
        }
        ErrorView {
            objectName: "linksError"
            anchors.fill: parent
            visible: !ctl.loading && Boolean(ctl.error)
            error: ctl.error
            retry: function () { ctl.load() }
        }
        EmptyView {
            objectName: "linksEmpty"
            anchors.fill: parent
            visible: !ctl.loading && !ctl.error && ctl.links.length === 0
            icon: "\ue2e2"
            title: page.tr("links.empty_t")
            message: page.tr("links.empty_d")
            actionLabel: page.tr("links.presets")
            action: function () { ctl.addPresets() }
        }

        Column {
            id: boardColumn
            visible: !ctl.loading && !ctl.error && ctl.links.length > 0
            width: parent.width
            spacing: 16

            SearchField {
                objectName: "linksSearch"
                width: parent.width
                hint: page.tr("links.search")
                debounced: false
                results: cursor
                onEdited: t => ctl.search = t
            }

            Flickable {
                id: chips
                objectName: "linksChips"
                // Room around the chips for the focus ring; the row starts at the reading start.
                readonly property real ring: 4
                readonly property bool rtl: LayoutMirroring.enabled
                width: parent.width
                height: 38 + 2 * ring
                contentWidth: chipRow.width + 2 * ring
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                function toStart() { contentX = Kit.rowStart(contentWidth, width, rtl) }
                onContentWidthChanged: Qt.callLater(toStart)
                onWidthChanged: Qt.callLater(toStart)
                onRtlChanged: Qt.callLater(toStart)
                RowFades {
                    parent: chips
                    flick: chips
                }
                WheelHandler {
                    enabled: chips.contentWidth > chips.width
                    onWheel: event => {
                        chips.contentX = Kit.rowWheel(chips.contentX, event.angleDelta, event.pixelDelta,
                                                      chips.contentWidth, chips.width, chips.LayoutMirroring.enabled)
                    }
                }
                Row {
                    id: chipRow
                    y: chips.ring
                    x: chips.rtl ? Math.max(chips.ring, chips.width - width - chips.ring) : chips.ring
                    spacing: 8
                    Repeater {
                        // Each chip carries its label and its choice.
                        model: page.board.chips.map(c => ({ key: c.key, icon: c.icon, selected: c.selected,
                                                            text: () => page.tr(c.label) + " (" + c.count + ")",
                                                            choose: () => ctl.choose(c.key) }))
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            objectName: "chip:" + (modelData.key || "all")
                            height: 36
                            width: chipContent.implicitWidth + 28
                            radius: 18
                            color: modelData.selected ? AppColors.brand : AppColors.surface
                            border.width: modelData.selected ? 0 : 1
                            border.color: AppColors.line
                            Row {
                                id: chipContent
                                anchors.centerIn: parent
                                spacing: 6
                                IconGlyph {
                                    visible: chip.modelData.icon.length > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: chip.modelData.icon
                                    size: 15
                                    mirror: false
                                    color: chip.modelData.selected ? "#FFFFFF" : AppColors.brand
                                }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.text()
                                    color: chip.modelData.selected ? "#FFFFFF" : AppColors.ink
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                }
                            }
                            Pressable {
                                target: chip
                                tap: chip.modelData.choose
                            }
                        }
                    }
                }
            }

            Section {
                objectName: "linksPinned"
                visible: page.board.pinned.length > 0
                icon: "\ue3e2"
                label: page.tr("links.pinned")
                tone: AppColors.warning
                tiles: page.board.pinned
                controller: ctl
            }
            Repeater {
                // Each section carries its title and the page's controller.
                model: page.board.sections.map(s => ({ section: s, label: () => page.tr(s.label), controller: ctl }))
                delegate: Section {
                    required property var modelData
                    objectName: "linksSection:" + modelData.section.key
                    icon: modelData.section.icon
                    label: modelData.label()
                    tiles: modelData.section.links
                    controller: modelData.controller
                }
            }
            KitText {
                objectName: "linksNothing"
                visible: page.board.sections.length === 0
                width: parent.width
                topPadding: 40
                horizontalAlignment: Text.AlignHCenter
                text: page.tr("common.empty")
                color: AppColors.muted
            }
        }
    }
}
