import QtQuick
import Morvelta

// Makes its parent tappable: the parent shrinks to `pressScale` while pressed (160 ms) and
// `tap` / `longTap` run. Without either action nothing reacts and nothing shrinks. Place it
// as a child of the part it serves. A tappable part is a stop of the Tab chain: Enter,
// Return or Space run `tap`, and a ring marks it while it has the keyboard focus.
MouseArea {
    id: press
    property var tap: null
    property var longTap: null
    property real pressScale: 0.97
    // A selection click before the tap; the desktop has none to give.
    property bool haptic: false
    property Item target: parent
    // Corner radius of the focus ring (the parent's own radius when it has one).
    property real focusRadius: _host && _host.radius !== undefined ? _host.radius : 12
    readonly property var _host: parent // whatever item it is
    // The ring's colour where it shows against what lies behind; another one where it does not.
    property color focusColor: AppColors.brand
    readonly property bool tappable: typeof tap === "function" || typeof longTap === "function"
    readonly property bool down: tappable && pressed

    anchors.fill: parent
    enabled: tappable
    cursorShape: tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
    // Kept while it holds the keys (a button turning busy): Qt refuses to drop it then.
    activeFocusOnTab: activeFocus || (tappable && typeof tap === "function")

    onDownChanged: {
        if (!target)
            return
        shrink.stop()
        shrink.to = down ? pressScale : 1
        shrink.start()
    }
    onClicked: if (typeof tap === "function") tap()
    onPressAndHold: if (typeof longTap === "function") longTap()

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        event.accepted = true
        if (typeof tap === "function")
            tap()
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: press.focusRadius + 3
        color: "transparent"
        border.width: 2
        border.color: press.activeFocus && press.parent ? FocusRing.colorAround(press.parent, press.focusColor) : press.focusColor
        visible: press.activeFocus
    }

    NumberAnimation {
        id: shrink
        target: press.target
        property: "scale"
        duration: 160
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1]
    }
}
