import QtQuick
import Morvelta

// The frame of windows at least 992 px wide: the header across the top, the sidebar on the
// start side (16.67 % of the width within 236..290 px), the section panel in the rest.
Item {
    id: frame
    objectName: "wideFrame"
    property ShellController controller
    property Item backdrop: null
    readonly property alias slot: panel.slot
    readonly property real sidebarWidth: Shell.sidebarWidth(width)
    // The regions F6 moves between before the page: the header, then the sidebar.
    readonly property list<Item> regions: [header, sidebar]

    ShellWideHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        controller: frame.controller
    }

    ShellSidebar {
        id: sidebar
        anchors { left: parent.left; top: header.bottom; bottom: parent.bottom }
        width: frame.sidebarWidth
        controller: frame.controller
    }

    ShellPanel {
        id: panel
        objectName: "widePanel"
        anchors {
            left: sidebar.right; right: parent.right; top: header.bottom; bottom: parent.bottom
            leftMargin: 12; rightMargin: 14; topMargin: 12; bottomMargin: 14
        }
        radius: 26
        backdrop: frame.backdrop
    }
}
