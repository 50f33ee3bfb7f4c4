import QtQuick
import Morvelta

// Who owes the shop (shell section "/debts"): the totals per currency, the search (at every
// keystroke), the two sort chips, one row per customer and the partial-list line.
PageScaffold {
    id: page
    objectName: "debtsPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("nav.debts", rev)
    showBack: false
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    DebtsController {
        id: c
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    ResultCursor {
        id: cursor
        view: debtRows
        onPicked: index => cursor.activate(index)
    }

    Item {
        width: page.bodyWidth
        height: c.hasReply ? body.height : (c.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            width: parent.width
            visible: c.showPlaceholder
            count: 6
            rowHeight: 72
        }
        ErrorView {
            objectName: "debtsError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Column {
            id: body
            visible: c.hasReply
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "debtsSummary"
                width: parent.width
                height: summary.implicitHeight + 36
                radius: 24
                color: AppColors.deep
                Column {
                    id: summary
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 6
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("debts.total_owed", page.rev)
                        color: Qt.rgba(1, 1, 1, 0.75)
                        font.pixelSize: 13
                    }
                    KitText {
                        objectName: "debtsTotals"
                        width: parent.width
                        text: "\u200E" + (c.totals) + "\u200E"
                        color: "#FFFFFF"
                        font.pixelSize: 28
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        objectName: "debtsSummaryLine"
                        width: parent.width
                        text: c.summary
                        color: AppColors.lime
                        font.pixelSize: 13
                    }
                }
            }

            SearchField {
                objectName: "debtsSearch"
                width: parent.width
                hint: AppTranslations.t("debts.search", page.rev)
                debounced: false
                results: cursor
                showClear: c.search.length > 0
                onEdited: t => c.setSearch(t)
                onCleared: { text = ""; c.clearSearch() }
            }

            PillTabs {
                objectName: "debtsSorts"
                width: parent.width
                values: ["amount", "oldest"]
                selected: c.sort
                labelOf: function (k) { return AppTranslations.t("debts.sort_" + k, page.rev) }
                onPicked: value => c.setSort(value)
            }

            EmptyView {
                objectName: "debtsEmpty"
                visible: c.rows.length === 0
                width: parent.width
                title: AppTranslations.t("debts.empty", page.rev)
            }

            ListView {
                id: debtRows
                objectName: "debtRows"
                visible: count > 0
                width: parent.width
                height: contentHeight
                interactive: false
                spacing: 12
                highlight: ResultRing { radius: 20 }
                highlightMoveDuration: 0
                // Each debt carries what its tile's taps do.
                model: c.rows.map(r => ({ row: r, open: () => c.open(r.client), remind: () => c.remind(r.whatsapp) }))
                delegate: DebtTile {
                    id: debtTile
                    required property var modelData
                    required property int index
                    width: parent ? parent.width : 0
                    row: modelData.row
                    tapAction: modelData.open
                    remindAction: modelData.remind
                    Enter { index: debtTile.index < 12 ? debtTile.index + 1 : 0; target: debtTile }
                }
            }

            KitText {
                objectName: "debtsPartial"
                visible: c.partial.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: c.partial
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
