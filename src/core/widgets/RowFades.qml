import QtQuick
import Morvelta

// Fades over the ends of a sideways-scrolling row, each shown while the row goes on past
// that end. Give it the row as `flick` and place it over it (parent: the row).
Item {
    id: fades
    property Flickable flick
    property color color: AppColors.canvas
    property real size: 32

    anchors.fill: parent
    z: 2
    // The fades sit at the row's left and right edges, whatever the reading direction.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Rectangle {
        objectName: "rowFadeLeft"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: fades.size
        visible: fades.flick !== null && fades.flick.contentWidth > fades.flick.width + 1 && !fades.flick.atXBeginning
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: fades.color }
            GradientStop { position: 1; color: Qt.rgba(fades.color.r, fades.color.g, fades.color.b, 0) }
        }
    }
    Rectangle {
        objectName: "rowFadeRight"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: fades.size
        visible: fades.flick !== null && fades.flick.contentWidth > fades.flick.width + 1 && !fades.flick.atXEnd
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(fades.color.r, fades.color.g, fades.color.b, 0) }
            GradientStop { position: 1; color: fades.color }
        }
    }
}
