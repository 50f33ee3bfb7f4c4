import QtQuick
import Morvelta

// Loads a screen part; when it fails to build, the red error panel takes its place and
// the rest of the window keeps working.
Item {
    id: guard
    property alias source: loader.source
    property alias sourceComponent: loader.sourceComponent
    property alias item: loader.item
    readonly property bool failed: loader.status === Loader.Error

    Loader {
        id: loader
        anchors.fill: parent
    }

    ErrorPanel {
        anchors.fill: parent
        visible: guard.failed
        message: guard.failed ? LoadErrors.lastLoadError(loader.source) : ""
    }
}
