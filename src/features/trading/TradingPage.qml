import QtQuick
import Morvelta

// The traded-device stock (shell route "/trading"): the search box, the available and sold
// tabs and the grid of device cards. The list state lives in the scoped TradingController.
PageScaffold {
    id: page
    objectName: "tradingPage"
    readonly property TradingController ctl: pageState.controller
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("nav.trading", rev)

    TradingPageState { id: pageState }

    actions: [
        AppButton {
            objectName: "tradingBuy"
            visible: CustomerRules.canEdit(page.rev)
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("trading.buy", page.rev)
            action: function () { page.ctl.buy() }
        }
    ]

    Item {
        anchors.fill: parent

        PagedSearch {
            id: search
            objectName: "tradingSearch"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            controller: page.ctl
            results: list.results
            hint: AppTranslations.t("trading.search", page.rev)
        }

        PillTabs {
            id: tabs
            objectName: "tradingTabs"
            anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8 }
            opacity: page.ctl.search.length > 0 ? 0.4 : 1
            values: ["available", "sold"]
            selected: page.ctl.status
            labelOf: function (k) { return AppTranslations.t("trading.status_" + k, page.rev) }
            colorOf: function (k) { return k === "sold" ? TradingLook.emerald : AppColors.brand }
            iconOf: function (k) { return k === "sold" ? TradingLook.tick : TradingLook.box }
            onPicked: value => page.ctl.setStatus(value)
        }

        PagedListView {
            id: list
            objectName: "tradingList"
            anchors { left: parent.left; right: parent.right; top: tabs.bottom; topMargin: 12; bottom: parent.bottom }
            controller: page.ctl
            grid: true
            maxTileWidth: 240
            aspectRatio: 0.72
            skeletonCount: 4
            skeletonHeight: 120
            delegate: TradeCard {
                required property var model
                width: GridView.view ? (GridView.view as GridView).cellWidth - 12 : 0
                height: GridView.view ? (GridView.view as GridView).cellHeight - 12 : 0
                name: model.name
                photo: model.photo
                tag: model.tag
                price: model.price
                wasPrice: model.wasPrice
                profit: model.profit
                profitNegative: model.profitNegative
                badges: model.badges
                readonly property var did: model.deviceId
                // The view's model is the list controller.
                readonly property var trades: GridView.view ? GridView.view.model : null
                tapAction: function () { trades.open(did) }
            }
            // The list's controller reaches the empty part through `controller`.
            empty: Item {
                id: emptyPart
                property TradingController controller
                StateView {
                    objectName: "tradingEmpty"
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    readonly property bool searching: emptyPart.controller !== null && emptyPart.controller.search.length > 0
                    icon: searching ? KitGlyphs.search : TradingLook.box
                    title: AppTranslations.t(searching ? "common.no_results" : "trading.empty",
                                             AppTranslations.revision + SessionService.revision)
                }
            }
        }
    }
}
