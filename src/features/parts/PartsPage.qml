import QtQuick
import Morvelta

// The parts stock list (shell route "/parts"): figures, search, the low-stock chip and one
// stock card per shown item. The state lives in the scoped PartsController.
PageScaffold {
    id: page
    objectName: "partsPage"
    readonly property PartsController ctl: pageState.controller
    readonly property int rev: AppTranslations.revision + SessionService.revision
    function tr(key) { return AppTranslations.t(key, page.rev) }

    title: tr("nav.parts")
    openFocus: partsSearch.editor

    PartsPageState { id: pageState }

    actions: [
        CircleBtn {
            objectName: "partsScan"
            icon: "\ue0e4"
            mirrorIcon: false
            tooltip: page.tr("parts.scan")
            action: function () { page.ctl.scan() }
        },
        AppButton {
            objectName: "partsAdd"
            visible: pageState.canEdit
            compact: true
            icon: KitGlyphs.plus
            label: page.tr("parts.add")
            action: function () { page.ctl.add() }
        }
    ]

    Item {
        anchors.fill: parent

        Column {
            id: top
            anchors { left: parent.left; right: parent.right; top: parent.top }
            spacing: 12
            visible: !page.ctl.loading && !(page.ctl.hasError && page.ctl.total === 0)

            Row {
                id: figures
                objectName: "partsFigures"
                width: parent.width
                spacing: 10
                readonly property int n: SessionService.can("finance", page.rev) ? 3 : 2
                readonly property real cardWidth: (width - spacing * (n - 1)) / n
                Enter { index: 0 }
                StatTile {
                    objectName: "partsCount"
                    width: figures.cardWidth
                    icon: TradingLook.box
                    label: page.tr("parts.count")
                    value: page.ctl.total
                    accent: AppColors.brand
                }
                StatTile {
                    objectName: "partsLow"
                    width: figures.cardWidth
                    icon: KitGlyphs.warning
                    label: page.tr("parts.low")
                    value: page.ctl.lowCount
                    accent: page.ctl.lowCount === 0 ? AppColors.success : AppColors.danger
                    tap: function () { page.ctl.toggleLowOnly() }
                }
                StatTile {
                    objectName: "partsValue"
                    visible: figures.n === 3
                    width: figures.cardWidth
                    icon: KitGlyphs.money
                    label: page.tr("parts.value")
                    value: page.ctl.stockValue
                    currency: SessionService.currency
                    accent: "#3B6FB6"
                }
            }
            SearchField {
                id: partsSearch
                objectName: "partsSearch"
                width: parent.width
                debounced: false
                results: list.results
                hint: page.tr("parts.search")
                text: page.ctl.searchText
                showClear: page.ctl.search.length > 0
                onEdited: t => page.ctl.searchText = t
                onCleared: page.ctl.clearSearch()
            }
            FilterChoiceChip {
                objectName: "partsLowOnly"
                anchors.left: parent.left
                label: AppTranslations.tp("parts.low_only", ["n", Fmt.number(page.ctl.lowCount)], page.rev)
                selected: page.ctl.lowOnly
                action: function () { page.ctl.lowOnly = !page.ctl.lowOnly }
            }
        }

        PagedListView {
            id: list
            objectName: "partsList"
            anchors { left: parent.left; right: parent.right; top: top.visible ? top.bottom : parent.top; topMargin: top.visible ? 12 : 0; bottom: parent.bottom }
            controller: page.ctl.model
            skeletonCount: 7
            skeletonHeight: 80
            // A card finds the session's list controller itself (PartsPageState holds no state of its own).
            delegate: PartTile {
                required property var model
                width: ListView.view ? ListView.view.width : 0
                record: model.record
                labelSettings: cardState.controller.labelSettings
                changedAction: function () { cardState.controller.load() }
                PartsPageState { id: cardState }
            }
            empty: Item {
                id: emptyPart
                readonly property int rev: AppTranslations.revision + SessionService.revision
                readonly property bool any: emptyState.controller.total > 0
                PartsPageState { id: emptyState }
                EmptyView {
                    objectName: "partsEmpty"
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    icon: emptyPart.any ? KitGlyphs.search : TradingLook.box
                    title: AppTranslations.t(emptyPart.any ? "common.no_results" : "parts.empty", emptyPart.rev)
                }
            }
        }
    }
}
