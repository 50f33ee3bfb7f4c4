import QtQuick
import Morvelta

// Labelled horizontal bars: each fills its track by its share of the largest value,
// growing in one after another; later bars shift from `color` towards lime. Rows are maps
// {label, value}; no rows take no space.
Column {
    id: bars
    property var rows: []
    property color color: AppColors.brand
    property var format: function (v) { return Fmt.number(v) }
    readonly property var fractions: Kit.barFractions(rows)
    // What each bar shows, worked out here: the bars read only their row.
    readonly property var _bars: rows.map((r, i) => ({ label: r.label, value: format(r.value),
                                                        fraction: fractions[i] || 0,
                                                        color: Kit.barColor(color, i, rows.length) }))

    visible: rows.length > 0
    width: parent ? parent.width : 320
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: bars._bars
        delegate: Column {
            id: bar
            required property var modelData
            required property int index
            readonly property real fraction: modelData.fraction
            property real shown: 0
            width: parent ? parent.width : 0
            bottomPadding: 10
            spacing: 5

            Component.onCompleted: shown = fraction
            onFractionChanged: shown = fraction
            Behavior on shown {
                NumberAnimation { duration: Kit.barDuration(bar.index); easing.type: Easing.OutCubic }
            }

            Row {
                width: parent.width
                KitText {
                    width: parent.width - valueText.implicitWidth
                    text: bar.modelData.label
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    id: valueText
                    text: bar.modelData.value
                    font.pixelSize: 12
                    font.weight: Font.ExtraBold
                }
            }
            Rectangle {
                objectName: "barTrack_" + bar.index
                width: parent.width
                height: 9
                radius: 4.5
                color: AppColors.surfaceAlt
                Rectangle {
                    objectName: "barFill_" + bar.index
                    height: parent.height
                    radius: parent.radius
                    width: parent.width * bar.shown
                    visible: width > 0.5
                    color: bar.modelData.color
                }
            }
        }
    }
}
