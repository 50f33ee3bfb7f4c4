import QtQuick
import Morvelta

// The point of sale (shell section "/sales"): the catalogue grid with its search field and
// filter pills, and the cart: a panel beside it on wide windows, a bar below on narrow ones.
// F2 puts the keys into the search field; F9 opens the checkout. All state lives in the
// scoped PosController.
PageScaffold {
    id: page
    objectName: "posPage"
    readonly property PosController c: pageState.controller
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property bool wideLayout: Breakpoints.isWide(Window.width)
    readonly property bool catalogShown: !c.loading && !(c.hasError && c.partCount === 0)

    title: AppTranslations.t("nav.sales", rev)
    showBack: false
    maxWidth: wideLayout ? 0 : 900
    openFocus: searchInput

    PosPageState { id: pageState }

    function focusSearch() {
        if (page.catalogShown)
            searchInput.forceActiveFocus()
    }
    // The keys go to the first card of the results; false when there is none.
    function enterResults() {
        if (!grid.visible || grid.count === 0)
            return false
        grid.currentIndex = 0
        grid.positionViewAtBeginning()
        const card = grid.itemAtIndex(0) as PosCard
        if (card)
            card.takeKeys()
        else
            grid.forceActiveFocus() // its current row, made on the next layout, passes them on
        return true
    }

    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier)
            return
        if (event.key === Qt.Key_F2) {
            event.accepted = true
            page.focusSearch()
        } else if (event.key === Qt.Key_F9) {
            event.accepted = true
            if (page.c.cart.size > 0)
                page.c.openCheckout()
        }
    }

    Connections {
        target: page.c
        function onFocusSearch() { page.focusSearch() }
        function onChooseResult() { page.enterResults() }
        function onSearchTextChanged() {
            if (searchInput.text !== page.c.searchText)
                searchInput.text = page.c.searchText
        }
    }

    actions: [
        CircleBtn {
            objectName: "posHistory"
            icon: PosGlyphs.history
            mirrorIcon: false
            tooltip: AppTranslations.t("pos.history", page.rev)
            action: function () { page.c.openHistory() }
        },
        CircleBtn {
            objectName: "posScan"
            icon: PosGlyphs.barcode
            mirrorIcon: false
            tooltip: AppTranslations.t("parts.scan", page.rev)
            action: function () { page.c.scan() }
        }
    ]

    bottomBar: [
        Loader {
            id: cartBar
            active: !page.wideLayout && page.c.cart.size > 0
            anchors { left: parent ? parent.left : undefined; right: parent ? parent.right : undefined; margins: 16 }
            sourceComponent: PosCartBar {}
            Binding { target: cartBar.item; property: "controller"; value: page.c }
        }
    ]

    Item {
        id: body
        anchors.fill: parent

        Item {
            id: catalog
            objectName: "posCatalog"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: page.wideLayout ? parent.width - 360 - 20 : parent.width

            SkeletonList {
                objectName: "posSkeleton"
                visible: page.c.loading
                width: parent.width
                count: 7
                rowHeight: 70
            }

            ErrorView {
                objectName: "posError"
                anchors.fill: parent
                visible: !page.c.loading && page.c.hasError && page.c.partCount === 0
                error: page.c.error
                retry: function () { page.c.load() }
            }

            Item {
                anchors.fill: parent
                visible: page.catalogShown

                Rectangle {
                    id: search
                    objectName: "posSearch"
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    height: 50
                    radius: AppTheme.fieldRadius
                    color: AppColors.surface
                    border.width: searchInput.activeFocus ? AppTheme.fieldBorderFocused : AppTheme.fieldBorder
                    border.color: searchInput.activeFocus ? AppColors.brand : AppColors.line

                    IconGlyph {
                        id: searchIcon
                        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                        icon: KitGlyphs.search
                        size: 20
                        color: AppColors.hint
                    }
                    TextInput {
                        id: searchInput
                        objectName: "posSearchInput"
                        anchors {
                            left: searchIcon.right; leftMargin: 10
                            right: trailing.left; rightMargin: 6
                            verticalCenter: parent.verticalCenter
                        }
                        clip: true
                        color: AppColors.ink
                        selectionColor: AppColors.alpha(AppColors.brand, 0.25)
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        activeFocusOnTab: true
                        Component.onCompleted: text = page.c.searchText
                        onTextEdited: {
                            const f = Kit.filterField(false, [], text, cursorPosition)
                            if (f.text !== text) {
                                text = f.text
                                cursorPosition = f.cursor
                            }
                            page.c.searchText = f.text
                        }
                        onAccepted: {
                            forceActiveFocus()
                            page.c.submit(text)
                        }
                        // Down goes on into the results.
                        Keys.onDownPressed: event => event.accepted = page.enterResults()
                        KitText {
                            anchors.fill: parent
                            visible: searchInput.text.length === 0
                            text: AppTranslations.t("pos.search", page.rev)
                            color: AppColors.hint
                            font.pixelSize: 15
                            elide: Text.ElideRight
                        }
                    }
                    CircleBtn {
                        id: trailing
                        objectName: page.c.query.length > 0 ? "posSearchClear" : "posSearchScan"
                        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
                        size: 36
                        mirrorIcon: false
                        icon: page.c.query.length > 0 ? KitGlyphs.close : PosGlyphs.barcode
                        tooltip: page.c.query.length > 0 ? AppTranslations.t("common.clear", page.rev)
                                                         : AppTranslations.t("parts.scan", page.rev)
                        action: function () {
                            if (page.c.query.length > 0)
                                page.c.searchText = ""
                            else
                                page.c.scan()
                        }
                    }
                }

                ListView {
                    id: pills
                    objectName: "posPills"
                    anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8 }
                    // Room for a pill's focus ring above, below and at both ends.
                    height: 36 + 8
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    header: Item { width: 4; height: 1 }
                    footer: Item { width: 4; height: 1 }
                    // Each pill with its label, state and tap: the pills read only their row.
                    model: ["_free", "_all"].concat(page.c.deviceCount > 0 ? ["_devices"] : []).concat(page.c.categories).map(v => ({
                        value: v,
                        label: () => v === "_free" ? AppTranslations.t("pos.free_item", page.rev)
                                   : v === "_all" ? Bidi.join([AppTranslations.t("pos.all", page.rev), Fmt.number(page.c.partCount + page.c.deviceCount)])
                                   : v === "_devices" ? Bidi.join([AppTranslations.t("prod.tab_devices", page.rev), Fmt.number(page.c.deviceCount)])
                                   : v,
                        selected: () => v === "_all" ? page.c.category === "" && page.c.tab === ""
                                      : v === "_devices" ? page.c.tab === "d"
                                      : v !== "_free" && page.c.category === v,
                        pick: () => {
                            if (v === "_free") {
                                page.c.freeItem()
                            } else if (v === "_all") {
                                page.c.category = ""
                                page.c.tab = ""
                            } else if (v === "_devices") {
                                page.c.category = ""
                                page.c.tab = page.c.tab === "d" ? "" : "d"
                            } else {
                                page.c.tab = ""
                                page.c.category = page.c.category === v ? "" : v
                            }
                        }
                    }))
                    delegate: PosPill {
                        required property var modelData
                        required property int index
                        readonly property string value: modelData.value
                        objectName: value === "_free" ? "pillFree" : value === "_all" ? "pillAll"
                                  : value === "_devices" ? "pillDevices" : "pillCategory"
                        accent: value === "_free"
                        icon: value === "_free" ? PosGlyphs.plus : value === "_devices" ? PosGlyphs.device : ""
                        y: 4
                        label: modelData.label()
                        selected: modelData.selected()
                        tap: modelData.pick
                        // A pill reached by the keyboard comes into view.
                        onKeyed: if (ListView.view) ListView.view.positionViewAtIndex(index, ListView.Contain)
                    }
                    // The wheel moves the row towards its reading end.
                    WheelHandler {
                        acceptedDevices: PointerDevice.Mouse
                        onWheel: event => {
                            const step = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                            const rtl = pills.effectiveLayoutDirection === Qt.RightToLeft
                            const max = pills.originX + Math.max(0, pills.contentWidth - pills.width)
                            pills.contentX = Math.max(pills.originX, Math.min(max, pills.contentX + (rtl ? step : -step)))
                        }
                    }
                    RowFades {
                        parent: pills
                        flick: pills
                    }
                }

                Item {
                    id: content
                    anchors { left: parent.left; right: parent.right; top: pills.bottom; topMargin: 14; bottom: hint.top }

                    EmptyView {
                        objectName: "posEmpty"
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                        visible: page.c.shownModel.size === 0
                        icon: PosGlyphs.package
                        title: page.c.partCount + page.c.deviceCount > 0 ? AppTranslations.t("common.no_results", page.rev)
                                                                          : AppTranslations.t("pos.no_products", page.rev)
                    }

                    GridView {
                        id: grid
                        objectName: "posGrid"
                        readonly property real avail: content.width
                        readonly property int columns: page.c.columnsFor(avail)
                        readonly property real tile: page.c.tileWidthFor(avail)
                        // 10 px wider than the room, past its right edge in both directions: a
                        // tile leaves its cell's last 10 px free on the right, also when the grid
                        // fills from the right.
                        x: 0
                        width: avail + 10
                        height: parent.height
                        visible: page.c.shownModel.size > 0
                        clip: true
                        cellWidth: (avail + 10) / columns
                        cellHeight: 278
                        cacheBuffer: 0
                        model: page.c.shownModel
                        boundsBehavior: Flickable.DragOverBounds
                        boundsMovement: Flickable.FollowBoundsBehavior
                        // Escape, or Up from the top row, goes back to the search.
                        Keys.priority: Keys.AfterItem
                        Keys.onUpPressed: page.focusSearch()
                        Keys.onEscapePressed: page.focusSearch()
                        // The grid's model is the controller's shown list. Cards are reused: a
                        // card scrolled out, or left without a row by a search, takes the next
                        // row shown, of either kind.
                        reuseItems: true
                        delegate: PosCard {}
                        // Most rows changed at once: back to the first row, as after a reset.
                        Connections {
                            target: page.c.shownModel
                            function onReplaced() {
                                if (!grid.atYBeginning)
                                    grid.positionViewAtBeginning()
                            }
                        }
                    }
                    PullRefresh {
                        flick: grid
                        action: function () { return page.c.refresh() }
                    }
                }

                Item {
                    id: hint
                    readonly property bool shown: page.c.shownModel.size === 0 && page.c.query.length > 0
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: shown ? hintText.implicitHeight + 8 : 0
                    visible: shown
                    KitText {
                        id: hintText
                        objectName: "posEnterHint"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: AppTranslations.t("pos.enter_hint", page.rev)
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        PosCartPanel {
            visible: page.wideLayout
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 360
            controller: page.c
        }
    }
}
