import QtQuick
import Morvelta

// Pull to refresh on a Flickable: pulling its content down past the top edge by more than
// 70 px and letting go runs `action`; a brand-green arc spins 40 px from the top until
// the thenable the action returns settles (or briefly, when it returns nothing). It fills
// its parent, which should be the area the Flickable covers.
Item {
    id: pull
    property Flickable flick
    property var action: null
    property bool refreshing: false
    readonly property real distance: flick ? Math.max(0, flick.originY - flick.contentY) : 0
    readonly property real threshold: 70

    anchors.fill: parent
    visible: action !== null

    function _run() {
        if (refreshing || typeof action !== "function")
            return
        refreshing = true
        const result = action()
        if (result && typeof result.then === "function")
            result.then(function () { pull.refreshing = false })
        else
            settle.restart()
    }

    Timer { id: settle; interval: 700; onTriggered: pull.refreshing = false }

    Connections {
        target: pull.flick
        function onDraggingChanged() {
            if (!pull.flick.dragging && pull.distance > pull.threshold)
                pull._run()
        }
    }

    Rectangle {
        objectName: "pullIndicator"
        width: 36
        height: 36
        radius: 18
        anchors.horizontalCenter: parent.horizontalCenter
        y: pull.refreshing ? 40 : Math.min(pull.distance, pull.threshold) * 40 / pull.threshold - 20
        visible: pull.refreshing || pull.distance > 4
        opacity: pull.refreshing ? 1 : Math.min(1, pull.distance / pull.threshold)
        color: AppColors.surface
        KitShadow {}
        BusySpinner {
            anchors.centerIn: parent
            width: 20
            height: 20
            stroke: 2.5
            span: pull.refreshing ? 0.72 : Math.min(0.9, pull.distance / pull.threshold * 0.9)
            active: pull.refreshing
        }
    }
}
