import QtQuick
import Morvelta

// The book of purchase invoices (shell section "/purchases"): the suppliers button and a new
// invoice, the range chips, the bought and owed tiles, one tile per invoice and the count line.
PageScaffold {
    id: page
    objectName: "purchasesPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("nav.purchases", rev)
    showBack: false
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    actions: [
        CircleBtn {
            objectName: "purchasesSuppliers"
            icon: PurchaseGlyphs.supplier
            mirrorIcon: false
            tooltip: AppTranslations.t("pur.suppliers", page.rev)
            action: function () { AppNav.to("/purchases/suppliers") }
        },
        AppButton {
            objectName: "purchasesNew"
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("pur.new", page.rev)
            action: function () { c.newPurchase() }
        }
    ]

    PurchasesController {
        id: c
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Column {
        width: page.bodyWidth
        spacing: 12

        PillTabs {
            objectName: "purchasesRanges"
            width: parent.width
            values: c.ranges
            selected: c.range
            labelOf: function (k) { return AppTranslations.t("pur.range_" + k, page.rev) }
            onPicked: value => c.setRange(value)
        }

        SkeletonList {
            width: parent.width
            visible: c.showPlaceholder
            count: 6
            rowHeight: 72
        }
        ErrorView {
            objectName: "purchasesError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Row {
            visible: c.hasReply
            width: parent.width
            spacing: 12
            StatTile {
                objectName: "purchasesBought"
                width: (parent.width - 12) / 2
                icon: PurchaseGlyphs.purchase
                label: AppTranslations.t("pur.bought", page.rev)
                value: c.bought
                currency: SessionService.currency
                accent: AppColors.brand
            }
            StatTile {
                objectName: "purchasesOwed"
                width: (parent.width - 12) / 2
                icon: PurchaseGlyphs.supplier
                label: AppTranslations.t("pur.owed", page.rev)
                value: c.owedAmount
                currency: c.owedCurrency
                valueText: c.owedText
                accent: c.owesAny ? AppColors.danger : AppColors.success
                tap: function () { AppNav.to("/purchases/suppliers") }
            }
        }

        EmptyView {
            objectName: "purchasesEmpty"
            visible: c.hasReply && c.rows.length === 0
            width: parent.width
            title: AppTranslations.t("pur.empty", page.rev)
        }

        Column {
            id: tiles
            visible: c.hasReply
            width: parent.width
            spacing: 10
            Repeater {
                model: c.rows
                delegate: PurchaseTile {
                    id: tile
                    required property purchaseTileRow modelData
                    width: parent ? parent.width : 0
                    row: modelData
                    Enter { index: tile.modelData.enter; target: tile }
                }
                // Each purchase opens its sheet.
                onItemAdded: (i, added) => {
                    const shown = added as PurchaseTile
                    const id = shown.row.id
                    shown.tapAction = () => c.open(id)
                }
            }
        }

        KitText {
            objectName: "purchasesCount"
            visible: c.hasReply && c.countLine.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: c.countLine
            color: AppColors.muted
            font.pixelSize: 12
        }
    }
}
