import QtQuick
import Morvelta

// The inventory screen (shell route "/products", the first tab as argument): figures, search,
// tabs and the stock cards and device cards of the tab. The state lives in the scoped
// ProductsController.
PageScaffold {
    id: page
    objectName: "productsPage"
    property string initialTab: "all"
    readonly property ProductsController ctl: productsState.controllerFor(initialTab)
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property var tabIcons: ({ "all": TradingLook.box, "parts": KitGlyphs.wrench, "devices": TradingLook.device,
                                       "public": TradingLook.store, "sold": TradingLook.tick })
    readonly property var accents: ({ "blue": "#3B6FB6", "brand": AppColors.brand, "green": AppColors.success, "red": AppColors.danger })
    function tr(key) { return AppTranslations.t(key, page.rev) }

    title: tr("prod.title")

    ProductsPageState { id: productsState }

    actions: [
        CircleBtn {
            objectName: "productsScan"
            icon: "\ue0e4"
            mirrorIcon: false
            tooltip: page.tr("parts.scan")
            action: function () { page.ctl.scan() }
        },
        AppButton {
            objectName: "productsAdd"
            visible: productsState.canAdd
            compact: true
            icon: KitGlyphs.plus
            label: page.tr("prod.add_product")
            action: function () { page.ctl.add() }
        }
    ]

    Item {
        id: area
        anchors.fill: parent

        Column {
            id: top
            anchors { left: parent.left; right: parent.right; top: parent.top }
            spacing: 12
            visible: !page.ctl.loading && !(page.ctl.hasError && page.ctl.empty)

            // One row in equal widths when they fit at 160 each, else a scrolling strip of 165.
            Flickable {
                id: figures
                objectName: "productsFigures"
                readonly property int n: page.ctl.figures.length
                readonly property bool oneRow: width >= n * 160 + (n - 1) * 10
                readonly property real cardWidth: oneRow ? (width - 10 * (n - 1)) / n : 165
                width: parent.width
                height: strip.height
                // On a short window the list keeps room for a few rows: the figures give way.
                visible: area.height - strip.height - 150 >= 3 * 96
                contentWidth: strip.width
                interactive: !oneRow
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // The strip starts at its reading start: the right end in right-to-left.
                function toStart() { contentX = Kit.rowStart(contentWidth, width, LayoutMirroring.enabled) }
                onWidthChanged: toStart()
                onContentWidthChanged: toStart()
                LayoutMirroring.onEnabledChanged: toStart()
                WheelHandler {
                    enabled: !figures.oneRow
                    onWheel: ev => figures.contentX = Kit.rowWheel(figures.contentX, ev.angleDelta, ev.pixelDelta,
                                                                   figures.contentWidth, figures.width,
                                                                   figures.LayoutMirroring.enabled)
                }
                FigureRow {
                    id: strip
                    spacing: 10
                    items: page.ctl.figures
                    cardWidth: figures.cardWidth
                    accents: page.accents
                    onOpenTab: tab => page.ctl.setTab(tab)
                    Repeater {
                        // By count, so the tiles stay when the figures change and their numbers
                        // roll on from what they show instead of counting up from 0 again.
                        model: strip.items.length
                        onItemAdded: (index, item) => item.host = strip
                        delegate: StatTile {
                            id: tile
                            required property int index
                            property FigureRow host: null
                            readonly property var figure: host && index < host.items.length ? host.items[index]
                                                                                            : ({ key: "", label: "", value: 0, accent: "", tab: "" })
                            objectName: "figure_" + figure.key
                            width: host ? host.cardWidth : 0
                            label: figure.label
                            value: figure.value
                            currency: figure.key === "value" ? SessionService.currency : ""
                            accent: host && host.accents[figure.accent] ? host.accents[figure.accent] : AppColors.brand
                            icon: figure.key === "value" ? KitGlyphs.money : figure.key === "devices" ? TradingLook.device
                                  : figure.key === "parts" ? KitGlyphs.wrench : KitGlyphs.warning
                            tap: figure.tab.length > 0 ? () => tile.host.openTab(tile.figure.tab) : null
                        }
                    }
                }
            }
            SearchField {
                objectName: "productsSearch"
                width: parent.width
                debounced: false
                results: list.results
                hint: page.tr("prod.search")
                text: page.ctl.searchText
                showClear: page.ctl.search.length > 0
                onEdited: t => page.ctl.searchText = t
                onCleared: page.ctl.clearSearch()
            }
            PillTabs {
                objectName: "productsTabs"
                width: parent.width
                values: page.ctl.tabs
                selected: page.ctl.tab
                labelOf: function (k) { return page.tr("prod.tab_" + k) }
                iconOf: function (k) { return page.tabIcons[k] }
                countOf: function (k) {
                    const items = page.ctl.tabItems
                    for (let i = 0; i < items.length; ++i)
                        if (items[i].key === k)
                            return items[i].count < 0 ? null : items[i].count
                    return null
                }
                onPicked: value => page.ctl.setTab(value)
            }
        }

        PagedListView {
            id: list
            objectName: "productsList"
            anchors { left: parent.left; right: parent.right; top: top.visible ? top.bottom : parent.top; topMargin: top.visible ? 12 : 0; bottom: parent.bottom }
            controller: page.ctl.model
            skeletonCount: page.ctl.tab === "sold" && page.ctl.soldLoading ? 4 : 7
            skeletonHeight: 84
            delegate: ProductRow {
                width: ListView.view ? ListView.view.width : 0
                sourceComponent: model.kind === "d" ? deviceCard : partCard
            }
            empty: Item {
                id: emptyPart
                readonly property int rev: AppTranslations.revision + SessionService.revision
                readonly property ProductsController ctl: emptyState.controllerFor("")
                readonly property bool searched: emptyPart.ctl.search.length > 0
                ProductsPageState { id: emptyState }
                EmptyView {
                    objectName: "productsEmpty"
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    icon: emptyPart.searched ? KitGlyphs.search : TradingLook.box
                    title: AppTranslations.t(emptyPart.searched || emptyPart.ctl.allCount > 0 ? "prod.none_found" : "prod.empty",
                                             emptyPart.rev)
                }
            }
        }
        Component {
            id: partCard
            PartTile {
                property var row: null
                record: row ? row.model.record : ({})
                labelSettings: row ? row.controller.labelSettings : undefined
                changedAction: function () { if (row) row.controller.load() }
            }
        }
        Component {
            id: deviceCard
            DeviceTile {
                property var row: null
                device: row ? row.model.record : ({})
                controller: row ? row.controller : null
            }
        }
    }

    // The figure tiles' row: the figures and what the tiles need of the page.
    component FigureRow: Row {
        property var items: []
        property real cardWidth: 0
        property var accents: ({})
        signal openTab(string tab)
    }

    // One row of the list: loads the card of its kind, which reads the row and the session's
    // controller through it (ProductsPageState holds no state of its own).
    component ProductRow: Loader {
        id: productRow
        required property var model
        readonly property ProductsPageState pageState: ProductsPageState {}
        readonly property ProductsController controller: pageState.controllerFor("")
        Binding {
            target: productRow.item
            property: "row"
            value: productRow
            when: productRow.item !== null
        }
    }
}
