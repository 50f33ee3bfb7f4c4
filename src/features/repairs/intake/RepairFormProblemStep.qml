import QtQuick
import Morvelta

// The problem step: the fault presets, the description, the guide's suggestions, the photo
// (new tickets), fault type and accessory chips (with the owner's quick adds), password,
// unlock pattern and the optional identifiers. Everything lives in the form's controller `c`.
Column {
    id: step
    objectName: "problemStep"
    property var c
    readonly property int rev: AppTranslations.revision
    readonly property repairFormSections shown: c.sections(rev + lookupsRev)
    property int lookupsRev: 0
    property bool detailsOpen: ["serial", "plate", "vin", "mileage"].some(k => String(c.texts[k] || "").length > 0)
    readonly property string currency: c.lookups ? c.lookups.currency : ""
    spacing: 14

    Connections {
        target: step.c.lookups
        function onDataChanged() { step.lookupsRev++ }
    }
    Connections {
        target: step.c
        function onFieldsChanged() { step.lookupsRev++ }
    }
    Component.onCompleted: c.clearPresets()

    // A preset row taken: the search emptied, the focus back on the step, then the preset applied.
    function takePreset(preset) {
        presetField.text = ""
        step.forceActiveFocus()
        step.c.pickPreset(preset)
    }

    KitText {
        width: parent.width
        text: AppTranslations.t("repair_form.problem_title", step.rev)
        font.pixelSize: 22
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }

    // Fault presets.
    Rectangle {
        objectName: "presetBox"
        visible: step.shown.presets === true
        width: parent.width
        implicitHeight: presetColumn.implicitHeight + 24
        radius: 16
        color: AppColors.alpha(AppColors.brand, 0.05)
        border.width: 1
        border.color: AppColors.alpha(AppColors.brand, 0.25)
        // Up and Down from the search walk the presets found, Enter takes one.
        ResultRows {
            id: presetRows
            objectName: "presetRows"
            scope: presetColumn
            rowName: "preset_"
            source: step.c.presetResults
            highlight: ResultRing { anchors.fill: parent; radius: 12 }
        }
        ResultCursor {
            id: presetCursor
            view: presetRows
            onPicked: index => presetCursor.activate(index)
        }
        Column {
            id: presetColumn
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            RepairFormLabel { text: AppTranslations.t("repair_form.presets", step.rev); icon: KitGlyphs.receipt }
            Item {
                width: parent.width
                height: presetField.height
                AppTextField {
                    id: presetField
                    objectName: "presetSearch"
                    width: parent.width
                    icon: KitGlyphs.search
                    hint: AppTranslations.t("repair_form.presets_hint", step.rev)
                    formatters: ["latin"]
                    results: presetCursor
                    onEdited: text => step.c.presetQuery(text)
                }
                BusySpinner {
                    visible: step.c.presetsBusy
                    width: 16
                    height: 16
                    y: 18
                    anchors { right: parent.right; rightMargin: 16 }
                }
            }
            Repeater {
                // Each row is taken by the step handed to it.
                model: step.c.presetResults
                onItemAdded: (index, item) => item.host = step
                delegate: Rectangle {
                    id: presetRow
                    required property faultPreset modelData
                    required property int index
                    property RepairFormProblemStep host: null
                    objectName: "preset_" + index
                    width: parent ? parent.width : 0
                    height: 44
                    radius: 12
                    color: AppColors.surface
                    NumberAnimation on opacity { from: 0; to: 1; duration: 200 }
                    IconGlyph { id: pIcon; icon: KitGlyphs.wrench; size: 16; color: AppColors.brand; anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter } }
                    KitText {
                        anchors { left: pIcon.right; leftMargin: 8; right: price.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: presetRow.modelData.title
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    KitText {
                        id: price
                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        text: RepairGlyphs.ltr(Fmt.money(presetRow.modelData.cost, presetRow.modelData.currency))
                        font.weight: Font.Bold
                    }
                    Pressable {
                        // The row goes with the results: everything it needs first.
                        tap: function () { if (presetRow.host) presetRow.host.takePreset(presetRow.modelData) }
                    }
                }
            }
        }
    }

    AppTextField {
        objectName: "problemField"
        width: parent.width
        label: AppTranslations.t("repair_form.problem", step.rev)
        hint: AppTranslations.t("repair_form.problem_hint", step.rev)
        maxLines: 4
        keyboardType: "multiline"
        text: String(step.c.texts.problem || "")
        onEdited: text => step.c.setText("problem", text)
    }

    GuideSuggest {
        width: parent.width
        device: step.c.device ? step.c.device.id : 0
        brand: step.c.brand ? step.c.brand.id : 0
        model: step.c.model ? step.c.model.id : 0
    }

    RepairPhotoPicker {
        visible: step.shown.photo === true
        width: parent.width
        preview: step.c.photoPreview
        pick: function () { step.c.pickPhoto() }
        remove: function () { step.c.clearPhoto() }
    }

    // Fault type.
    Column {
        width: parent.width
        spacing: 10
        visible: step.shown.fault_type === true
        RepairFormLabel { text: AppTranslations.t("repair_form.fault_type", step.rev); icon: RepairDetailGlyphs.faultType }
        Flow {
            objectName: "faultChips"
            width: parent.width
            spacing: 8
            Repeater {
                // A chip picks or drops its fault type on the form handed to it.
                model: step.c.faultChips(step.lookupsRev)
                onItemAdded: (index, item) => item.form = step.c
                delegate: FilterChoiceChip {
                    id: faultChip
                    required property repairChoiceChip modelData
                    property RepairFormController form: null
                    objectName: "fault_" + modelData.name
                    label: modelData.name
                    selected: modelData.selected
                    action: function () { if (faultChip.form) faultChip.form.tapFaultType(faultChip.modelData.name) }
                }
            }
            RepairFormAddChip {
                objectName: "addFault"
                visible: step.shown.quick_add === true
                label: AppTranslations.t("repair_form.qa_fault", step.rev)
                action: function () { step.c.addListItem("fault") }
            }
        }
    }

    // Accessories.
    Column {
        width: parent.width
        spacing: 10
        visible: step.shown.extras === true
        RepairFormLabel { text: AppTranslations.t("repair_form.extras", step.rev); icon: RepairDetailGlyphs.extras }
        Flow {
            objectName: "extraChips"
            width: parent.width
            spacing: 8
            Repeater {
                // A chip adds or drops its accessory on the form handed to it.
                model: step.c.extraChips(step.lookupsRev)
                onItemAdded: (index, item) => item.form = step.c
                delegate: FilterChoiceChip {
                    id: extraChip
                    required property repairChoiceChip modelData
                    property RepairFormController form: null
                    objectName: "extra_" + modelData.name
                    label: modelData.name
                    selected: modelData.selected
                    action: function () { if (extraChip.form) extraChip.form.toggleExtra(extraChip.modelData.name) }
                }
            }
            RepairFormAddChip {
                objectName: "addExtra"
                visible: step.shown.quick_add === true
                label: AppTranslations.t("repair_form.qa_accessory", step.rev)
                action: function () { step.c.addListItem("accessory") }
            }
        }
    }

    AppTextField {
        objectName: "passField"
        visible: step.shown.pass === true
        width: parent.width
        label: AppTranslations.t("repair_form.pass", step.rev)
        icon: RepairDetailGlyphs.pass
        ltr: true
        optional: true
        text: String(step.c.texts.pass || "")
        onEdited: text => step.c.setText("pass", text)
    }

    Column {
        width: parent.width
        spacing: 10
        visible: step.shown.pattern === true
        RepairFormLabel { text: AppTranslations.t("repair_form.pattern", step.rev); icon: RepairDetailGlyphs.pattern }
        PatternInputBox {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 200
            value: step.c.pattern
            onEdited: text => step.c.pattern = text
        }
    }

    // Optional identifiers.
    Column {
        width: parent.width
        spacing: 10
        visible: step.shown.details === true
        AppButton {
            objectName: "detailsToggle"
            anchors.left: parent.left
            kind: "ghost"
            compact: true
            icon: KitGlyphs.caret
            label: AppTranslations.t(step.detailsOpen ? "repair_form.less" : "repair_form.more", step.rev)
            action: function () { step.detailsOpen = !step.detailsOpen }
        }
        Column {
            objectName: "detailsBox"
            width: parent.width
            spacing: 12
            visible: step.detailsOpen
            Repeater {
                model: [
                    { key: "serial", label: "repair_form.serial", hint: "repair_form.serial_hint", digits: false },
                    { key: "plate", label: "repair_form.plate", hint: "", digits: false },
                    { key: "vin", label: "repair_form.vin", hint: "", digits: false },
                    { key: "mileage", label: "repair_form.mileage", hint: "", digits: true }
                ].map(f => ({
                    field: f,
                    shown: () => step.shown[f.key] === true,
                    label: () => AppTranslations.t(f.label, step.rev),
                    hint: () => f.hint.length > 0 ? AppTranslations.t(f.hint, step.rev) : "",
                    text: () => String(step.c.texts[f.key] || ""),
                    edit: text => step.c.setText(f.key, text)
                }))
                delegate: AppTextField {
                    id: detailField
                    required property var modelData
                    readonly property var field: modelData.field
                    objectName: field.key + "Field"
                    visible: modelData.shown()
                    width: parent ? parent.width : 0
                    label: modelData.label()
                    hint: modelData.hint()
                    ltr: true
                    optional: true
                    keyboardType: field.digits ? "number" : "text"
                    formatters: field.digits ? ["latin", "digits"] : []
                    text: modelData.text()
                    onEdited: text => detailField.modelData.edit(text)
                }
            }
        }
    }
}
