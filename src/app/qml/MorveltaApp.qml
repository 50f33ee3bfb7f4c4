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
    focus: true

    // The desktop's back: the top sheet or dialog is dismissed, else the topmost page goes
    // back (Escape, Alt+Left, Alt+Right in right-to-left languages, the mouse's back button).
    function goBack() {
        if (!sheets.dismissTop())
            AppNav.requestBack()
    }
    Keys.onPressed: event => {
        const alt = event.modifiers & Qt.AltModifier
        const backArrow = AppTranslations.rtl ? Qt.Key_Right : Qt.Key_Left
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || (alt && event.key === backArrow)) {
            event.accepted = true
            root.goBack()
        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            // Tab that no item took: on to the next stop of the chain (the tree's order is the
            // reading order, mirrored layouts included).
            event.accepted = true
            const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
            const from = root.Window.activeFocusItem ? root.Window.activeFocusItem : root
            const next = from.nextItemInFocusChain(forward)
            if (next)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }
    }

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

        SheetLayer { id: sheets }
        OfflineBanner {}
        ToastOverlay {}
    }

    Loader {
        anchors.fill: parent
        active: root.startFailed
        sourceComponent: ErrorPanel { message: AppErrors.startupFailure }
    }

    // A tap on empty space takes the keyboard focus away from the focused field and gives it
    // to the page (its scan field, when it has one), where F-keys and scans still arrive; a
    // sheet keeps it (its frame takes Escape).
    TapHandler {
        onTapped: if (!sheets.showing) KeyFocus.giveBack(rootStack.currentItem ? rootStack.currentItem.page : null)
    }
    // The focused item stays in view; Tab passes over what cannot be seen.
    FocusGuide { root: root }
    // The mouse's back button anywhere, above every page and sheet; other buttons pass.
    MouseArea {
        objectName: "mouseBack"
        anchors.fill: parent
        z: 10000
        acceptedButtons: AppNav.backButton
        onClicked: root.goBack()
    }
}
