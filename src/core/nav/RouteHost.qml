import QtQuick
import Morvelta

// One route on a navigator: builds the page with its initial properties; a page that fails
// to build shows the red error panel (with the engine's error) instead. The host is what
// AppNav.close finds.
Item {
    id: host
    property int entryId: 0
    property string routePath
    property url pageUrl
    property var pageProps: ({})
    readonly property alias page: loader.item
    readonly property bool failed: loader.status === Loader.Error

    Loader {
        id: loader
        objectName: "routeLoader"
        anchors.fill: parent
    }

    // Made only for a page that failed.
    Loader {
        anchors.fill: parent
        active: host.failed
        sourceComponent: ErrorPanel { message: LoadErrors.lastLoadError(host.pageUrl) }
    }

    Component.onCompleted: {
        AppNav.attachPage(host.entryId, host)
        loader.setSource(host.pageUrl, host.pageProps)
    }
}
