import QtQuick
import Morvelta

// A turning circular arc.
ArcItem {
    id: spinner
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
        running: spinner.visible
    }
}
