import QtQuick
import Morvelta

// "Selling & receipts" ("/settings/sales"): the selling switch, the receipt paper, the
// receipt's footer text and automatic printing, and the way to the role permissions. Save
// sends the form and refreshes the profile (SalesSettingsController).
PageScaffold {
    id: page
    objectName: "salesSettingsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.sales")
    subtitle: tr("set.sales_sub")
    scrollable: true
    maxWidth: 760

    function tr(key) { return AppTranslations.t(key, page.rev) }

    SalesSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
        onLoaded: footerField.text = ctl.footer
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? content.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "salesSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 4
            rowHeight: 64
        }
        ErrorView {
            objectName: "salesError"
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
                width: parent.width
                inset: 12
                height: enabledRow.height + 2 * inset
                PrefSwitchRow {
                    id: enabledRow
                    objectName: "salesEnabled"
                    icon: "\ue41e"
                    label: page.tr("sales_set.enabled")
                    subtitle: page.tr("sales_set.enabled_sub")
                    on: ctl.enabled
                    onFlipped: value => ctl.enabled = value
                }
            }

            AppCard {
                width: parent.width
                height: receiptColumn.height + 2 * inset
                Column {
                    id: receiptColumn
                    width: parent.width
                    spacing: 12
                    KitText {
                        width: parent.width
                        text: page.tr("sales_set.paper")
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            // Each paper carries the page's words and the controller's answers about it.
                            model: ["roll_80", "roll_58", "a4"].map(p => ({ key: p, label: () => page.tr("sales_set.paper_" + p),
                                                                            selected: () => ctl.paper === p,
                                                                            choose: () => { ctl.paper = p } }))
                            delegate: FilterChoiceChip {
                                required property var modelData
                                objectName: "salesPaper:" + modelData.key
                                label: modelData.label()
                                selected: modelData.selected()
                                action: modelData.choose
                            }
                        }
                    }
                    AppTextField {
                        id: footerField
                        objectName: "salesFooter"
                        label: page.tr("sales_set.footer")
                        hint: page.tr("sales.thanks")
                        optional: true
                        maxLines: 2
                        keyboardType: "multiline"
                        onEdited: t => ctl.footer = t
                    }
                    PrefSwitchRow {
                        objectName: "salesAutoPrint"
                        icon: "\ue3dc"
                        label: page.tr("sales_set.auto_print")
                        on: ctl.autoPrint
                        onFlipped: value => ctl.autoPrint = value
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 4
                AppButton {
                    objectName: "salesPermissions"
                    anchors.left: parent.left
                    kind: "ghost"
                    icon: "\ue40c"
                    label: page.tr("sales_set.permissions")
                    action: function () { AppNav.to("/settings/permissions") }
                }
                KitText {
                    width: parent.width
                    leftPadding: 8
                    rightPadding: 8
                    text: page.tr("sales_set.permissions_sub")
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }

            AppButton {
                objectName: "salesSave"
                expand: true
                kind: "primary"
                icon: KitGlyphs.check
                label: page.tr("common.save")
                busy: ctl.saving
                action: function () { ctl.save() }
            }
        }
    }
}
