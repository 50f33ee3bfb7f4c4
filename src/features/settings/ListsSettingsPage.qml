import QtQuick
import Morvelta

// "Fault types & accessories" ("/settings/lists"): the repair form's two ready lists, one
// per tab with its count; for those the service allows, an add row and a close mark on each
// chip. Every change is written at once and the lists reload (ListsSettingsController).
PageScaffold {
    id: page
    objectName: "listsSettingsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.lists")
    subtitle: tr("set.lists_sub")
    scrollable: true
    maxWidth: 760

    function tr(key) { return AppTranslations.t(key, page.rev) }
    function add() {
        if (ctl.add(addField.text))
            addField.text = ""
    }

    ListsSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? content.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "listsSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 4
            rowHeight: 76
        }
        ErrorView {
            objectName: "listsError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: content
            visible: ctl.hasReply
            width: parent.width
            spacing: 14

            PillTabs {
                objectName: "listsTabs"
                width: parent.width
                values: ["fault", "accessory"]
                selected: ctl.tab
                labelOf: function (v) { return page.tr(v === "fault" ? "repair_form.fault_type" : "repair_form.extras") }
                iconOf: function (v) { return v === "fault" ? "\ue478" : "\ue946" }
                countOf: function (v) { return ctl.counts.of(v) }
                onPicked: value => ctl.tab = value
            }

            Item {
                objectName: "listsAddRow"
                visible: ctl.canEdit
                width: parent.width
                height: visible ? Math.max(addField.height, addButton.height) : 0
                AppTextField {
                    id: addField
                    objectName: "listsAddField"
                    anchors { left: parent.left; right: addButton.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    hint: page.tr(ctl.tab === "fault" ? "set.add_fault_hint" : "set.add_acc_hint")
                    onSubmitted: page.add()
                }
                AppButton {
                    id: addButton
                    objectName: "listsAddButton"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    kind: "primary"
                    icon: KitGlyphs.plus
                    label: page.tr("common.add")
                    busy: ctl.busy
                    action: function () { page.add() }
                }
            }

            // The shown list cross-fades when the tab or its emptiness changes.
            Item {
                id: listArea
                readonly property string look: ctl.tab + (ctl.items.length === 0 ? ":empty" : ":full")
                width: parent.width
                height: ctl.items.length === 0 ? empty.height : chips.height
                onLookChanged: if (Motion.on) fade.restart()

                NumberAnimation { id: fade; target: listArea; property: "opacity"; from: 0; to: 1; duration: 280 }

                EmptyView {
                    id: empty
                    objectName: "listsEmpty"
                    visible: ctl.items.length === 0
                    width: parent.width
                    height: visible ? 260 : 0
                    icon: "\ue478"
                    title: page.tr("common.empty")
                }

                Flow {
                    id: chips
                    objectName: "listsChips"
                    visible: ctl.items.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // Each chip carries the controller's answers about it and its removal.
                        model: ctl.items.map((it, i) => ({
                            name: it.name, canEdit: () => ctl.canEdit, busy: () => ctl.busy, remove: () => ctl.remove(i)
                        }))
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            required property int index
                            objectName: "chip:" + modelData.name
                            width: chipRow.implicitWidth + 28
                            height: 38
                            radius: 19
                            color: AppColors.surface
                            border.width: 1
                            border.color: AppColors.line
                            opacity: Motion.on ? 0 : 1
                            scale: Motion.on ? 0.85 : 1
                            Component.onCompleted: if (Motion.on) appear.start()
                            SequentialAnimation {
                                id: appear
                                PauseAnimation { duration: chip.index * 20 }
                                ParallelAnimation {
                                    NumberAnimation { target: chip; property: "opacity"; to: 1; duration: 220; easing.type: Easing.OutCubic }
                                    NumberAnimation { target: chip; property: "scale"; to: 1; duration: 220; easing.type: Easing.OutBack }
                                }
                            }
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 8
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.name
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                }
                                Rectangle {
                                    objectName: "chipClose"
                                    visible: chip.modelData.canEdit()
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 22
                                    height: 22
                                    radius: 11
                                    color: AppColors.alpha(AppColors.danger, 0.10)
                                    IconGlyph {
                                        anchors.centerIn: parent
                                        icon: KitGlyphs.close
                                        size: 13
                                        mirror: false
                                        color: AppColors.danger
                                    }
                                    HoverHandler { id: closeHover }
                                    KitToolTip {
                                        shown: closeHover.hovered
                                        text: AppTranslations.t("common.delete", AppTranslations.revision)
                                    }
                                    Pressable {
                                        focusRadius: 11
                                        tap: chip.modelData.busy() ? null : chip.modelData.remove
                                    }
                                }
                            }
                        }
                    }
                }
            }

            KitText {
                objectName: "listsAdminOnly"
                visible: !ctl.canEdit
                width: parent.width
                text: page.tr("set.admin_only")
                color: AppColors.muted
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
    }
}
