import QtQuick
import Morvelta

// A turning circular arc. It turns only while `active` and seen (OnScreen): out of view,
// under a sheet or in a hidden window it stands still and draws nothing new.
ArcItem {
    id: spinner
    // Whether the work it shows is going on.
    property bool active: true
    readonly property bool running: active && OnScreen.seen
    implicitWidth: 20
    implicitHeight: 20
    stroke: 2.4
    color: AppColors.brand
    span: 0.72
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.running
    }
}
