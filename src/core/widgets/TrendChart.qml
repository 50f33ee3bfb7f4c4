import QtQuick
import Morvelta

// A smoothed line chart of one or two series (the first with a filled area) that rises in
// over 1100 ms; pointing at it selects the nearest point and shows a tooltip with its
// label and amounts. Points are maps {label, value, value2 (optional)}. Left to right in
// every language.
Item {
    id: chart
    property var points: []
    property color colorA: AppColors.success
    property color colorB: AppColors.brand
    property string labelA
    property string labelB
    property string currency
    property int selected: -1
    property real reveal: 0

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    implicitHeight: 220
    implicitWidth: 320

    Component.onCompleted: revealAnim.restart()
    onPointsChanged: {
        selected = -1
        revealAnim.restart()
    }
    NumberAnimation {
        id: revealAnim
        target: chart
        property: "reveal"
        from: 0
        to: 1
        duration: 1100
        easing.type: Easing.OutCubic
    }
    Timer {
        id: clearLater
        interval: 2000
        onTriggered: chart.selected = -1
    }

    IconGlyph {
        anchors.centerIn: parent
        visible: painter.count === 0
        icon: KitGlyphs.chart
        size: 44
        color: AppColors.hint
        mirror: false
    }

    TrendPainter {
        id: painter
        objectName: "trendPainter"
        anchors.fill: parent
        points: chart.points
        progress: chart.reveal
        selected: chart.selected
        colorA: chart.colorA
        colorB: chart.colorB
        gridColor: AppColors.line
        mutedColor: AppColors.muted
        fontFamily: AppTheme.fontFamily
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        function pick(x) {
            const i = painter.pick(x)
            if (i >= 0 && i !== chart.selected)
                chart.selected = i
        }
        onPositionChanged: mouse => pick(mouse.x)
        onEntered: pick(mouseX)
        onPressed: mouse => { clearLater.stop(); pick(mouse.x) }
        onReleased: clearLater.restart()
        onExited: if (!pressed) chart.selected = -1
    }

    Rectangle {
        id: tip
        objectName: "trendTooltip"
        readonly property var point: chart.selected >= 0 && chart.selected < chart.points.length ? chart.points[chart.selected] : null
        readonly property bool hasSecond: point !== null && point.value2 !== undefined && point.value2 !== null
        visible: point !== null
        x: visible ? painter.tooltipLeft(chart.selected) : 0
        y: 0
        width: 150
        height: tipColumn.implicitHeight + 16
        radius: 12
        color: AppColors.nightDeep
        KitShadow { preset: "float" }

        Column {
            id: tipColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 10; rightMargin: 10; topMargin: 8 }
            spacing: 3
            KitText {
                width: parent.width
                text: tip.point ? tip.point.label : ""
                color: AppColors.mint
                font.pixelSize: 11
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            TipLine {
                width: parent.width
                currency: chart.currency
                tone: chart.colorA
                name: chart.labelA
                amount: tip.point ? tip.point.value : 0
            }
            TipLine {
                width: parent.width
                currency: chart.currency
                visible: tip.hasSecond
                tone: chart.colorB
                name: chart.labelB
                amount: tip.hasSecond ? tip.point.value2 : 0
            }
        }
    }

    component TipLine: Row {
        property color tone
        property string name
        property real amount
        property string currency
        spacing: 6
        Rectangle {
            width: 8
            height: 8
            radius: 4
            color: parent.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            width: parent.width - 14 - 6 - amountText.implicitWidth
            text: parent.name
            color: AppColors.mint
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            id: amountText
            text: Fmt.money(parent.amount, parent.currency)
            color: "#FFFFFF"
            font.pixelSize: 12
            font.weight: Font.ExtraBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
