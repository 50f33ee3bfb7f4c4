import QtQuick
import Morvelta

// The inbox ("/notifications"): mark all read and a menu (settings, clear all) in the
// header; the filter tabs with the unread count; the entries under their day headers,
// swiped away to delete, opened with a click. The list and its filter live in the scoped
// NotificationsController.
PageScaffold {
    id: page
    objectName: "notificationsPage"
    readonly property var ctl: Inbox.controller()

    title: AppTranslations.t("notif.title", AppTranslations.revision)

    actions: [
        CircleBtn {
            objectName: "notifMarkAll"
            icon: NotifRules.markAllIcon
            mirrorIcon: false
            opacity: PushService.unread >= 1 ? 1 : 0.45
            tooltip: AppTranslations.t("notif.mark_all", AppTranslations.revision)
            action: PushService.unread >= 1 ? function () { page.ctl.markAll() } : null
        },
        CircleBtn {
            id: menuButton
            objectName: "notifMenu"
            icon: NotifRules.menuIcon
            mirrorIcon: false
            tooltip: AppTranslations.t("notif.settings", AppTranslations.revision)
            action: function () { menu.open() }

            AnchoredMenu {
                id: menu
                objectName: "notifMenuPopup"
                width: 240
                focusFirst: true
                contentItem: Column {
                    MenuEntry {
                        objectName: "notifMenuSettings"
                        icon: NotifRules.settingsIcon
                        label: AppTranslations.t("notif.settings", AppTranslations.revision)
                        tap: function () { menu.close(); AppNav.to("/settings/notifications") }
                    }
                    MenuEntry {
                        objectName: "notifMenuClear"
                        icon: NotifRules.deleteIcon
                        tone: AppColors.danger
                        label: AppTranslations.t("notif.clear_all", AppTranslations.revision)
                        tap: function () { menu.close(); page.ctl.clearAll() }
                    }
                }
            }
        }
    ]

    component MenuEntry: Rectangle {
        id: entry
        property string icon
        property string label
        property color tone: AppColors.ink
        property var tap: null
        width: parent ? parent.width : 220
        height: 44
        radius: 10
        color: hover.hovered ? AppColors.surfaceAlt : "transparent"
        Row {
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            spacing: 10
            IconGlyph {
                icon: entry.icon
                size: 18
                mirror: false
                color: entry.tone
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28
                text: entry.label
                color: entry.tone
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
        HoverHandler { id: hover }
        Pressable {
            id: press
            target: null
            tap: entry.tap
        }
    }

    PagedListView {
        id: list
        objectName: "notifList"
        anchors.fill: parent
        controller: page.ctl
        skeletonHeight: 84
        spacing: 10
        staggerFirstRows: false
        header: Item {
            id: head
            readonly property NotificationsController ctl: Inbox.controller()
            width: ListView.view ? ListView.view.width : 0
            height: tabs.height + 14
            PillTabs {
                id: tabs
                objectName: "notifTabs"
                width: parent.width
                values: head.ctl ? head.ctl.filters : []
                selected: head.ctl ? head.ctl.filter : "all"
                labelOf: function (v) { return AppTranslations.t("notif.f_" + v, AppTranslations.revision) }
                countOf: function (v) { return v === "unread" && PushService.unread > 0 ? PushService.unread : null }
                onPicked: value => head.ctl.setFilter(value)
            }
        }
        empty: Item {
            id: emptyPart
            readonly property NotificationsController ctl: Inbox.controller()
            StateView {
                objectName: "notifEmpty"
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40 }
                icon: NotifRules.icon("test")
                title: AppTranslations.t(emptyPart.ctl && emptyPart.ctl.filter === "unread" ? "notif.empty_unread" : "notif.empty",
                                         AppTranslations.revision)
                message: AppTranslations.t("notif.empty_text", AppTranslations.revision)
            }
        }
        delegate: Column {
            id: rowItem
            required property var model
            required property int index
            objectName: "n" + model.nid
            width: ListView.view ? ListView.view.width : 0
            spacing: 8
            clip: true
            // The list's controller (the view's model).
            readonly property var owner: ListView.view ? ListView.view.model : null

            // The entry is named by its id: the list may change while the row shrinks.
            property var leavingId: null
            function removeRow() {
                leavingId = rowItem.model.nid
                if (Motion.on)
                    shrink.start()
                else if (rowItem.owner)
                    rowItem.owner.removeId(leavingId)
            }

            KitText {
                objectName: "notifDay"
                width: parent.width
                visible: rowItem.model.header.length > 0
                topPadding: rowItem.index === 0 ? 0 : 6
                text: rowItem.model.header
                color: AppColors.muted
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            NotificationTile {
                objectName: "notifTile"
                width: parent.width
                glyph: rowItem.model.icon
                tone: rowItem.model.tone
                titleText: rowItem.model.title
                body: rowItem.model.body
                picture: rowItem.model.picture
                time: rowItem.model.time
                unread: rowItem.model.unread
                hasTarget: rowItem.model.hasTarget
                onOpened: if (rowItem.owner) rowItem.owner.openAt(rowItem.index)
                onRemoved: rowItem.removeRow()
            }

            SequentialAnimation {
                id: shrink
                NumberAnimation { target: rowItem; property: "height"; to: 0; duration: 300; easing.type: Easing.InCubic }
                ScriptAction { script: if (rowItem.owner) rowItem.owner.removeId(rowItem.leavingId) }
            }
        }
    }
}
