import QtQuick
import Morvelta

// One chart as mapped by the controller: a donut, a trend of one or two series, a bar list,
// or "No data in this period".
AppCard {
    id: card
    objectName: "rpChart_" + (chart.key || "")
    property var chart: ({})
    property string currency
    inset: 16
    implicitHeight: column.implicitHeight + 2 * inset

    Column {
        id: column
        width: parent.width
        spacing: 12
        KitText {
            width: parent.width
            text: card.chart.title || ""
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Loader {
            width: parent.width
            sourceComponent: card.chart.kind === "donut" ? donut : card.chart.kind === "trend" ? trend
                           : card.chart.kind === "bars" ? bars : empty
        }
    }

    Component {
        id: donut
        DonutChart {
            width: column.width
            size: 170
            slices: card.chart.slices
        }
    }
    Component {
        id: trend
        TrendChart {
            width: column.width
            height: 220
            points: card.chart.points
            colorA: "#1F9D6B"
            colorB: "#124E4A"
            labelA: card.chart.labelA || ""
            labelB: card.chart.labelB || ""
            currency: card.currency
        }
    }
    Component {
        id: bars
        BarList {
            width: column.width
            rows: card.chart.rows
            color: "#124E4A"
        }
    }
    Component {
        id: empty
        Item {
            objectName: "rpChartEmpty"
            width: column.width
            height: 120
            KitText {
                anchors.centerIn: parent
                text: AppTranslations.t("rp.no_data", AppTranslations.revision)
                color: AppColors.muted
            }
        }
    }
}
