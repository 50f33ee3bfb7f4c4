import QtQuick
import Morvelta

// A sheen that sweeps over its content left to right every 1.3 s (white at 60 %, at 7 % in
// the dark theme), over the content's box. Lists use SkeletonList, whose sheen falls only
// on the rows.
Item {
    id: shimmer
    default property alias content: holder.data
    property real phase
    // The sheen sweeps only while the shimmer is seen (OnScreen).
    readonly property bool running: OnScreen.seen
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    Item {
        anchors.fill: parent
        clip: true
        LayoutMirroring.enabled: false
        Rectangle {
            // The band runs from alignment 3.2t - 1.6 to 3.2t - 0.6 (-1 left edge, +1 right).
            x: (3.2 * shimmer.phase - 0.6) / 2 * shimmer.width
            width: shimmer.width / 2
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, ThemeService.dark ? 0.07 : 0.6) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 1300
        loops: Animation.Infinite
        running: shimmer.running
    }
}
