import QtQuick
import Morvelta

// The shop's repair tickets (shell section "/repairs"): scan, filters and (wide) add in the
// header; the search box, the status tabs with their counts, and the list: tiles on a
// narrow window, a column header and wide rows from 992 px, shown by the kit's paged list.
// All list state lives in the scoped RepairsController; the page keeps the ids it has
// shown (entrance).
PageScaffold {
    id: page
    objectName: "repairsPage"
    // The route's argument: {"overdue": true}, {"status": key}, {"search": text} or nothing.
    property var args
    readonly property RepairsController ctl: pageState.controller
    readonly property bool wideWindow: Breakpoints.isWide(Window.width)

    title: AppTranslations.t("nav.repairs", AppTranslations.revision)
    showBack: false

    RepairsPageState {
        id: pageState
        args: page.args
    }

    actions: [
        CircleBtn {
            objectName: "repairsScan"
            icon: RepairGlyphs.scan
            mirrorIcon: false
            tooltip: AppTranslations.t("scan.title", AppTranslations.revision)
            action: function () { pageState.scan() }
        },
        CircleBtn {
            id: filtersButton
            objectName: "repairsFilters"
            icon: RepairGlyphs.filters
            mirrorIcon: false
            tooltip: AppTranslations.t("repairs.filters", AppTranslations.revision)
            action: function () { page.ctl.showFilters() }

            Rectangle {
                id: badge
                objectName: "filtersBadge"
                readonly property int n: page.ctl ? page.ctl.activeFilters : 0
                visible: n > 0
                width: 18
                height: 18
                radius: 9
                anchors { right: parent.right; top: parent.top; rightMargin: -4; topMargin: -4 }
                color: AppColors.lime
                border.width: 2
                border.color: "#FFFFFF"
                KitText {
                    objectName: "filtersBadgeText"
                    anchors.centerIn: parent
                    text: badge.n
                    color: AppColors.deep
                    font.pixelSize: 10
                    font.weight: Font.ExtraBold
                }
                onVisibleChanged: if (visible) pop.restart()
                NumberAnimation {
                    id: pop
                    target: badge
                    property: "scale"
                    from: 0
                    to: 1
                    duration: 300
                    easing.type: Easing.OutBack
                }
            }
        },
        AppButton {
            objectName: "repairsAdd"
            visible: page.wideWindow && SessionService.can("repairs_add", SessionService.revision)
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("dash.add_repair", AppTranslations.revision)
            action: function () { pageState.add() }
        }
    ]

    Item {
        anchors.fill: parent

        PagedSearch {
            id: search
            objectName: "repairsSearch"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            controller: page.ctl
            results: listView.results
            hint: AppTranslations.t("repairs.search_hint", AppTranslations.revision)
        }

        PillTabs {
            id: tabs
            objectName: "repairsTabs"
            anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8 }
            values: page.ctl ? page.ctl.tabs : []
            selected: page.ctl ? page.ctl.status : ""
            labelOf: function (k) {
                return AppTranslations.t(k === "" ? "repairs.all" : "status." + k, AppTranslations.revision)
            }
            countOf: function (k) { return page.ctl ? page.ctl.tabCount(k, page.ctl.counts) : null }
            colorOf: function (k) { return k === "" ? null : AppColors.status(k, ThemeService.revision) }
            iconOf: function (k) { return k === "" ? null : AppIcons.status(k) }
            onPicked: value => page.ctl.setStatus(value)
        }

        PagedListView {
            id: listView
            objectName: "repairsList"
            anchors { left: parent.left; right: parent.right; top: tabs.bottom; topMargin: 12; bottom: parent.bottom }
            controller: page.ctl
            skeletonCount: 7
            skeletonHeight: 96
            spacing: page.wideWindow ? 8 : 10
            reuseItems: true
            staggerFirstRows: false
            header: page.wideWindow ? wideHeader : null
            delegate: page.wideWindow ? wideDelegate : tileDelegate
            empty: Item {
                id: emptyPart
                property RepairsController controller
                readonly property bool narrowed: controller !== null && controller.narrowed
                StateView {
                    objectName: "repairsNoResults"
                    visible: emptyPart.narrowed
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    icon: KitGlyphs.search
                    title: AppTranslations.t("repairs.no_results", AppTranslations.revision)
                    message: AppTranslations.t("repairs.no_results_text", AppTranslations.revision)
                    actionLabel: AppTranslations.t("repairs.clear_filters", AppTranslations.revision)
                    action: function () { emptyPart.controller.clearAll() }
                }
                StateView {
                    objectName: "repairsNoRepairs"
                    visible: !emptyPart.narrowed
                    anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                    icon: RepairGlyphs.repairs
                    title: AppTranslations.t("repairs.empty", AppTranslations.revision)
                    message: AppTranslations.t("repairs.empty_text", AppTranslations.revision)
                }
            }
        }

        Component {
            id: wideHeader
            RepairsWideHeader {
                width: ListView.view ? ListView.view.width : 0
                height: implicitHeight + 4
            }
        }

        // Rows read the list's display roles through `model`; nothing of the ticket map
        // crosses into QML. What they ask of the list goes to the view's model, the
        // controller.
        Component {
            id: tileDelegate
            RepairTile {
                id: tileItem
                required property var model
                required property int index
                readonly property var rid: model.rid
                readonly property var rows: ListView.view ? ListView.view.model : null
                width: ListView.view ? ListView.view.width : 0
                name: model.name
                total: model.total
                device: model.device
                status: model.status
                statusLabel: model.statusLabel
                overdue: model.overdue
                dueDate: model.dueDate
                remaining: model.remaining
                tapAction: function () { tileItem.rows.open(tileItem.rid) }
                longPressAction: function () { tileItem.rows.requestStatusChangeAt(tileItem.index) }
                Component {
                    id: tileEnter
                    Enter {}
                }
                onRidChanged: if (rows && rows.enters(rid, index)) tileEnter.createObject(tileItem, { index: index })
                Component.onCompleted: {
                    if (rows && rows.rowBuilt(rid, index))
                        tileEnter.createObject(tileItem, { index: index })
                }
            }
        }

        Component {
            id: wideDelegate
            RepairWideRow {
                id: wideItem
                // The row roles go straight into the row's own texts: set by the view as it
                // makes or reuses the row, no binding per role.
                required track
                required name
                required phone
                required device
                required problem
                required status
                required statusLabel
                required dueDateTime
                required overdue
                required total
                required remaining
                required property var rid
                required property int index
                readonly property var rows: ListView.view ? ListView.view.model : null
                width: ListView.view ? ListView.view.width : 0
                tapAction: function () { wideItem.rows.open(wideItem.rid) }
                statusAction: function () { wideItem.rows.requestStatusChangeAt(wideItem.index) }
                // A reused row shows its new ticket at once: its chip does not fade from the
                // last one's colour.
                ListView.onPooled: wideItem.settled = false
                ListView.onReused: wideItem.settled = true
                Component {
                    id: wideEnter
                    Enter {}
                }
                onRidChanged: if (rows && rows.enters(rid, index)) wideEnter.createObject(wideItem, { index: index })
                Component.onCompleted: {
                    if (rows && rows.rowBuilt(rid, index))
                        wideEnter.createObject(wideItem, { index: index })
                }
            }
        }
    }
}
