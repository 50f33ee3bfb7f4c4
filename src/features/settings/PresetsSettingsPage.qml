import QtQuick
import Morvelta

// "Fixed-price faults" ("/settings/presets"): an add card (fault name and amount) over the
// presets, each with its amount in its own currency and a delete that acts at once. The
// repair form's fault search finds them (PresetsSettingsController).
PageScaffold {
    id: page
    objectName: "presetsSettingsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.presets")
    subtitle: tr("set.presets_sub")
    scrollable: true
    maxWidth: 760
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }
    function add() { ctl.add(nameField.text, costField.text) }

    PresetsSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
        onAdded: {
            nameField.text = ""
            costField.text = ""
            page.forceActiveFocus()
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? content.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "presetsSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 4
            rowHeight: 76
        }
        ErrorView {
            objectName: "presetsError"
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

            AppCard {
                objectName: "presetsAddCard"
                width: parent.width
                height: addColumn.height + 2 * inset
                Column {
                    id: addColumn
                    width: parent.width
                    spacing: 12
                    AppTextField {
                        id: nameField
                        objectName: "presetName"
                        label: page.tr("set.preset_title")
                        hint: page.tr("repair_form.problem_hint")
                        icon: "\ueca0"
                        inputAction: "next"
                    }
                    Item {
                        width: parent.width
                        height: Math.max(costField.height, addButton.height)
                        AppTextField {
                            id: costField
                            objectName: "presetCost"
                            anchors { left: parent.left; right: addButton.left; rightMargin: 10; bottom: parent.bottom }
                            label: page.tr("set.preset_cost")
                            keyboardType: "number"
                            ltr: true
                            formatters: Kit.moneyFormatters
                            onSubmitted: page.add()
                            suffix: KitText {
                                text: SessionService.currency
                                color: AppColors.hint
                                font.pixelSize: 13
                                font.weight: Font.Bold
                            }
                        }
                        AppButton {
                            id: addButton
                            objectName: "presetAdd"
                            anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 2 }
                            kind: "primary"
                            icon: KitGlyphs.plus
                            label: page.tr("common.add")
                            busy: ctl.busy
                            action: function () { page.add() }
                        }
                    }
                }
            }

            EmptyView {
                objectName: "presetsEmpty"
                visible: ctl.rows.length === 0
                width: parent.width
                height: visible ? 260 : 0
                icon: "\ue478"
                title: page.tr("set.no_presets")
            }

            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: ctl.rows
                    delegate: AppCard {
                        id: row
                        required property presetRow modelData
                        required property int index
                        objectName: "preset:" + index
                        width: parent.width
                        inset: 12
                        height: 64
                        Enter { index: row.index; target: row }
                        Item {
                            width: parent.width
                            height: parent.height
                            Rectangle {
                                id: badge
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                width: 38
                                height: 38
                                radius: 12
                                color: AppColors.alpha(AppColors.brand, 0.10)
                                IconGlyph {
                                    anchors.centerIn: parent
                                    icon: KitGlyphs.wrench
                                    size: 19
                                    mirror: false
                                    color: AppColors.brand
                                }
                            }
                            KitText {
                                objectName: "presetTitle"
                                anchors { left: badge.right; leftMargin: 12; right: amount.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                text: row.modelData.title
                                font.pixelSize: 15
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            KitText {
                                id: amount
                                objectName: "presetAmount"
                                anchors { right: trash.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                text: row.modelData.amount
                                color: AppColors.brand
                                font.pixelSize: 15
                                font.weight: Font.Bold
                            }
                            TrashButton {
                                id: trash
                                objectName: "presetDelete"
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                action: function () { ctl.remove(row.index) }
                            }
                        }
                    }
                }
            }
        }
    }
}
