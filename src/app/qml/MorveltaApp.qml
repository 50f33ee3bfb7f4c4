import QtQuick
import Morvelta

// The root screen: the root navigator (driven by AppNav, starting at "/splash"), and above
// every page the sheet layer and the toasts.
Item {
    id: root
    objectName: "morveltaApp"
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true

    NavStack {
        id: rootStack
        objectName: "rootStack"
        anchors.fill: parent
        animate: Motion.on
        Component.onCompleted: AppNav.attachRoot(rootStack)
    }

    SheetLayer {}
    OfflineBanner {}
    ToastOverlay {}

    // A tap on empty space takes the keyboard focus away from the focused field.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }
}
