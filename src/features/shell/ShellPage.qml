import QtQuick
import Morvelta

// The page of "/app": the signed-in frame. At 992 px and wider the wide frame (header,
// sidebar, panel), below it the phone frame (top row, panel, bottom bar). There is one
// section navigator; it moves between the frames, so crossing 992 px keeps its pages.
Item {
    id: page
    objectName: "shellPage"
    readonly property ShellController controller: Shell.controller()
    readonly property bool wide: Breakpoints.isWide(width)
    readonly property bool acting: SessionService.isActing

    focus: true
    // Back from a full-window page, the keys return to the section page where they were.
    readonly property Item openFocus: navigator

    // F6 and Shift+F6 move the keys between the header, the sidebar and the page (the top
    // row, the page and the bottom bar on narrow windows).
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_F6)
            return
        const regions = page.wide ? [wideFrame.regions[0], wideFrame.regions[1], navigator]
                                  : [phoneFrame.regions[0], navigator, phoneFrame.regions[1]]
        event.accepted = KeyFocus.cycle(regions, !(event.modifiers & Qt.ShiftModifier))
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.deep
    }
    AuroraBackground {
        id: aurora
        anchors.fill: parent
    }

    ActingBar {
        id: actingBar
        visible: page.acting
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? implicitHeight : 0
    }

    Item {
        id: frames
        anchors { left: parent.left; right: parent.right; top: actingBar.bottom; bottom: parent.bottom }

        ShellWideFrame {
            id: wideFrame
            anchors.fill: parent
            visible: page.wide
            controller: page.controller
            backdrop: aurora
        }
        ShellPhoneFrame {
            id: phoneFrame
            anchors.fill: parent
            visible: !page.wide
            controller: page.controller
            backdrop: aurora
        }
    }

    // The one section navigator, in whichever frame is shown.
    SectionScope {
        id: scope
        objectName: "shellScope"
        parent: page.wide ? wideFrame.slot : phoneFrame.slot
        anchors.fill: parent

        ShellNavigator {
            id: navigator
            anchors.fill: parent
            animate: Motion.on
            initialPath: page.controller ? page.controller.section : "/dashboard"
        }
    }

    // The system back key: the section's pages, then the dashboard, then closing. Escape,
    // Alt+Left and the mouse's back button are the root screen's (they never quit).
    function back() {
        if (!Shell.back())
            Qt.quit()
    }
    Keys.onBackPressed: page.back()

    // The controller's ready hook, once the first frame is out.
    Connections {
        id: firstFrame
        target: page.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            if (page.controller)
                page.controller.ready()
        }
    }
}
