import QtQuick
import Morvelta

// A 2 px progress bar without a known end: a brand-green segment sweeping across.
Rectangle {
    id: bar
    implicitHeight: 2
    height: 2
    radius: 1
    clip: true
    color: AppColors.alpha(AppColors.brand, 0.15)
    // The segment sweeps only while the bar is seen (OnScreen).
    readonly property bool running: OnScreen.seen
    Rectangle {
        id: segment
        width: bar.width * 0.35
        height: bar.height
        radius: 1
        color: AppColors.brand
        NumberAnimation on x {
            from: -segment.width
            to: bar.width
            duration: 1100
            loops: Animation.Infinite
            running: bar.running
        }
    }
}
