import QtQuick
import Morvelta

// The pill at the top of every screen while the service cannot be reached, and briefly
// green when it can again. It never takes pointer events.
Item {
    id: banner
    objectName: "offlineBanner"
    anchors.fill: parent
    z: 900
    enabled: false

    property real topInset: 0
    visible: Shell.netRegistered()
    readonly property bool offline: !NetStatus.online
    readonly property bool shown: offline || NetStatus.justRestored

    // Built the first time it is needed: while online there is nothing to lay out.
    property bool built: shown
    onShownChanged: if (shown) built = true

    // No size of its own: a sized Loader would stretch the pill over the whole window.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        active: banner.built
        // The binding comes after loading, so the first showing slides in too.
        onLoaded: item.y = Qt.binding(() => banner.shown ? banner.topInset + 8 : -80)
        Component.onCompleted: setSource("OfflineBannerPill.qml", { banner: banner })
    }
}
