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
        // The card's file loads with the first toast: the first screen shows none.
        delegate: Loader {
            required property int modelData
            Component.onCompleted: setSource("ToastView.qml", {
                entry: modelData,
                message: Qt.binding(() => Toast.message),
                kind: Qt.binding(() => Toast.kind),
                leaving: Qt.binding(() => Toast.leaving),
                areaWidth: Qt.binding(() => overlay.width)
            })
        }
    }
}
