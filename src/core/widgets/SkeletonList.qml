import QtQuick
import Morvelta

// The loading placeholder of a list: `count` bordered rows of at least `rowHeight` under
// one shared sheen that sweeps left to right every 1.3 s.
SkeletonPainter {
    id: skeleton
    objectName: "skeletonList"
    implicitWidth: 320
    implicitHeight: contentHeight()
    height: count > 0 ? count * rowHeight + (count - 1) * 10 : 0
    surface: AppColors.surface
    line: AppColors.line
    block: AppColors.surfaceAlt
    sheen: ThemeService.dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.6)
    mirrored: LayoutMirroring.enabled
    // The sheen sweeps only while the rows are seen (OnScreen).
    readonly property bool running: OnScreen.seen

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 1300
        loops: Animation.Infinite
        running: skeleton.running
    }
}
