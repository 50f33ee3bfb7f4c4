import QtQuick
import Morvelta

// The repair detail while its first answer loads: shimmering blocks the shape of the cards.
Shimmer {
    id: skeleton
    objectName: "detailSkeleton"
    implicitHeight: column.height

    Column {
        id: column
        width: skeleton.width
        spacing: 14
        SkeletonBox { width: parent.width; height: 210; radius: 26 }
        SkeletonBox { width: parent.width; height: 90; radius: 22 }
        SkeletonBox { width: parent.width; height: 130; radius: 22 }
        SkeletonBox { width: parent.width; height: 130; radius: 22 }
        SkeletonBox { width: parent.width; height: 130; radius: 22 }
    }
}
