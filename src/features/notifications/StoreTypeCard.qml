import QtQuick
import Morvelta

// One kind of the store's automatic notifications: its icon, name (with "Required" when
// locked) and description, the switch, and while it is on (or locked) the receivers: one
// chip per team role, and the assigned technician when the kind allows him.
AppCard {
    id: card
    property notifKind type
    property NotificationSettingsController ctl: Inbox.settings()
    property int rev: ctl ? ctl.revision + AppTranslations.revision : 0
    readonly property string kind: type.type
    readonly property bool locked: type.locked
    readonly property bool on: ctl ? ctl.storeOn(kind, rev) : false
    readonly property bool showReceivers: ctl ? type.hasRoles && (on || locked) : false

    objectName: "storeType:" + kind
    inset: 14
    height: column.height + 2 * inset

    component Chip: Rectangle {
        id: chip
        property string icon
        property string label
        property bool selected: false
        property var tap: null
        height: 32
        width: chipRow.implicitWidth + 24
        radius: 16
        color: selected ? AppColors.brandSoft : AppColors.surface
        border.width: 1
        border.color: selected ? AppColors.brand : AppColors.line
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            IconGlyph {
                visible: chip.selected || chip.icon.length > 0
                icon: chip.selected ? KitGlyphs.check : chip.icon
                size: 14
                mirror: false
                color: chip.selected ? AppColors.brand : AppColors.muted
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                text: chip.label
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: chip.selected ? AppColors.brand : AppColors.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Pressable { tap: chip.tap }
    }

    Column {
        id: column
        width: parent.width
        spacing: 10

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 38
                height: 38
                radius: 12
                color: card.on ? AppColors.alpha(AppColors.success, 0.14) : AppColors.surfaceAlt
                IconGlyph {
                    anchors.centerIn: parent
                    icon: NotifRules.icon(card.kind)
                    size: 19
                    mirror: false
                    color: card.on ? AppColors.success : AppColors.muted
                }
            }
            Column {
                width: parent.width - 38 - 44 - 24
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 8
                    KitText {
                        text: card.type.label
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        objectName: "lockedPill"
                        visible: card.locked
                        height: 20
                        width: lockedText.implicitWidth + 14
                        radius: 10
                        color: AppColors.surfaceAlt
                        KitText {
                            id: lockedText
                            anchors.centerIn: parent
                            text: AppTranslations.t("notif.locked", AppTranslations.revision)
                            font.pixelSize: 10
                            font.weight: Font.Bold
                            color: AppColors.muted
                        }
                    }
                }
                KitText {
                    width: parent.width
                    visible: text.length > 0
                    text: card.type.desc
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                id: toggle
                objectName: "storeSwitch"
                readonly property bool shownOn: card.on || card.locked
                width: 44
                height: 26
                radius: 13
                anchors.verticalCenter: parent.verticalCenter
                opacity: card.locked ? 0.55 : 1
                color: shownOn ? AppColors.brand : AppColors.line
                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    y: 3
                    x: toggle.shownOn !== toggle.LayoutMirroring.enabled ? parent.width - width - 3 : 3
                    color: "#FFFFFF"
                }
                Pressable {
                    tap: card.locked ? null : function () { card.ctl.setStore(card.kind, "on", !card.on) }
                }
            }
        }

        Flow {
            objectName: "receivers"
            visible: card.showReceivers
            width: parent.width
            spacing: 8
            KitText {
                height: 32
                verticalAlignment: Text.AlignVCenter
                text: AppTranslations.t("notif.receivers", AppTranslations.revision) + ":"
                color: AppColors.muted
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Repeater {
                // Each chip carries the card's answers about its role.
                model: card.ctl ? card.ctl.roles.map(r => ({ role: r, chosen: () => card.ctl.roleChosen(card.kind, r.key, card.rev),
                                                             toggle: () => card.ctl.toggleRole(card.kind, r.key) })) : []
                delegate: Chip {
                    required property var modelData
                    objectName: "roleChip:" + modelData.role.key
                    label: modelData.role.label
                    selected: modelData.chosen()
                    tap: modelData.toggle
                }
            }
            Chip {
                id: techChip
                objectName: "techChip"
                visible: card.ctl ? card.type.hasTech : false
                icon: KitGlyphs.wrench
                label: AppTranslations.t("notif.also_tech", AppTranslations.revision)
                selected: card.ctl ? card.ctl.techChosen(card.kind, card.rev) : false
                tap: function () { card.ctl.setStore(card.kind, "tech", !techChip.selected) }
            }
        }
    }
}
