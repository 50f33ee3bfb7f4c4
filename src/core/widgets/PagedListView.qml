import QtQuick
import Morvelta

// A scrolling list (or grid) of a paged list model (PagedController): placeholder rows on
// the first load, the failed-load view when the first load fails (in the offline words when
// it failed for want of a connection: nothing saved to show), otherwise the rows (or
// the `empty` part), a spinner while more pages exist (turning while the next page is on its
// way and the spinner is in view), the next page asked for within 400 px of the end, and
// pull to refresh. A failed or running reload keeps the rows.
// `empty` may declare `property PagedController controller` to read the list's.
// `delegate` gets the model's roles (PagedController: `record`, `rowId`, `index`, and the
// display roles of the list); grid tiles size themselves to `tileWidth` x `tileHeight` of
// the view. Lists whose rows enter by themselves turn `staggerFirstRows` off.
Item {
    id: list
    property QtObject controller
    property Component delegate
    property Component empty
    property Component header
    property real skeletonHeight: 72
    property int skeletonCount: 6
    property real spacing: 10
    // Rows scrolled out are reused for rows scrolled in (delegates bound to roles only).
    property bool reuseItems: false
    property bool staggerFirstRows: true
    property bool grid: false
    property real maxTileWidth: 240
    property real aspectRatio: 1
    // Grid tiles: as many columns as fit tiles of at most maxTileWidth, 12 px apart.
    readonly property int columns: Math.max(1, Math.ceil((width + 12) / (maxTileWidth + 12)))
    readonly property real tileWidth: (width - 12 * (columns - 1)) / columns
    readonly property real tileHeight: tileWidth / aspectRatio
    readonly property string mode: state_.mode
    readonly property Flickable view: grid ? gridRows : listRows
    // For the search box above the list (`results: list.results`): Up and Down move through
    // the rows, Enter does what a tap on the highlighted one does.
    readonly property ResultCursor results: cursor

    ResultCursor {
        id: cursor
        view: list.grid ? gridRows : listRows
        onPicked: index => cursor.activate(index)
    }

    PagedListState {
        id: state_
        model: list.controller
    }

    Component {
        id: enterComponent
        Enter {}
    }

    // The first screenful enters with a stagger (rows 0 to 11).
    function _enterFirstRows() {
        const v = listRows
        if (list.grid)
            return
        for (let i = 0; i < Math.min(12, v.count); ++i) {
            const row = v.itemAtIndex(i)
            if (row)
                enterComponent.createObject(row, { index: i })
        }
    }

    // First load: the header and the placeholder rows.
    Flickable {
        objectName: "pagedSkeleton"
        anchors.fill: parent
        visible: state_.mode === "loading"
        interactive: false
        contentHeight: skeletonColumn.height
        Column {
            id: skeletonColumn
            width: parent.width
            spacing: 0
            Loader { width: parent.width; sourceComponent: list.header; active: list.header !== null }
            SkeletonList {
                // Without a width once the rows are there: a painted item of no size drops
                // the image it painted into (a hidden one keeps it).
                width: state_.mode === "loading" ? parent.width : 0
                count: list.skeletonCount
                rowHeight: list.skeletonHeight
            }
        }
    }

    ErrorView {
        objectName: "pagedError"
        anchors.fill: parent
        visible: state_.mode === "error"
        error: state_.error
        offlineTitle: AppTranslations.t("net.nothing_saved", AppTranslations.revision)
        retry: function () { state_.reload() }
    }

    // Loaded, without rows: the header and the `empty` part filling the rest; still pullable.
    Flickable {
        id: emptyFlick
        objectName: "pagedEmpty"
        anchors.fill: parent
        visible: state_.mode === "content" && !state_.hasRows
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        Column {
            width: emptyFlick.width
            Loader { id: emptyHeader; width: parent.width; sourceComponent: list.header; active: list.header !== null }
            Loader {
                id: emptyPart
                width: parent.width
                height: emptyFlick.height - emptyHeader.height
                sourceComponent: list.empty
                active: emptyFlick.visible
                // Asked when the part is made, not in a binding: the question reads the part's
                // controller, so a binding would run again as the Binding below sets it.
                property bool takesController: false
                onItemChanged: takesController = item !== null && "controller" in item
            }
        }
    }
    // An `empty` part that declares `controller` gets the list's.
    Binding {
        target: emptyPart.item
        property: "controller"
        value: list.controller
        when: emptyPart.takesController
    }
    PullRefresh {
        flick: emptyFlick
        visible: emptyFlick.visible
        action: function () { state_.reload() }
    }

    Component {
        id: moreFooter
        PagedMoreFooter {}
    }

    // The rows: a list, or a grid of tiles. Only the one in use has the model.
    ListView {
        id: listRows
        objectName: list.grid ? "" : "pagedRows"
        anchors.fill: parent
        visible: !list.grid && state_.mode === "content" && state_.hasRows
        model: list.grid ? null : list.controller
        delegate: list.delegate
        spacing: list.spacing
        reuseItems: list.reuseItems
        // Rows are made when they come into view, never ahead in the background: Qt 6.4 loses
        // a row being made that way when rows before it are removed, waits for it forever (no
        // rows made ahead again) and warns once the list is emptied.
        cacheBuffer: 0
        header: list.grid ? null : list.header
        footer: list.grid ? null : moreFooter
        clip: true
        highlight: ResultRing { radius: 22 }
        highlightMoveDuration: 0
        boundsBehavior: Flickable.DragOverBounds
        // Up and Down go from the row holding the keys to its neighbour's stop (the view's own
        // moves would leave them on the row's frame, where Enter does nothing).
        keyNavigationEnabled: false
        Keys.onUpPressed: event => { event.accepted = cursor.step(-1) }
        Keys.onDownPressed: event => { event.accepted = cursor.step(1) }
        // A view at its top stays there when its header grows or shrinks (its data arriving):
        // the view keeps contentY, which would leave the header's top cut off.
        property bool atTop: true
        onContentYChanged: {
            atTop = contentY - originY < 1
            if (!list.grid)
                state_.scrolled(contentY - originY, contentHeight - height)
        }
        onOriginYChanged: if (atTop && !moving) contentY = originY
        property int lastCount: 0
        onCountChanged: {
            if (count > 0 && lastCount === 0 && list.staggerFirstRows)
                Qt.callLater(list._enterFirstRows)
            lastCount = count
        }
        Component.onCompleted: {
            lastCount = count
            if (count > 0 && list.staggerFirstRows)
                Qt.callLater(list._enterFirstRows)
        }
    }
    GridView {
        id: gridRows
        objectName: list.grid ? "pagedRows" : ""
        anchors.fill: parent
        // A grid cell is a tile and its 12 of spacing: the last column's spacing lies past the edge.
        anchors.rightMargin: -12
        visible: list.grid && state_.mode === "content" && state_.hasRows
        model: list.grid ? list.controller : null
        delegate: list.delegate
        cellWidth: list.tileWidth + 12
        cellHeight: list.tileHeight + 12
        cacheBuffer: 0 // as the list's
        header: list.grid ? list.header : null
        footer: list.grid ? moreFooter : null
        clip: true
        highlight: ResultRing { radius: 22 }
        highlightMoveDuration: 0
        boundsBehavior: Flickable.DragOverBounds
        property bool atTop: true // as the list's
        onContentYChanged: {
            atTop = contentY - originY < 1
            if (list.grid)
                state_.scrolled(contentY - originY, contentHeight - height)
        }
        onOriginYChanged: if (atTop && !moving) contentY = originY
    }
    PullRefresh {
        flick: list.view
        visible: list.view.visible
        action: function () { state_.reload() }
    }
}
