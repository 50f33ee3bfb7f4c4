import QtQuick
import Morvelta

// The frosted panel that holds the wide sign-in layout: a diagonal dark green gradient
// with a faint white border, its child inside `margin`.
Item {
    id: glass
    default property alias content: holder.data
    property real radius: 30
    property real margin: 0

    implicitWidth: holder.childrenRect.width + 2 * margin
    implicitHeight: holder.childrenRect.height + 2 * margin

    GlassPainter {
        anchors.fill: parent
        radius: glass.radius
        dark: ThemeService.dark
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: glass.margin
    }
}
