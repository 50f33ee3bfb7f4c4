import QtQuick
import Morvelta

// The layer where every bottom sheet and dialog opens, above the shell and its pages. The
// root screen places it over its navigator (under the toast overlay), filling the window.
// SheetHost asks it to show a request; the sheet completes the request when it closes.
Item {
    LoggingCategory { id: sheetLog; name: "morvelta.sheet"; defaultLogLevel: LoggingCategory.Warning }
    id: layer
    objectName: "sheetLayer"
    anchors.fill: parent
    z: 900

    property var frames: ({})
    readonly property bool showing: SheetHost.openCount > 0

    Component.onCompleted: SheetHost.attachLayer(layer)

    // The frames load with the first sheet or dialog, not before the first screen.
    property Component sheetFrame: null
    property Component dialogFrame: null
    function frameComponent(kind) {
        if (kind === "dialog")
            return dialogFrame || (dialogFrame = Qt.createComponent("DialogFrame.qml"))
        return sheetFrame || (sheetFrame = Qt.createComponent("SheetFrame.qml"))
    }

    Connections {
        target: SheetHost
        function onRequested(id, kind, source, args) { layer.open(id, kind, source, args) }
        function onClosing(id) {
            const frame = layer.frames[id]
            if (!frame)
                return
            delete layer.frames[id]
            const hadFocus = frame.holdsFocus()
            frame.leave()
            // The keys go back to the sheet below, else to what held them before (a page's
            // button; when it has been hidden meanwhile, the page around it takes them), else to
            // the screen under the layer.
            if (hadFocus) {
                const below = layer.frames[layer.topId()]
                const opener = frame.opener
                if (below)
                    below.forceActiveFocus()
                else if (opener && opener.Window.window === layer.Window.window)
                    opener.forceActiveFocus()
                else if (layer.parent)
                    layer.parent.forceActiveFocus()
            }
        }
    }

    // The request of the newest open sheet or dialog (0 when none).
    function topId() {
        let top = 0
        for (const id in frames)
            top = Math.max(top, Number(id))
        return top
    }
    // Dismisses the newest sheet or dialog; false when none is open.
    function dismissTop() {
        const top = topId()
        if (top === 0)
            return false
        SheetHost.dismiss(top)
        return true
    }

    function open(id, kind, source, args) {
        const component = Qt.createComponent(source)
        if (component.status !== Component.Ready) {
            console.warn(sheetLog, "cannot build", source, component.errorString())
            SheetHost.dismiss(id)
            return
        }
        let held = layer.Window.activeFocusItem
        for (let it = held; it; it = it.parent)
            if (it === layer)
                held = null
        const frame = layer.frameComponent(kind).createObject(layer, { requestId: id, opener: held })
        // The frame takes the keys (Escape); content that focuses a field takes them over.
        frame.forceActiveFocus()
        const content = component.createObject(frame.holder, args)
        if (!content) {
            console.warn(sheetLog, "cannot build", source, component.errorString())
            frame.destroy()
            SheetHost.dismiss(id)
            return
        }
        frame.content = content
        frames[id] = frame
        SheetHost.track(content, id)
        layer.awaitingKeys.push({ frame: frame, tries: 0 })
        layer.giveFirstKeys()
    }

    // Sheets and dialogs whose content left the keys with the frame: their first control takes
    // them once there is one (a sheet that loads shows its controls later), unless somebody
    // moved them meanwhile.
    property var awaitingKeys: []
    function giveFirstKeys() {
        layer.awaitingKeys = layer.awaitingKeys.filter(w => {
            const frame = w.frame
            if (!frame || !frame.content || layer.Window.activeFocusItem !== frame || ++w.tries > 125)
                return false
            const target = OpenKeys.target(frame.content)
            if (!target) // a main action keeps the keys on the frame; else its controls may come
                return typeof frame.content.accept !== "function"
            target.forceActiveFocus(Qt.OtherFocusReason)
            return false
        })
        if (layer.awaitingKeys.length > 0)
            keysTimer.start()
    }
    Timer { id: keysTimer; interval: 40; onTriggered: layer.giveFirstKeys() }
}
