import QtQuick
import Morvelta

// The shown section: the note on other currencies, the key-figure tiles, the chart cards,
// the table cards and the notes panel. Tiles, charts and tables enter one after another.
Column {
    id: section
    objectName: "rpSection"
    property ReportsController controller
    readonly property int rev: AppTranslations.revision
    readonly property int tilesPerRow: Reports.tilesPerRow(width)
    readonly property real tileWidth: Reports.itemWidth(width, tilesPerRow, 10)
    readonly property int chartsPerRow: Reports.chartsPerRow(width)
    readonly property real chartWidth: Reports.itemWidth(width, chartsPerRow, 12)
    readonly property var kpis: controller ? controller.kpis : []
    readonly property var charts: controller ? controller.charts : []
    readonly property var tables: controller ? controller.tables : []
    readonly property var notes: controller ? controller.notes : []
    property bool notesOpen: false

    spacing: 0

    Rectangle {
        objectName: "rpOtherCurrencies"
        visible: section.controller && section.controller.otherNote !== ""
        width: parent.width
        height: visible ? otherText.implicitHeight + 24 : 0
        radius: 16
        color: AppColors.alpha(AppColors.warning, 0.10)
        border.width: 1
        border.color: AppColors.alpha(AppColors.warning, 0.35)
        IconGlyph {
            id: otherIcon
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            icon: KitGlyphs.info
            size: 18
            color: AppColors.warning
        }
        KitText {
            id: otherText
            anchors { left: otherIcon.right; leftMargin: 10; right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            text: section.controller ? section.controller.otherNote : ""
            wrapMode: Text.Wrap
            font.pixelSize: 13
        }
    }
    Item { width: 1; height: 14; visible: section.controller && section.controller.otherNote !== "" }

    Flow {
        objectName: "rpKpis"
        width: parent.width
        spacing: 10
        Repeater {
            model: section.kpis
            ReportKpiTile {
                id: kpiTile
                required property rpKpi modelData
                required property int index
                width: parent ? Reports.itemWidth(parent.width, Reports.tilesPerRow(parent.width), 10) : 0
                kpi: kpiTile.modelData
                Enter { index: kpiTile.index }
            }
        }
    }

    Item { width: 1; height: 14; visible: section.charts.length > 0 }

    Flow {
        objectName: "rpCharts"
        width: parent.width
        spacing: 12
        visible: section.charts.length > 0
        Repeater {
            // Each card reads only its row, which carries its currency and entrance.
            model: section.charts
            ReportChartCard {
                id: chartCard
                required property rpChart modelData
                width: parent ? Reports.itemWidth(parent.width, Reports.chartsPerRow(parent.width), 12) : 0
                chart: chartCard.modelData
                currency: chartCard.modelData.currency
                Enter { index: chartCard.modelData.enterAt }
            }
        }
    }

    Repeater {
        model: section.tables
        Column {
            id: tableBlock
            required property ReportTableModel modelData
            width: parent ? parent.width : 0
            Item { width: 1; height: 14 }
            ReportTableCard {
                width: parent.width
                table: tableBlock.modelData
                Enter { index: tableBlock.modelData.enterAt }
            }
        }
    }

    Item { width: 1; height: 14; visible: section.notes.length > 0 }

    AppCard {
        objectName: "rpNotes"
        visible: section.notes.length > 0
        width: parent.width
        inset: 16
        implicitHeight: notesColumn.implicitHeight + 2 * inset
        tap: function () { section.notesOpen = !section.notesOpen }
        Column {
            id: notesColumn
            width: parent.width
            spacing: 10
            Row {
                width: parent.width
                spacing: 10
                IconGlyph { icon: KitGlyphs.info; size: 18; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    width: parent.width - 56
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t("rp.how", section.rev)
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: KitGlyphs.caret
                    size: 16
                    color: AppColors.muted
                    rotation: section.notesOpen ? 180 : 0
                }
            }
            Repeater {
                model: section.notesOpen ? section.notes : []
                KitText {
                    required property string modelData
                    objectName: "rpNote"
                    width: parent ? parent.width : 0
                    text: "•  " + modelData
                    color: AppColors.muted
                    font.pixelSize: 13
                    lineHeight: 1.45
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Item { width: 1; height: 20 }
}
