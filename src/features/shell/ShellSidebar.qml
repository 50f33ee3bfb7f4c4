import QtQuick
import Morvelta

// The wide frame's sidebar: every section the user may see and the support card, scrolling
// together when the window is short, and the version, with a hairline on its end side.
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
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: version.top }
        anchors.margins: 14
        anchors.bottomMargin: 8
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        readonly property int activeIndex: {
            const section = sidebar.controller ? sidebar.controller.section : ""
            return sidebar.items.findIndex(it => it.path === section)
        }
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
        // The support card after the entries: at the bottom while there is room, scrolling
        // after the last entry when there is not (entries are 46 px tall).
        footer: Item {
            readonly property ListView view: ListView.view as ListView
            readonly property real entries: view ? view.count * 46 + Math.max(0, view.count - 1) * view.spacing : 0
            width: view ? view.width : 0
            height: view ? Math.max(support.implicitHeight + 14, view.height - entries) : 0
            ShellSupportCard {
                id: support
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            }
        }

        // The shown section stays in view, however it was reached.
        function keepActiveInView() {
            if (activeIndex >= 0)
                positionViewAtIndex(activeIndex, ListView.Contain)
        }
        onActiveIndexChanged: Qt.callLater(keepActiveInView)
        onHeightChanged: Qt.callLater(keepActiveInView)
        onCountChanged: Qt.callLater(keepActiveInView)

        // Fades show that entries go on past the edge.
        Rectangle {
            objectName: "sidebarFadeTop"
            parent: list
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 28
            visible: !list.atYBeginning
            gradient: Gradient {
                GradientStop { position: 0; color: AppColors.deep }
                GradientStop { position: 1; color: AppColors.alpha(AppColors.deep, 0) }
            }
        }
        Rectangle {
            objectName: "sidebarFadeBottom"
            parent: list
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 28
            visible: !list.atYEnd
            gradient: Gradient {
                GradientStop { position: 0; color: AppColors.alpha(AppColors.deep, 0) }
                GradientStop { position: 1; color: AppColors.deep }
            }
        }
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
