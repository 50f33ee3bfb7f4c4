import QtQuick
import Morvelta

// The customer book (shell section "/customers"): the search box, the sort pills and the
// paged list of customers. The list state lives in the scoped CustomersController.
PageScaffold {
    id: page
    objectName: "customersPage"
    readonly property CustomersController ctl: pageState.controller
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("nav.customers", rev)
    showBack: false

    CustomersPageState { id: pageState }

    actions: [
        AppButton {
            objectName: "customersAdd"
            visible: CustomerRules.canEdit(page.rev)
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("customers.add", page.rev)
            action: function () { page.ctl.add() }
        }
    ]

    Item {
        anchors.fill: parent

        PagedSearch {
            id: search
            objectName: "customersSearch"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            controller: page.ctl
            results: list.results
            hint: AppTranslations.t("customers.search", page.rev)
        }

        PillTabs {
            id: sorts
            objectName: "customersSorts"
            anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8 }
            values: page.ctl.sorts
            selected: page.ctl.sort
            labelOf: function (k) { return AppTranslations.t("customers.sort_" + k, page.rev) }
            colorOf: function (k) { return k === "debt" ? AppColors.warning : AppColors.brand }
            iconOf: function (k) {
                return k === "recent" ? KitGlyphs.refresh : (k === "name" ? KitGlyphs.user : KitGlyphs.money)
            }
            onPicked: value => page.ctl.setSort(value)
        }

        PagedListView {
            id: list
            objectName: "customersList"
            anchors { left: parent.left; right: parent.right; top: sorts.bottom; topMargin: 12; bottom: parent.bottom }
            controller: page.ctl
            skeletonCount: 7
            skeletonHeight: 84
            // The rows' roles fill the tile; a tap opens the row through the list's controller.
            delegate: CustomerTile {
                id: tile
                required property var rowId
                width: ListView.view ? ListView.view.width : 0
                tapAction: function () { tile.ListView.view.model.open(tile.rowId) }
            }
            empty: Item {
                id: emptyPart
                property PagedController controller
                readonly property bool searched: controller !== null && controller.search.length > 0
                readonly property int rev: AppTranslations.revision + SessionService.revision
                StateView {
                    objectName: "customersEmpty"
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    icon: emptyPart.searched ? KitGlyphs.search : KitGlyphs.user
                    title: emptyPart.searched ? AppTranslations.t("common.no_results", emptyPart.rev)
                                              : AppTranslations.t("customers.empty", emptyPart.rev)
                    message: emptyPart.searched ? "" : AppTranslations.t("customers.empty_text", emptyPart.rev)
                }
            }
        }
    }
}
