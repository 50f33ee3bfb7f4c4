import QtQuick
import Morvelta

// Where a removed part goes: back to stock, written off as damaged, or back to the supplier
// it was bought from, with an optional note. Confirm closes with the choice.
Item {
    id: dialog
    objectName: "partDestDialog"
    property partRemoveOptions options

    implicitWidth: 420
    implicitHeight: Math.min(flick.contentHeight, Window.height - 48)

    PartDestinationController {
        id: ctl
        objectName: "partDestController"
        options: dialog.options
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 14

            KitText {
                objectName: "destTitle"
                width: parent.width
                text: AppTranslations.t("repair.dest_title", AppTranslations.revision)
                font.pixelSize: 20
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }

            // The part being removed and its cost.
            Rectangle {
                width: parent.width
                height: Math.max(52, partName.implicitHeight + 22)
                radius: 14
                color: AppColors.surfaceAlt
                IconGlyph {
                    id: partIcon
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    icon: "\ue390"
                    size: 20
                    color: AppColors.muted
                }
                KitText {
                    id: partName
                    objectName: "destPart"
                    anchors {
                        left: partIcon.right; leftMargin: 10
                        right: partCost.left; rightMargin: 10
                        verticalCenter: parent.verticalCenter
                    }
                    text: ctl.partTitle
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    id: partCost
                    objectName: "destCost"
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    text: ctl.costText
                    font.weight: Font.Bold
                }
            }

            Repeater {
                // Each option is chosen on the dialog's state handed to it.
                model: ctl.destinations
                onItemAdded: (index, item) => item.host = ctl
                delegate: Rectangle {
                    id: option
                    required property partDestOption modelData
                    property PartDestinationController host: null
                    readonly property bool chosen: host !== null && host.dest === modelData.key
                    objectName: "dest_" + modelData.key
                    width: parent ? parent.width : 0
                    height: optionTexts.implicitHeight + 24
                    radius: 14
                    color: chosen ? (ThemeService.dark ? AppColors.alpha(AppColors.success, 0.16) : "#EAF7EF")
                                  : AppColors.surface
                    border.width: chosen ? 1.5 : 1
                    border.color: chosen ? "#1E7B46" : AppColors.line
                    Behavior on color { ColorAnimation { duration: 150 } }
                    Behavior on border.color { ColorAnimation { duration: 150 } }

                    IconGlyph {
                        id: optionIcon
                        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                        icon: option.modelData.key === "stock" ? "\ue08a"
                            : option.modelData.key === "damaged" ? "\ue4a6" : "\ue4b4"
                        size: 22
                        color: option.chosen ? "#1E7B46" : AppColors.muted
                    }
                    Column {
                        id: optionTexts
                        anchors {
                            left: optionIcon.right; leftMargin: 12
                            right: radio.left; rightMargin: 12
                            verticalCenter: parent.verticalCenter
                        }
                        spacing: 2
                        KitText {
                            width: parent.width
                            text: AppTranslations.t(option.modelData.title, AppTranslations.revision)
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            width: parent.width
                            text: AppTranslations.t(option.modelData.hint, AppTranslations.revision)
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                    Rectangle {
                        id: radio
                        width: 20
                        height: 20
                        radius: 10
                        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                        color: "transparent"
                        border.width: 2
                        border.color: option.chosen ? "#1E7B46" : AppColors.hint
                        Rectangle {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            radius: 5
                            color: "#1E7B46"
                            visible: option.chosen
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: if (option.host) option.host.choose(option.modelData.key)
                    }
                }
            }

            // The supplier the part goes back to.
            Column {
                objectName: "destSuppliers"
                width: parent.width
                spacing: 8
                visible: ctl.dest === "supplier"
                KitText {
                    visible: ctl.hasSuppliers
                    text: AppTranslations.t("repair.dest_pick_supplier", AppTranslations.revision)
                    font.weight: Font.Bold
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    visible: ctl.hasSuppliers
                    Repeater {
                        // Each chip is picked on the dialog's state handed to it.
                        model: ctl.suppliers
                        onItemAdded: (index, item) => item.host = ctl
                        delegate: Rectangle {
                            id: chip
                            required property partSupplierChip modelData
                            required property int index
                            property PartDestinationController host: null
                            readonly property real room: parent ? parent.width : 0
                            objectName: "supplierChip_" + modelData.id
                            width: Math.min(chipText.implicitWidth + 28, room)
                            height: 36
                            radius: 18
                            color: modelData.selected ? AppColors.brand : AppColors.surface
                            border.width: modelData.selected ? 0 : 1
                            border.color: AppColors.line
                            KitText {
                                id: chipText
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, chip.room - 28)
                                text: Bidi.join([chip.modelData.name, chip.modelData.suggested
                                      ? AppTranslations.t("repair.dest_last_bought", AppTranslations.revision) : ""])
                                color: chip.modelData.selected ? "#FFFFFF" : AppColors.ink
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: if (chip.host) chip.host.pickSupplier(chip.modelData.id)
                            }
                        }
                    }
                }
                KitText {
                    objectName: "destNoSuppliers"
                    visible: !ctl.hasSuppliers
                    text: AppTranslations.t("repair.dest_no_suppliers", AppTranslations.revision)
                    color: AppColors.danger
                }
            }

            AppTextField {
                id: note
                objectName: "destNote"
                width: parent.width
                label: AppTranslations.t("repair.dest_note", AppTranslations.revision)
                hint: AppTranslations.t("repair.dest_note_ph", AppTranslations.revision)
            }
            Binding {
                target: note.editor
                property: "maximumLength"
                value: 200
                when: note.editor !== null
            }

            Row {
                anchors.right: parent.right
                spacing: 8
                AppButton {
                    objectName: "destCancel"
                    kind: "ghost"
                    compact: true
                    label: AppTranslations.t("common.cancel", AppTranslations.revision)
                    action: function () { AppNav.close(dialog) }
                }
                AppButton {
                    objectName: "destConfirm"
                    compact: true
                    label: AppTranslations.t("common.confirm", AppTranslations.revision)
                    action: function () {
                        const choice = ctl.confirm(note.text)
                        if (choice)
                            AppNav.close(dialog, choice)
                    }
                }
            }
        }
    }
}
