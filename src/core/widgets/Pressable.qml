import QtQuick
import Morvelta

// Makes its parent tappable: the parent shrinks to `pressScale` while pressed (160 ms) and
// `tap` / `longTap` run. Without either action nothing reacts and nothing shrinks. Place it
// as a child of the part it serves.
MouseArea {
    id: press
    property var tap: null
    property var longTap: null
    property real pressScale: 0.97
    // A selection click before the tap; the desktop has none to give.
    property bool haptic: false
    property Item target: parent
    readonly property bool tappable: typeof tap === "function" || typeof longTap === "function"
    readonly property bool down: tappable && pressed

    anchors.fill: parent
    enabled: tappable
    cursorShape: tappable ? Qt.PointingHandCursor : Qt.ArrowCursor

    onDownChanged: {
        if (!target)
            return
        shrink.stop()
        shrink.to = down ? pressScale : 1
        shrink.start()
    }
    onClicked: if (typeof tap === "function") tap()
    onPressAndHold: if (typeof longTap === "function") longTap()

    NumberAnimation {
        id: shrink
        target: press.target
        property: "scale"
        duration: 160
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1]
    }
}
