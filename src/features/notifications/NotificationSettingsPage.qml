import QtQuick
import Morvelta

// Notification settings ("/settings/notifications"): this computer's switch, its push line
// and the test; the kinds the user receives; for those allowed, the store's automatic
// notifications with their receivers. Save fades in while something changed. The state
// lives in the scoped NotificationSettingsController.
PageScaffold {
    id: page
    objectName: "notificationSettingsPage"
    readonly property NotificationSettingsController ctl: Inbox.settings()
    readonly property int rev: ctl ? ctl.revision + AppTranslations.revision : 0

    title: AppTranslations.t("notif.settings", AppTranslations.revision)
    scrollable: true
    maxWidth: 820
    refresh: function () { page.ctl.load() }

    bottomBar: SaveBar {
        fading: true
        active: page.ctl.dirty
        busy: page.ctl.saving
        action: function () { page.ctl.save() }
    }

    function tr(key) { return AppTranslations.t(key, AppTranslations.revision) }

    // A switch that Tab reaches and Space or Enter flips; a fixed one does not move.
    component Toggle: Rectangle {
        id: toggle
        property bool on: false
        property bool fixed: false
        signal flipped(bool value)
        width: 44
        height: 26
        radius: 13
        opacity: fixed ? 0.55 : 1
        color: on ? AppColors.brand : AppColors.line
        Behavior on color { ColorAnimation { duration: 160 } }
        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: 3
            x: toggle.on !== toggle.LayoutMirroring.enabled ? parent.width - width - 3 : 3
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
        Pressable {
            tap: toggle.fixed ? null : function () { toggle.flipped(!toggle.on) }
        }
    }

    component Section: Item {
        id: section
        property string icon
        property string title
        property string subtitle
        width: parent ? parent.width : 0
        height: texts.height + 4
        Row {
            spacing: 10
            width: parent.width
            IconGlyph {
                icon: section.icon
                size: 22
                color: AppColors.brand
                mirror: false
            }
            Column {
                id: texts
                width: parent.width - 32
                KitText {
                    width: parent.width
                    text: section.title
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
                KitText {
                    width: parent.width
                    visible: section.subtitle.length > 0
                    text: section.subtitle
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    component StatusRow: Row {
        id: status
        property bool good: false
        property bool warning: false
        property string text
        width: parent ? parent.width : 0
        spacing: 10
        IconGlyph {
            icon: status.good ? KitGlyphs.checkCircle : KitGlyphs.warning
            size: 18
            mirror: false
            color: status.good ? AppColors.success : status.warning ? AppColors.warning : AppColors.muted
        }
        KitText {
            width: parent.width - 28
            text: status.text
            color: status.good ? AppColors.ink : AppColors.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    Item {
        width: page.bodyWidth
        height: page.ctl.loading ? skeleton.height
                                 : (Boolean(page.ctl.error) && page.ctl.types.length === 0 ? 420 : content.height)

        SkeletonList {
            id: skeleton
            objectName: "notifSettingsSkeleton"
            width: parent.width
            visible: page.ctl.loading
            count: 5
            rowHeight: 76
        }

        ErrorView {
            objectName: "notifSettingsError"
            width: parent.width
            height: 420
            visible: !page.ctl.loading && Boolean(page.ctl.error) && page.ctl.types.length === 0
            error: page.ctl.error
            retry: function () { page.ctl.load() }
        }

        Column {
            id: content
            objectName: "notifSettingsContent"
            width: parent.width
            visible: !page.ctl.loading && page.ctl.types.length > 0
            spacing: 14

            Section {
                objectName: "sectionDevice"
                icon: NotifRules.icon("test")
                title: page.tr("notif.this_device")
                subtitle: page.ctl.device
            }

            AppCard {
                objectName: "deviceCard"
                width: parent.width
                height: deviceColumn.height + 2 * inset
                Column {
                    id: deviceColumn
                    width: parent.width
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 12
                        Column {
                            width: parent.width - 44 - 12
                            KitText {
                                width: parent.width
                                text: page.tr("notif.device_on")
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            KitText {
                                width: parent.width
                                text: page.tr("notif.device_on_hint")
                                color: AppColors.muted
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                            }
                        }
                        Toggle {
                            objectName: "deviceSwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            on: PushService.enabled
                            onFlipped: value => PushService.switchEnabled(value)
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: AppColors.line }
                    StatusRow {
                        readonly property pushLine line: page.ctl.pushStatus(PushService.hasPushToken, PushService.messagingReady)
                        objectName: "pushStatus"
                        good: line.good
                        warning: line.warning
                        text: page.tr(line.text)
                    }
                    StatusRow {
                        objectName: "serverStatus"
                        visible: !PushService.pushServer
                        warning: true
                        text: page.tr("notif.st_server")
                    }
                    AppButton {
                        objectName: "testButton"
                        kind: "outline"
                        compact: true
                        icon: NotifRules.icon("test")
                        label: page.tr("notif.test")
                        busy: page.ctl.testing
                        action: function () { page.ctl.test() }
                    }
                }
            }

            Section {
                objectName: "sectionMine"
                icon: KitGlyphs.user
                title: page.tr("notif.mine")
                subtitle: page.tr("notif.mine_hint")
            }

            AppCard {
                objectName: "mineCard"
                width: parent.width
                inset: 8
                height: mineColumn.height + 2 * inset
                Column {
                    id: mineColumn
                    width: parent.width
                    Repeater {
                        // Each row carries the controller's answers about its kind.
                        model: page.ctl.types.map(t => ({ entry: t, on: () => page.ctl.mineOn(t, page.rev),
                                                          locked: () => t.locked,
                                                          flip: value => page.ctl.toggleMine(t.type, value) }))
                        delegate: Item {
                            id: mineRow
                            required property var modelData
                            objectName: "mine:" + modelData.entry.type
                            width: parent ? parent.width : 0
                            height: 48
                            Row {
                                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                                spacing: 12
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: NotifRules.icon(mineRow.modelData.entry.type)
                                    size: 19
                                    mirror: false
                                    color: AppColors.brand
                                }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 19 - 44 - 24
                                    text: mineRow.modelData.entry.label
                                    font.pixelSize: 14
                                    elide: Text.ElideRight
                                }
                                Toggle {
                                    objectName: "mineSwitch"
                                    anchors.verticalCenter: parent.verticalCenter
                                    on: mineRow.modelData.on()
                                    fixed: mineRow.modelData.locked()
                                    onFlipped: value => mineRow.modelData.flip(value)
                                }
                            }
                        }
                    }
                }
            }

            Section {
                objectName: "sectionStore"
                visible: page.ctl.canEditStore
                icon: NotifRules.icon("daily_summary")
                title: page.tr("notif.store")
                subtitle: page.tr("notif.store_hint")
            }

            Column {
                objectName: "storeGroups"
                visible: page.ctl.canEditStore
                width: parent.width
                spacing: 10
                Repeater {
                    model: page.ctl.canEditStore ? page.ctl.storeGroups(page.rev) : []
                    delegate: Column {
                        id: group
                        required property notifEntry modelData
                        objectName: "storeGroup:" + modelData.key
                        width: parent.width
                        spacing: 10
                        KitText {
                            text: group.modelData.label
                            color: AppColors.muted
                            font.pixelSize: 12
                            font.weight: Font.Bold
                        }
                        Repeater {
                            model: group.modelData.types
                            delegate: StoreTypeCard {
                                required property notifKind modelData
                                width: parent ? parent.width : 0
                                type: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
