import QtQuick
import Morvelta

// The root screen: the root navigator (driven by AppNav, starting at "/splash"), and above
// every page the sheet layer and the toasts. When a start-up step failed, none of it starts:
// the error panel shows the reason instead.
Item {
    id: root
    objectName: "morveltaApp"
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true
    readonly property bool startFailed: AppErrors.startupFailure.length > 0

    Item {
        anchors.fill: parent
        visible: !root.startFailed

        NavStack {
            id: rootStack
            objectName: "rootStack"
            anchors.fill: parent
            animate: Motion.on
            Component.onCompleted: if (!root.startFailed) AppNav.attachRoot(rootStack)
        }

        SheetLayer {}
        OfflineBanner {}
        ToastOverlay {}
    }

    ErrorPanel {
        anchors.fill: parent
        visible: root.startFailed
        message: AppErrors.startupFailure
    }

    // A tap on empty space takes the keyboard focus away from the focused field.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }
}
