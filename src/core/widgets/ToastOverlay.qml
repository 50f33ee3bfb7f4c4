import QtQuick
import Morvelta

// The layer that shows the toasts, above every page, sheet and dialog. The root screen
// places it last, filling the window; only the card itself takes input.
Item {
    id: overlay
    objectName: "toastOverlay"
    anchors.fill: parent
    z: 1000

    Component.onCompleted: Toast.attachOverlay(overlay)

    Repeater {
        model: Toast.entry > 0 ? [Toast.entry] : []
        delegate: ToastView {
            entry: modelData
            message: Toast.message
            kind: Toast.kind
            leaving: Toast.leaving
            areaWidth: overlay.width
        }
    }
}
