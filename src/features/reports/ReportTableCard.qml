import QtQuick
import QtQuick.Controls
import Morvelta

// One report table: its title with the row count, a filter field for more than eight rows,
// the sortable table (25 rows unless all are asked for, then the totals and after rows), the
// show-all button and the note. Only the cells in view are made. A mirrored table (right to
// left) gives its columns in reverse, so its first column stands at the right edge; the view
// starts scrolled to that edge.
AppCard {
    id: card
    objectName: "rpTable"
    property ReportTableModel table: null
    readonly property int rev: AppTranslations.revision
    readonly property real rowHeight: 36
    readonly property real maxBodyHeight: 26 * rowHeight

    radius: 22
    inset: 16
    implicitHeight: column.implicitHeight + 2 * inset

    Column {
        id: column
        width: parent.width
        spacing: 10

        Row {
            width: parent.width
            spacing: 8
            KitText {
                width: Math.min(implicitWidth, parent.width - pill.width - 8)
                anchors.verticalCenter: parent.verticalCenter
                text: card.table ? card.table.title : ""
                font.pixelSize: 15
                font.weight: Font.Black
                elide: Text.ElideRight
            }
            Rectangle {
                id: pill
                objectName: "rpTableCount"
                visible: card.table && card.table.count > 0
                width: visible ? countText.implicitWidth + 14 : 0
                height: 22
                radius: 11
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.alpha(AppColors.brand, 0.10)
                KitText {
                    id: countText
                    anchors.centerIn: parent
                    text: card.table ? Fmt.number(card.table.count) : ""
                    color: AppColors.brand
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
        }

        SearchField {
            objectName: "rpTableFilter"
            visible: card.table && card.table.hasFilter
            width: parent.width
            height: visible ? 40 : 0
            debounced: false
            hint: AppTranslations.t("rp.filter", card.rev)
            text: card.table ? card.table.query : ""
            onEdited: text => card.table.setQuery(text)
        }

        Item {
            id: grid
            visible: card.table && card.table.count > 0
            width: parent.width
            height: visible ? header.height + view.height : 0
            clip: true

            HorizontalHeaderView {
                id: header
                objectName: "rpTableHeader"
                syncView: view
                width: parent.width
                height: 34
                clip: true
                delegate: Rectangle {
                    id: head
                    objectName: "rpHead"
                    required property int column
                    required property var model
                    // The table itself, through the view the header follows.
                    readonly property ReportTableModel table: head.TableView.view && head.TableView.view.syncView
                                                              ? head.TableView.view.syncView.model : null
                    readonly property string label: head.model.display || ""
                    readonly property bool numeric: table ? table.numericColumns[column] === true : false
                    readonly property bool sortable: table ? table.sortableColumns[column] === true : false
                    readonly property bool sorted: table !== null && table.sortColumn === column
                    implicitHeight: 34
                    color: AppColors.surfaceAlt
                    KitText {
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
                        LayoutMirroring.enabled: head.numeric ? false : AppTranslations.rtl
                        objectName: "rpHeadText"
                        text: head.label + (head.sorted ? (head.table.ascending ? " ▲" : " ▼") : "")
                        color: AppColors.muted
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: head.numeric ? Text.AlignRight : Text.AlignLeft
                    }
                    Pressable {
                        target: null
                        tap: head.sortable ? function () { head.table.sortBy(head.column) } : null
                    }
                }
            }

            TableView {
                id: view
                objectName: "rpTableView"
                y: header.height
                width: parent.width
                height: Math.min(rows * card.rowHeight, card.maxBodyHeight)
                model: card.table
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height || contentWidth > width
                reuseItems: true
                rowHeightProvider: function () { return card.rowHeight }
                columnWidthProvider: function (c) {
                    if (!card.table)
                        return 0
                    var sum = card.table.columnsWidth()
                    var w = card.table.columnWidth(c)
                    return sum < width ? w * width / sum : w
                }
                onWidthChanged: forceLayout()
                // The first column in view: the right edge when mirrored, else the left one.
                function toStart() {
                    if (columns > 0 && card.table)
                        positionViewAtColumn(card.table.mirrored ? columns - 1 : 0,
                                             card.table.mirrored ? TableView.AlignRight : TableView.AlignLeft)
                }
                Component.onCompleted: Qt.callLater(toStart)
                Connections {
                    target: card.table
                    function onMirroredChanged() { Qt.callLater(view.toStart) }
                }
                ScrollBar.vertical: ScrollBar { policy: view.contentHeight > view.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
                ScrollBar.horizontal: ScrollBar { policy: view.contentWidth > view.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

                delegate: Rectangle {
                    objectName: "rpCell"
                    required property int row
                    required property int column
                    required property string cellText
                    required property bool negative
                    required property int foot
                    required property bool numeric
                    color: foot === 1 ? "#EAF2EE" : foot === 2 ? "#F5F6F1" : "transparent"
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 1
                        color: AppColors.line
                    }
                    KitText {
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
                        LayoutMirroring.enabled: parent.numeric ? false : AppTranslations.rtl
                        text: parent.cellText
                        color: parent.negative ? "#C2413A" : parent.foot > 0 ? "#0B332F" : AppColors.ink
                        font.pixelSize: 13
                        font.weight: parent.foot > 0 ? Font.Black : Font.Medium
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: parent.numeric ? Text.AlignRight : Text.AlignLeft
                    }
                }
            }
        }

        KitText {
            objectName: "rpTableEmpty"
            visible: !card.table || card.table.count === 0
            text: AppTranslations.t("rp.no_data", card.rev)
            color: AppColors.muted
        }

        AppButton {
            objectName: "rpShowAll"
            visible: card.table && card.table.hasMore
            kind: "ghost"
            compact: true
            label: card.table && card.table.showAll ? AppTranslations.t("rp.show_less", card.rev)
                                                   : AppTranslations.tp("rp.show_all", ["n", Fmt.number(card.table ? card.table.passing : 0)], card.rev)
            action: function () { card.table.toggleShowAll() }
        }

        KitText {
            visible: card.table && card.table.note !== ""
            width: parent.width
            text: card.table ? card.table.note : ""
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
