import QtQuick
import Morvelta

// The shop's expenses of one month (shell section "/expenses"): the summary card with the
// month's moves, totals and category bar as the list's header, one row per expense (swiped or
// long-pressed to delete), and the add sheet. The state lives in the scoped controller.
PageScaffold {
    id: page
    objectName: "expensesPage"
    readonly property ExpensesController ctl: pageState.controller
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property string cur: SessionService.currency

    title: AppTranslations.t("nav.expenses", rev)
    showBack: false

    ExpensesPageState { id: pageState }

    actions: [
        AppButton {
            objectName: "expensesAdd"
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("expenses.add", page.rev)
            action: function () { page.ctl.add() }
        }
    ]

    PagedListView {
        id: list
        objectName: "expensesList"
        anchors.fill: parent
        controller: page.ctl
        skeletonCount: 6
        skeletonHeight: 72
        // The header reads the same scoped controller as the page.
        header: Item {
            width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
            height: card.height + 12
            ExpensesPageState { id: headerState }
            ExpenseSummary {
                id: card
                width: parent.width
                controller: headerState.controller
                currency: SessionService.currency
            }
        }
        // The rows' roles fill the tile; a removal goes through the list's controller.
        delegate: ExpenseTile {
            id: tile
            required property string title
            required property int index
            width: ListView.view ? ListView.view.width : 0
            titleText: title
            removeAction: function () { tile.ListView.view.model.remove(tile.index) }
        }
        empty: Item {
            EmptyView {
                objectName: "expensesEmpty"
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 24 }
                icon: "\ue68a"
                title: AppTranslations.t("expenses.empty", AppTranslations.revision + SessionService.revision)
            }
        }
    }
}
