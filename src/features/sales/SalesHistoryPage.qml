import QtQuick
import Morvelta

// The shop's past sales for a range of days (shell route "/sales/history"), or one
// customer's with `clientId`: the range chips, the range's totals, the sale tiles that open
// the sale sheet, and the receipt count.
PageScaffold {
    id: page
    objectName: "salesHistoryPage"
    property var clientId: null
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("sales.history", rev)
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    SalesHistoryController {
        id: c
        clientId: page.clientId === null || page.clientId === undefined ? 0 : page.clientId
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        PillTabs {
            objectName: "rangeChips"
            width: parent.width
            values: c.ranges.map(r => r.key)
            selected: c.range
            labelOf: function (k) { return AppTranslations.t("sales.range_" + k, page.rev) }
            onPicked: value => c.choose(value)
        }

        SkeletonList {
            objectName: "historySkeleton"
            width: parent.width
            visible: c.showPlaceholder
            count: 6
            rowHeight: 70
        }
        ErrorView {
            objectName: "historyError"
            width: parent.width
            height: 380
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Grid {
            id: tiles
            objectName: "historyTiles"
            visible: c.hasReply
            width: parent.width
            columns: page.Window.width > 700 ? 4 : 2
            spacing: 10
            Repeater {
                model: c.tiles
                delegate: StatTile {
                    required property salesTotalTile modelData
                    // Equal columns of the grid the tile sits in.
                    readonly property Grid grid: parent as Grid
                    objectName: "tile_" + modelData.key
                    width: grid ? (grid.width - (grid.columns - 1) * grid.spacing) / grid.columns : 0
                    icon: SalesLook.glyphOf(modelData.key)
                    label: modelData.label
                    value: modelData.amount
                    currency: modelData.currency
                    accent: SalesLook.accentOf(modelData.accent)
                }
            }
        }

        EmptyView {
            objectName: "historyEmpty"
            visible: c.empty
            width: parent.width
            height: 260
            icon: KitGlyphs.receipt
            title: AppTranslations.t("sales.empty", page.rev)
        }

        Column {
            objectName: "saleTiles"
            visible: c.hasReply && !c.empty
            width: parent.width
            spacing: 8
            Repeater {
                model: c.rows
                delegate: SaleTile {
                    id: tile
                    required property saleHistoryRow modelData
                    required property int index
                    width: parent.width
                    row: modelData
                    glyph: SalesLook.glyphOf(modelData.icon)
                    tapAction: function () { c.open(modelData.id) }
                    Enter { index: tile.index < 12 ? tile.index + 1 : 0; target: tile }
                }
            }
        }

        KitText {
            objectName: "countLine"
            visible: c.countLine.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: c.countLine
            color: AppColors.muted
            font.pixelSize: 12
        }
    }
}
