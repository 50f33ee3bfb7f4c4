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

    // The keys go to the page: the item it names as `openFocus`, else its first field, else
    // the page itself, so that Tab starts in it. An open sheet keeps them.
    function takeFocus() {
        const target = KeyFocus.home(loader.item)
        if (target && SheetHost.openCount === 0)
            target.forceActiveFocus()
    }
    // Again, unless the keys are somewhere in the page already: a tap that opened the page
    // or the end of its transition may have moved them.
    function keepFocus() {
        const p = loader.item
        if (!p || !host.visible || SheetHost.openCount > 0)
            return
        for (let it = host.Window.activeFocusItem; it; it = it.parent) {
            if (it === p)
                return
        }
        const target = KeyFocus.home(p)
        if (target)
            target.forceActiveFocus()
    }

    Loader {
        id: loader
        objectName: "routeLoader"
        anchors.fill: parent
    }

    // Made only for a page that failed.
    Loader {
        anchors.fill: parent
        active: host.failed
        sourceComponent: ErrorPanel {}
        onLoaded: (item as ErrorPanel).message = LoadErrors.lastLoadError(host.pageUrl)
    }

    Component.onCompleted: {
        AppNav.attachPage(host.entryId, host)
        loader.setSource(host.pageUrl, host.pageProps)
    }
}
