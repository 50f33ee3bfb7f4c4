import QtQuick
import Morvelta

// The money step: total and paid (with "Paid in full"), the payment method, the shop's cost
// ("finance"), the due date with its pickers and presets, the technician, the warranty, the
// status, the notes and the summary that leads back to the steps. Everything lives in the
// form's controller `c`.
Column {
    id: step
    objectName: "moneyStep"
    property var c
    readonly property int rev: AppTranslations.revision
    property int fieldsRev: 0
    readonly property repairFormSections shown: c.sections(rev + fieldsRev)
    readonly property string currency: c.lookups ? c.lookups.currency : ""
    spacing: 14

    Connections {
        target: step.c
        function onFieldsChanged() { step.fieldsRev++ }
        function onTextsChanged() { step.fieldsRev++ }
        function onClientChanged() { step.fieldsRev++ }
        function onDeviceChanged() { step.fieldsRev++ }
    }
    // The due chips follow the clock: a minute tick keeps "today" true after midnight.
    Timer { interval: 60000; repeat: true; running: true; onTriggered: step.fieldsRev++ }

    // The due date, then the time; a dismissed time keeps the start value's hour and minute.
    function pickDue() {
        const start = c.dueStart()
        const day = Qt.formatDate(start, "yyyy-MM-dd")
        SheetHost.openDialog(Sheets.dayPickerDialog, { first: c.dueFirstDay(), last: c.dueLastDay(), day: day }, function (picked) {
            if (!picked || !step.visible)
                return
            SheetHost.openDialog(Sheets.timePickerDialog, { hour: start.getHours(), minute: start.getMinutes() }, function (t) {
                if (t)
                    step.c.pickDue(String(picked), t.hour, t.minute)
                else
                    step.c.pickDue(String(picked))
            })
        })
    }

    KitText {
        width: parent.width
        text: AppTranslations.t("repair_form.money_title", step.rev)
        font.pixelSize: 22
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }

    Row {
        width: parent.width
        spacing: 12
        AppTextField {
            objectName: "totalField"
            width: (parent.width - 12) / 2
            label: AppTranslations.t("repair_form.total", step.rev)
            keyboardType: "number"
            ltr: true
            formatters: Kit.moneyFormatters
            text: String(step.c.texts.total || "")
            onEdited: text => step.c.setText("total", text)
            suffix: KitText { text: step.currency; color: AppColors.muted }
        }
        AppTextField {
            objectName: "paidField"
            width: (parent.width - 12) / 2
            label: AppTranslations.t("repair_form.paid", step.rev)
            keyboardType: "number"
            ltr: true
            formatters: Kit.moneyFormatters
            text: String(step.c.texts.paid || "")
            errorText: String(step.c.errors.paid || "")
            onEdited: text => step.c.setText("paid", text)
            suffix: KitText { text: step.currency; color: AppColors.muted }
        }
    }
    Item {
        width: parent.width
        height: paidFull.height
        AppButton {
            id: paidFull
            objectName: "paidInFull"
            anchors.right: parent.right
            kind: "ghost"
            compact: true
            label: AppTranslations.t("repair_form.paid_full", step.rev)
            action: function () { step.c.paidInFull() }
        }
    }
    PayMethodPicker {
        objectName: "payMethod"
        width: parent.width
        value: step.c.payMethod
        onPicked: key => step.c.payMethod = key
    }
    AppTextField {
        objectName: "costField"
        visible: step.shown.cost === true
        width: parent.width
        label: AppTranslations.t("repair_form.cost", step.rev)
        hint: AppTranslations.t("repair_form.cost_hint", step.rev)
        keyboardType: "number"
        ltr: true
        optional: true
        formatters: Kit.moneyFormatters
        text: String(step.c.texts.cost || "")
        onEdited: text => step.c.setText("cost", text)
        suffix: KitText { text: step.currency; color: AppColors.muted }
    }

    // Due date.
    Column {
        width: parent.width
        spacing: 8
        RepairFormLabel { text: AppTranslations.t("repair_form.due", step.rev); icon: KitGlyphs.calendar }
        Rectangle {
            id: dueBox
            objectName: "dueBox"
            readonly property repairDueTexts texts: step.c.dueTexts(step.rev + step.fieldsRev)
            width: parent.width
            height: 58
            radius: 14
            color: AppColors.surface
            border.width: step.c.errors.due_at ? 2 : 1
            border.color: step.c.errors.due_at ? AppColors.danger : AppColors.line
            IconGlyph { id: cal; icon: KitGlyphs.calendar; size: 20; color: AppColors.brand; anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter } }
            Column {
                anchors { left: cal.right; leftMargin: 12; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                KitText { objectName: "dueWhen"; width: parent.width; text: dueBox.texts.when; font.weight: Font.Bold }
                KitText {
                    width: parent.width
                    visible: text.length > 0
                    text: dueBox.texts.relative
                    color: AppColors.muted
                    font.pixelSize: 12
                }
            }
            Pressable { tap: function () { step.pickDue() } }
        }
        RepairFormErr { message: String(step.c.errors.due_at || "") }
        Flow {
            objectName: "dueChips"
            width: parent.width
            spacing: 8
            Repeater {
                // Each chip picks its preset on the form handed to it.
                model: step.c.dueChips(step.rev + step.fieldsRev)
                onItemAdded: (index, item) => item.form = step.c
                delegate: FilterChoiceChip {
                    id: dueChip
                    required property repairDueChip modelData
                    property RepairFormController form: null
                    objectName: "due_" + modelData.key.split(".")[1]
                    label: modelData.label
                    selected: modelData.selected
                    action: function () { if (dueChip.form) dueChip.form.pickDuePreset(dueChip.modelData.key) }
                }
            }
        }
    }

    // Technician.
    Column {
        width: parent.width
        spacing: 10
        visible: step.shown.technician === true
        RepairFormLabel { text: AppTranslations.t("repair_form.technician", step.rev); icon: RepairDetailGlyphs.technician }
        Flow {
            objectName: "technicianChips"
            width: parent.width
            spacing: 8
            FilterChoiceChip {
                objectName: "tech_none"
                label: AppTranslations.t("repair_form.unassigned", step.rev)
                selected: step.c.technicianId === null
                action: function () { step.c.technicianId = null }
            }
            Repeater {
                // Each chip assigns its technician on the form handed to it.
                model: step.c.lookups ? step.c.lookups.technicianRows : []
                onItemAdded: (index, item) => item.form = step.c
                delegate: FilterChoiceChip {
                    id: techChip
                    required property intakeTechnician modelData
                    property RepairFormController form: null
                    objectName: "tech_" + modelData.id
                    label: modelData.name
                    selected: form !== null && form.technicianId !== null && RepairFormView.idOf(form.technicianId) === modelData.id
                    action: function () { if (techChip.form) techChip.form.technicianId = techChip.modelData.id }
                }
            }
        }
    }

    // Warranty.
    Column {
        width: parent.width
        spacing: 8
        visible: step.shown.warranty === true
        RepairFormLabel { text: AppTranslations.t("warranty.title", step.rev); icon: RepairDetailGlyphs.shield }
        WarrantyPicker {
            width: parent.width
            days: step.c.warrantyDays
            onPicked: days => step.c.warrantyDays = days
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("warranty.from_delivery", step.rev)
            color: AppColors.muted
            font.pixelSize: 12
        }
    }

    // Status.
    Column {
        width: parent.width
        spacing: 10
        RepairFormLabel { text: AppTranslations.t("repair_form.status", step.rev); icon: AppIcons.status(step.c.status) }
        Flow {
            objectName: "statusChips"
            width: parent.width
            spacing: 8
            Repeater {
                // Each chip sets its status on the form handed to it.
                model: step.c.statusChoices(step.rev + step.fieldsRev)
                onItemAdded: (index, item) => item.form = step.c
                delegate: Rectangle {
                    id: chip
                    required property string modelData
                    property RepairFormController form: null
                    readonly property string status: modelData
                    readonly property bool selected: form !== null && form.status === status
                    readonly property color tone: AppColors.status(status, AppTranslations.revision)
                    objectName: "status_" + status
                    implicitWidth: chipRow.implicitWidth + 26
                    implicitHeight: 36
                    width: implicitWidth
                    height: implicitHeight
                    radius: 99
                    color: selected ? tone : AppColors.surface
                    border.width: 1
                    border.color: selected ? tone : AppColors.line
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        IconGlyph { icon: AppIcons.status(chip.status); size: 15; color: chip.selected ? "#FFFFFF" : chip.tone; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            text: AppTranslations.t("status." + chip.status, AppTranslations.revision)
                            color: chip.selected ? "#FFFFFF" : AppColors.ink
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Pressable { tap: function () { if (chip.form) chip.form.status = chip.status } }
                }
            }
        }
    }

    AppTextField {
        objectName: "notesField"
        visible: step.shown.notes === true
        width: parent.width
        label: AppTranslations.t("repair_form.notes", step.rev)
        hint: AppTranslations.t("repair_form.notes_hint", step.rev)
        maxLines: 3
        keyboardType: "multiline"
        optional: true
        text: String(step.c.texts.notes || "")
        onEdited: text => step.c.setText("notes", text)
    }

    Row {
        visible: step.shown.parts_note === true
        width: parent.width
        spacing: 8
        IconGlyph { id: infoIcon; icon: KitGlyphs.info; size: 16; color: AppColors.muted }
        KitText {
            width: parent.width - 24
            text: AppTranslations.t("repair_form.parts_after", step.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    // Summary.
    AppCard {
        objectName: "summaryCard"
        width: parent.width
        Column {
            width: parent.width
            spacing: 4
            KitText { width: parent.width; text: AppTranslations.t("repair_form.summary", step.rev); font.weight: Font.Bold; font.pixelSize: 15 }
            Repeater {
                // Each row leads back to its step on the form handed to it.
                model: step.c.summary(step.rev + step.fieldsRev)
                onItemAdded: (index, item) => item.form = step.c
                delegate: Item {
                    id: summaryRow
                    required property repairSummaryRow modelData
                    property RepairFormController form: null
                    objectName: "summary_" + modelData.step
                    width: parent ? parent.width : 0
                    height: Math.max(40, summaryText.implicitHeight + 12)
                    IconGlyph {
                        id: rowIcon
                        icon: [KitGlyphs.user, RepairGlyphs.device, RepairDetailGlyphs.faultType][summaryRow.modelData.step]
                        size: 18
                        color: AppColors.brand
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    }
                    KitText {
                        id: summaryText
                        anchors { left: rowIcon.right; leftMargin: 10; right: chev.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: summaryRow.modelData.text
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    IconGlyph { id: chev; icon: KitGlyphs.chevronEnd; size: 16; color: AppColors.muted; anchors { right: parent.right; verticalCenter: parent.verticalCenter } }
                    Pressable { tap: function () { if (summaryRow.form) summaryRow.form.goTo(summaryRow.modelData.step) } }
                }
            }
        }
    }
}
