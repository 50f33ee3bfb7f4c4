import QtQuick
import Morvelta

// The first load's placeholder: six boxes (six, three or two to a row) under one sheen,
// then four list rows.
Column {
    id: sk
    objectName: "dashSkeleton"
    readonly property int perRow: Dashboard.skeletonPerRow(width)
    spacing: 18

    Shimmer {
        width: sk.width
        height: boxes.height
        Flow {
            id: boxes
            width: sk.width
            spacing: 12
            Repeater {
                model: 6
                SkeletonBox {
                    width: (sk.width - (sk.perRow - 1) * 12) / sk.perRow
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
