import QtQuick
import Morvelta

// A ring of shares with its legend: side by side from 380 px of width, the ring above the
// legend below that. Slices are maps {label, value, color}; `format` writes the values.
Item {
    id: donut
    property var slices: []
    property real size: 170
    property var format: function (v) { return Fmt.number(v) }
    property real progress
    readonly property bool sideBySide: width >= 380
    // The widest the legend may be.
    readonly property real legendRoom: sideBySide ? width - size - 20 : width

    // A chart reads left to right in every language: the ring, then its legend.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    implicitWidth: 380
    implicitHeight: sideBySide ? Math.max(size, legend.implicitHeight) : size + 12 + legend.implicitHeight

    NumberAnimation on progress { from: 0; to: 1; duration: 1100; easing.type: Easing.OutCubic }

    DonutPainter {
        id: ring
        objectName: "donutPainter"
        width: donut.size
        height: donut.size
        x: donut.sideBySide ? 0 : (donut.width - width) / 2
        y: donut.sideBySide ? (donut.height - height) / 2 : 0
        slices: donut.slices
        progress: donut.progress
        trackColor: AppColors.surfaceAlt
    }

    Column {
        id: legend
        x: donut.sideBySide ? ring.width + 20 : (donut.width - width) / 2
        y: donut.sideBySide ? (donut.height - height) / 2 : ring.height + 12
        width: donut.sideBySide ? donut.legendRoom : Math.min(donut.legendRoom, implicitWidth)

        Repeater {
            // What each legend row shows, worked out here: the rows read only their slice.
            model: donut.slices.map(s => ({ color: s.color, label: s.label, value: donut.format(s.value),
                                            room: donut.legendRoom }))
            delegate: Row {
                required property var modelData
                spacing: 8
                topPadding: 5
                bottomPadding: 5
                Rectangle {
                    width: 10
                    height: 10
                    radius: 3
                    color: parent.modelData.color
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    width: Math.min(implicitWidth, parent.modelData.room - 18 - 8 - valueText.implicitWidth - 8)
                    text: parent.modelData.label
                    color: AppColors.muted
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    id: valueText
                    text: parent.modelData.value
                    font.pixelSize: 12
                    font.weight: Font.ExtraBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
