import QtQuick
import Morvelta

// The wide frame's sidebar: every section the user may see, the support card and the
// version, with a hairline on its end side.
Item {
    id: sidebar
    objectName: "sidebar"
    property ShellController controller
    readonly property var items: Shell.navItems(SessionService.revision)

    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    ListView {
        id: list
        objectName: "sidebarList"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: support.top }
        anchors.margins: 14
        anchors.bottomMargin: 14
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        // Each item with its state and its way there: the items read only their row.
        model: sidebar.items.map(it => Object.assign({
            active: () => sidebar.controller !== null && sidebar.controller.section === it.path,
            go: () => { if (sidebar.controller) sidebar.controller.go(it.path) } }, it))
        delegate: ShellSideItem {
            required property var modelData
            width: ListView.view ? ListView.view.width : 0
            path: modelData.path
            icon: modelData.icon
            label: AppTranslations.t(modelData.label, AppTranslations.revision)
            active: modelData.active()
            tap: modelData.go
        }
    }

    ShellSupportCard {
        id: support
        anchors { left: parent.left; right: parent.right; bottom: version.top; margins: 14 }
    }

    KitText {
        id: version
        objectName: "sidebarVersion"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 12 }
        text: "v" + Shell.version
        color: Qt.rgba(1, 1, 1, 0.35)
        font.pixelSize: 11
    }
}
