import QtQuick
import Morvelta

// One chart as mapped by the controller: a donut, a trend of one or two series, a bar list,
// or "No data in this period".
AppCard {
    id: card
    objectName: "rpChart_" + chart.key
    property rpChart chart
    property string currency
    inset: 16
    implicitHeight: column.implicitHeight + 2 * inset

    Column {
        id: column
        width: parent.width
        spacing: 12
        KitText {
            width: parent.width
            text: card.chart.title
            font.pixelSize: 15
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Loader {
            id: chartView
            width: parent.width
            sourceComponent: card.chart.kind === "donut" ? donut : card.chart.kind === "trend" ? trend
                           : card.chart.kind === "bars" ? bars : empty
        }
    }

    // The loaded chart takes its data from the card.
    Binding { target: chartView.item; when: card.chart.kind === "donut"; property: "slices"; value: card.chart.slices }
    Binding { target: chartView.item; when: card.chart.kind === "trend"; property: "points"; value: card.chart.points }
    Binding { target: chartView.item; when: card.chart.kind === "trend"; property: "labelA"; value: card.chart.labelA }
    Binding { target: chartView.item; when: card.chart.kind === "trend"; property: "labelB"; value: card.chart.labelB }
    Binding { target: chartView.item; when: card.chart.kind === "trend"; property: "currency"; value: card.currency }
    Binding { target: chartView.item; when: card.chart.kind === "bars"; property: "rows"; value: card.chart.rows }

    Component {
        id: donut
        DonutChart {
            size: 170
        }
    }
    Component {
        id: trend
        TrendChart {
            height: 220
            colorA: "#1F9D6B"
            colorB: "#124E4A"
        }
    }
    Component {
        id: bars
        BarList {
            color: "#124E4A"
        }
    }
    Component {
        id: empty
        Item {
            objectName: "rpChartEmpty"
            height: 120
            KitText {
                anchors.centerIn: parent
                text: AppTranslations.t("rp.no_data", AppTranslations.revision)
                color: AppColors.muted
            }
        }
    }
}
