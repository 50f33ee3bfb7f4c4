import QtQuick
import Morvelta

// The dark green backdrop of the signed-out screens (also behind the splash, the shell
// frames, the update and maintenance screens) with a faint lime glow at the top edge.
Item {
    id: aurora
    default property alias content: holder.data

    AuroraPainter {
        anchors.fill: parent
        dark: ThemeService.dark
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
