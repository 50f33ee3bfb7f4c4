import QtQuick
import Morvelta

// The first load's placeholder: six boxes (six, three or two to a row) under one sheen,
// then four list rows.
Column {
    id: sk
    objectName: "dashSkeleton"
    readonly property int perRow: Dashboard.skeletonPerRow(width)
    readonly property real boxWidth: (width - (perRow - 1) * 12) / perRow
    spacing: 18

    Shimmer {
        width: sk.width
        height: boxes.height
        Flow {
            id: boxes
            width: sk.width
            spacing: 12
            Repeater {
                // Each box carries the width its row gives it.
                model: Array.from({ length: 6 }, () => ({ width: () => sk.boxWidth }))
                SkeletonBox {
                    required property var modelData
                    width: modelData.width()
                    height: 82
                    radius: 22
                }
            }
        }
    }
    SkeletonList {
        width: sk.width
        count: 4
        rowHeight: 76
    }
}
