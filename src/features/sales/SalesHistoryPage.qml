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

    function glyphOf(kind) {
        if (kind === "return")
            return KitGlyphs.refresh
        if (kind === "account")
            return KitGlyphs.user
        if (kind === "cash" || kind === "total")
            return KitGlyphs.money
        if (kind === "profit")
            return KitGlyphs.chart
        return KitGlyphs.card
    }
    function accentOf(name) {
        return name === "success" ? AppColors.success : name === "lime" ? AppColors.limeDeep
             : name === "amber" ? AppColors.warning : AppColors.brand
    }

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
                // Each tile with its glyph, colour and width: the tiles read only their row.
                model: c.tiles.map(t => Object.assign({ glyph: page.glyphOf(t.key), color: page.accentOf(t.accent),
                                                        width: () => (tiles.width - (tiles.columns - 1) * tiles.spacing) / tiles.columns }, t))
                delegate: StatTile {
                    required property var modelData
                    objectName: "tile_" + modelData.key
                    width: modelData.width()
                    icon: modelData.glyph
                    label: modelData.label
                    value: modelData.amount
                    currency: modelData.currency
                    accent: modelData.color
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
                model: c.rows.map(r => Object.assign({ glyph: page.glyphOf(r.icon) }, r))
                delegate: SaleTile {
                    id: tile
                    required property var modelData
                    required property int index
                    width: parent.width
                    row: modelData
                    glyph: modelData.glyph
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
