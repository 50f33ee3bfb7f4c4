import QtQuick
import Morvelta

// "Repair form fields" ("/settings/fields"): which optional inputs the repair form offers
// and which optional statuses the shop uses, in the service's sections; Save sends the
// whole switch map. The rules are FieldsSettingsController's.
PageScaffold {
    id: page
    objectName: "fieldsSettingsPage"
    readonly property int rev: AppTranslations.revision + AppColors.revision

    title: tr("set.fields")
    subtitle: tr("set.fields_sub")
    scrollable: true
    maxWidth: 760

    function tr(key) { return AppTranslations.t(key, page.rev) }

    FieldsSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    bottomBar: SaveBar {
        objectName: "fieldsSaveBar"
        visible: ctl.hasReply
        height: visible ? barHeight : 0
        active: ctl.dirty
        busy: ctl.saving
        action: function () { ctl.save() }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? sections.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "fieldsSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 8
            rowHeight: 56
        }
        ErrorView {
            objectName: "fieldsError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: sections
            visible: ctl.hasReply
            width: parent.width

            Repeater {
                // Each row carries the controller's answers about its switch.
                model: ctl.sections.map(s => ({
                    showHeading: s.showHeading, heading: s.heading,
                    rows: s.rows.map(r => ({
                        key: r.key, icon: r.icon, label: r.label,
                        tint: () => r.status.length > 0 ? AppColors.status(r.status, page.rev) : AppColors.brand,
                        on: () => ctl.switches.on(r.key), flip: value => ctl.toggle(r.key, value)
                    }))
                }))
                delegate: Column {
                    id: section
                    required property var modelData
                    required property int index
                    objectName: "fieldsSection:" + index
                    width: parent ? parent.width : 0
                    spacing: 10

                    Item {
                        visible: section.modelData.showHeading
                        width: 1
                        height: 8 // with the column's spacing: 18 above the heading
                    }
                    KitText {
                        objectName: "sectionHeading"
                        visible: section.modelData.showHeading
                        width: parent.width
                        leftPadding: 4
                        rightPadding: 4
                        text: section.modelData.heading
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    AppCard {
                        objectName: "sectionCard"
                        width: parent.width
                        inset: 8
                        height: rows.height + 2 * inset
                        Column {
                            id: rows
                            width: parent.width
                            Repeater {
                                model: section.modelData.rows
                                delegate: PrefSwitchRow {
                                    id: fieldRow
                                    required property var modelData
                                    required property int index
                                    objectName: "field:" + modelData.key
                                    width: parent ? parent.width : 0
                                    icon: modelData.icon
                                    tint: modelData.tint()
                                    label: modelData.label
                                    on: modelData.on()
                                    onFlipped: value => fieldRow.modelData.flip(value)
                                    Enter { index: fieldRow.index; target: fieldRow }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
