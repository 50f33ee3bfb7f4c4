import QtQuick
import Morvelta

// The first load's placeholder: four blocks side by side, then two tall ones, shimmering.
Shimmer {
    id: ph
    objectName: "rpPlaceholder"
    implicitHeight: column.implicitHeight
    Column {
        id: column
        width: ph.width
        spacing: 14
        Row {
            spacing: 10
            Repeater {
                model: 4
                SkeletonBox { width: 160; height: 92; radius: 18 }
            }
        }
        SkeletonBox { width: column.width; height: 240; radius: 22 }
        SkeletonBox { width: column.width; height: 320; radius: 22 }
    }
}
