import QtQuick
import Morvelta

// The animated repair ticket of the brand panel: one 2600 ms cycle sweeps the scan line
// down and up while three dots circle the card. Still while animations are off.
Item {
    id: pulse
    property real size: 210
    width: 1.25 * size
    height: size

    PulsePainter {
        id: painter
        objectName: "pulsePainter"
        // Room around the box for the card's shadow and the orbiting dots.
        margin: 60
        anchors.fill: parent
        anchors.margins: -margin
        dark: ThemeService.dark
        NumberAnimation on t {
            id: cycle
            from: 0
            to: 1
            duration: 2600
            loops: Animation.Infinite
            running: Motion.on && pulse.OnScreen.seen
        }
    }
}
