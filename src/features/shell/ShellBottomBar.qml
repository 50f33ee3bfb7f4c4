import QtQuick
import Morvelta

// The phone frame's floating bar: dashboard, repairs, a gap for the raised centre button,
// the third section and More.
Item {
    id: bar
    objectName: "bottomBar"
    property ShellController controller
    readonly property string section: controller ? controller.section : ""
    readonly property var items: Shell.barItems(SessionService.revision)
    readonly property bool adds: Shell.canAdd(SessionService.revision)
    readonly property real gap: 76
    readonly property real itemWidth: (surface.width - 12 - gap) / 4
    readonly property var rows: items.map(it => Object.assign({ width: () => bar.itemWidth,
                                                                active: () => bar.section === it.path,
                                                                go: () => { if (bar.controller) bar.controller.go(it.path) } }, it))

    height: 74

    Rectangle {
        id: surface
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; top: parent.top; topMargin: 8 }
        radius: 26
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
        KitShadow { preset: "float" }

        Row {
            id: row
            anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
            Repeater {
                // Each item with its width, state and way there: the items read only their row.
                model: bar.rows.slice(0, 2)
                delegate: ShellBarItem {
                    required property var modelData
                    objectName: "barItem:" + modelData.path
                    width: modelData.width()
                    height: parent ? parent.height : 0
                    icon: modelData.icon
                    label: AppTranslations.t(modelData.label, AppTranslations.revision)
                    active: modelData.active()
                    tap: modelData.go
                }
            }
            Item { width: bar.gap; height: 1 }
            Repeater {
                model: bar.rows.slice(2, 3)
                delegate: ShellBarItem {
                    required property var modelData
                    objectName: "barItem:" + modelData.path
                    width: modelData.width()
                    height: parent ? parent.height : 0
                    icon: modelData.icon
                    label: AppTranslations.t(modelData.label, AppTranslations.revision)
                    active: modelData.active()
                    tap: modelData.go
                }
            }
            ShellBarItem {
                objectName: "barItem:/more"
                width: bar.itemWidth
                height: row.height
                icon: Shell.glyphs.more
                label: AppTranslations.t("nav.more", AppTranslations.revision)
                active: Shell.moreLit(bar.section, SessionService.revision)
                tap: function () { if (bar.controller) bar.controller.go("/more") }
            }
        }
    }

    Rectangle {
        id: centre
        objectName: "centreButton"
        width: 62
        height: 62
        radius: 31
        anchors.horizontalCenter: parent.horizontalCenter
        y: -10
        border.width: 4
        border.color: "#FFFFFF"
        gradient: Gradient {
            GradientStop { position: 0; color: AppColors.brand }
            GradientStop { position: 1; color: AppColors.deep }
        }
        KitShadow { preset: "glow"; tint: AppColors.brand }
        IconGlyph {
            objectName: "centreIcon"
            anchors.centerIn: parent
            icon: bar.adds ? Shell.glyphs.add : Shell.glyphs.scan
            bold: bar.adds
            mirror: false
            size: 26
            color: AppColors.lime
        }
        HoverHandler { id: centreHover }
        KitToolTip {
            shown: centreHover.hovered
            text: AppTranslations.t(bar.adds ? "common.add" : "scan.title", AppTranslations.revision)
        }
        Pressable {
            target: centre
            haptic: true
            tap: function () { Shell.centerAction() }
        }
    }
}
