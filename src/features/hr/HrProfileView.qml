import QtQuick
import Morvelta

// The employee file: basic details, salary, commissions and bonus, hours and attendance, and
// Save. Takes its values from `record` once, when it first has one (at once or after it is
// made); `saved` gives the saved employee's id.
Column {
    id: view
    objectName: "hrProfileForm"
    property hrEmployee record
    // A new employee's file: takes the blank record at once.
    property bool fresh: false
    signal saved(var id)
    readonly property alias form: f
    readonly property hrProfileValues v: f.values
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 14

    property bool _taken: false
    property bool _given: false
    function _take() {
        if (_taken || !(fresh || _given))
            return
        _taken = true
        f.setup(record)
    }
    onRecordChanged: { _given = true; _take() }

    HrProfileForm {
        id: f
        Component.onCompleted: view._take()
        onSaved: id => view.saved(id)
    }

    component Title: Row {
        id: title
        property string text
        property string icon
        spacing: 8
        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            icon: title.icon
            size: 18
            color: AppColors.brand
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: title.text
            font.pixelSize: 16
            font.weight: Font.ExtraBold
        }
    }

    component Note: KitText {
        width: parent ? parent.width : 300
        color: AppColors.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    component Label: KitText {
        font.pixelSize: 14
        font.weight: Font.Bold
    }

    // Single-choice chips; with `enabled` off they cannot be chosen.
    component Chips: Flow {
        id: chips
        property var options: []
        property string current
        property string prefix
        property var pick: null
        width: parent ? parent.width : 300
        spacing: 8
        Repeater {
            // Each chip carries the row's answers about its option.
            model: chips.options.map(o => ({ name: () => chips.objectName + "_" + o,
                                             label: () => AppTranslations.t(chips.prefix + o, view.rev),
                                             chosen: () => chips.current === o, open: () => chips.enabled,
                                             choose: () => chips.pick(o) }))
            delegate: FilterChoiceChip {
                required property var modelData
                objectName: modelData.name()
                label: modelData.label()
                selected: modelData.chosen()
                opacity: modelData.open() ? 1 : 0.5
                action: modelData.open() ? modelData.choose : null
            }
        }
    }

    component SwitchRow: Item {
        id: sw
        property string label
        property string help
        property bool checked: false
        property var toggled: null
        width: parent ? parent.width : 300
        height: Math.max(track.height, texts.height)
        opacity: enabled ? 1 : 0.5
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: track.left
            anchors.rightMargin: 12
            spacing: 3
            KitText {
                width: parent.width
                text: sw.label
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            KitText {
                visible: sw.help.length > 0
                width: parent.width
                text: sw.help
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            id: track
            objectName: sw.objectName + "Track"
            width: 46
            height: 26
            radius: 13
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            color: sw.checked ? AppColors.brand : AppColors.line
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 3
                color: "#FFFFFF"
                x: sw.checked !== AppTranslations.rtl ? track.width - width - 3 : 3
            }
        }
        Pressable {
            target: sw
            pressScale: 1
            tap: sw.enabled && typeof sw.toggled === "function" ? function () { sw.toggled(!sw.checked) } : null
        }
    }

    component Warn: Rectangle {
        id: warn
        property string text
        width: parent ? parent.width : 300
        height: warnText.implicitHeight + 24
        radius: 12
        color: AppColors.alpha(AppColors.warning, 0.12)
        border.width: 1
        border.color: AppColors.warning
        IconGlyph {
            id: warnIcon
            anchors { left: parent.left; leftMargin: 12; top: parent.top; topMargin: 12 }
            icon: KitGlyphs.warning
            size: 18
            color: AppColors.warning
        }
        KitText {
            id: warnText
            anchors { left: warnIcon.right; leftMargin: 8; right: parent.right; rightMargin: 12; top: parent.top; topMargin: 12 }
            text: warn.text
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    // Basic details.
    AppCard {
        width: view.width
        height: basic.height + 2 * inset
        Column {
            id: basic
            width: parent.width
            spacing: 12
            Title { text: AppTranslations.t("hr.sec_basic", view.rev); icon: KitGlyphs.user }
            AppTextField {
                objectName: "hrFName"
                width: parent.width
                label: AppTranslations.t("hr.f_name", view.rev)
                icon: KitGlyphs.user
                enabled: !f.hasUser
                text: view.v.name
                onEdited: t => f.set("name", t)
            }
            Note {
                visible: f.hasUser
                text: AppTranslations.t("hr.name_from_user", view.rev)
            }
            AppTextField {
                objectName: "hrFJob"
                width: parent.width
                label: AppTranslations.t("hr.f_job", view.rev)
                optional: true
                text: view.v.job
                onEdited: t => f.set("job", t)
            }
            Row {
                width: parent.width
                spacing: 10
                AppTextField {
                    objectName: "hrFPhone"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_phone", view.rev)
                    keyboardType: "phone"
                    ltr: true
                    optional: true
                    text: view.v.phone
                    onEdited: t => f.set("phone", t)
                }
                AppTextField {
                    objectName: "hrFNid"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_national_id", view.rev)
                    ltr: true
                    optional: true
                    text: view.v.nid
                    onEdited: t => f.set("nid", t)
                }
            }
            AppTextField {
                id: hired
                objectName: "hrFHired"
                width: parent.width
                label: AppTranslations.t("hr.f_hired", view.rev)
                icon: KitGlyphs.calendar
                ltr: true
                optional: true
                text: view.v.hired
                onEdited: t => f.set("hired", t)
                suffix: CircleBtn {
                    objectName: "hrFHiredPick"
                    size: 34
                    icon: KitGlyphs.calendar
                    tooltip: hired.label
                    action: function () {
                        SheetHost.openDialog(Sheets.dayPickerDialog, {
                            first: HrEmployeeRules.hireFirst(), last: HrEmployeeRules.hireLast(),
                            day: HrEmployeeRules.hireStart(view.v.hired)
                        }, function (day) {
                            if (typeof day !== "string" || day.length === 0)
                                return
                            hired.text = day
                            f.set("hired", day)
                        })
                    }
                }
            }
            Chips {
                objectName: "hrFStatus"
                options: ["active", "left"]
                current: view.v.status
                prefix: "hr.status_"
                pick: function (o) { f.set("status", o) }
            }
            AppTextField {
                objectName: "hrFNotes"
                width: parent.width
                label: AppTranslations.t("hr.f_notes", view.rev)
                optional: true
                text: view.v.notes
                onEdited: t => f.set("notes", t)
            }
        }
    }

    // Salary.
    AppCard {
        width: view.width
        height: salary.height + 2 * inset
        Column {
            id: salary
            width: parent.width
            spacing: 12
            Title { text: AppTranslations.t("hr.sec_salary", view.rev); icon: KitGlyphs.money }
            Chips {
                objectName: "hrFPayType"
                options: ["monthly", "hourly", "none"]
                current: view.v.payType
                prefix: "hr.pay_type_"
                pick: function (o) { f.set("payType", o) }
            }
            Row {
                width: parent.width
                spacing: 10
                AppTextField {
                    objectName: "hrFPayAmount"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t(view.v.payType === "hourly" ? "hr.f_hour_rate" : "hr.f_pay_amount", view.rev)
                    keyboardType: "decimal"
                    ltr: true
                    enabled: view.v.payType !== "none"
                    text: view.v.payAmount
                    onEdited: t => f.set("payAmount", t)
                }
                AppTextField {
                    objectName: "hrFAllowance"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_allowance", view.rev)
                    keyboardType: "decimal"
                    ltr: true
                    optional: true
                    text: view.v.allowance
                    onEdited: t => f.set("allowance", t)
                }
            }
            Note { text: AppTranslations.t("hr.salary_help", view.rev) }
            Warn {
                objectName: "hrFHourlyWarn"
                visible: f.hourlyWarning
                text: AppTranslations.t("hr.hourly_warn", view.rev)
            }
        }
    }

    // Commissions and bonus.
    AppCard {
        width: view.width
        height: commission.height + 2 * inset
        Column {
            id: commission
            width: parent.width
            spacing: 12
            Title { text: AppTranslations.t("hr.sec_commission", view.rev); icon: KitGlyphs.chart }
            KitText {
                objectName: "hrFNeedsUser"
                visible: !f.hasUser
                width: parent.width
                text: AppTranslations.t("hr.comm_needs_user", view.rev)
                color: AppColors.warning
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            Label { text: AppTranslations.t("hr.f_rep_comm", view.rev) }
            Chips {
                objectName: "hrFRepType"
                enabled: f.hasUser
                options: ["none", "percent", "fixed"]
                current: view.v.repType
                prefix: "hr.rep_comm_"
                pick: function (o) { f.set("repType", o) }
            }
            AppTextField {
                objectName: "hrFRepVal"
                visible: view.v.repType !== "none"
                width: parent.width
                label: view.v.repType === "percent" ? "%" : AppTranslations.t("hr.f_per_device", view.rev)
                keyboardType: "decimal"
                ltr: true
                text: view.v.repVal
                onEdited: t => f.set("repVal", t)
            }
            Note { text: AppTranslations.t("hr.rep_comm_help", view.rev) }
            Label { text: AppTranslations.t("hr.f_sale_comm", view.rev) }
            Chips {
                objectName: "hrFSaleType"
                enabled: f.hasUser
                options: ["none", "percent"]
                current: view.v.saleType
                prefix: "hr.rep_comm_"
                pick: function (o) { f.set("saleType", o) }
            }
            AppTextField {
                objectName: "hrFSaleVal"
                visible: view.v.saleType !== "none"
                width: parent.width
                label: "%"
                keyboardType: "decimal"
                ltr: true
                text: view.v.saleVal
                onEdited: t => f.set("saleVal", t)
            }
            Row {
                width: parent.width
                spacing: 10
                AppTextField {
                    objectName: "hrFTarget"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_target", view.rev)
                    keyboardType: "decimal"
                    ltr: true
                    optional: true
                    enabled: f.hasUser
                    text: view.v.target
                    onEdited: t => f.set("target", t)
                }
                AppTextField {
                    objectName: "hrFTargetPct"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_target_pct", view.rev)
                    keyboardType: "decimal"
                    ltr: true
                    optional: true
                    enabled: f.hasUser
                    text: view.v.targetPct
                    onEdited: t => f.set("targetPct", t)
                }
            }
            Note { text: AppTranslations.t("hr.target_help", view.rev) }
        }
    }

    // Hours and attendance.
    AppCard {
        width: view.width
        height: attendance.height + 2 * inset
        Column {
            id: attendance
            width: parent.width
            spacing: 12
            Title { text: AppTranslations.t("hr.sec_attendance", view.rev); icon: KitGlyphs.clock }
            Rectangle {
                objectName: "hrFStoreOff"
                visible: !HrState.attendanceOn
                width: parent.width
                height: offColumn.implicitHeight + 24
                radius: 12
                color: AppColors.alpha(AppColors.muted, 0.10)
                Column {
                    id: offColumn
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("hr.att_store_off", view.rev)
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                    AppButton {
                        objectName: "hrFTurnOn"
                        kind: "ghost"
                        compact: true
                        label: AppTranslations.t("hr.att_turn_on", view.rev)
                        action: function () { AppNav.to(Routes.employeesHr, { tab: "settings" }) }
                    }
                }
            }
            SwitchRow {
                objectName: "hrFAttOn"
                label: AppTranslations.t("hr.f_att_enabled", view.rev)
                checked: view.v.attOn
                toggled: function (on) { f.set("attOn", on) }
            }
            SwitchRow {
                objectName: "hrFAttSelf"
                label: AppTranslations.t("hr.f_att_self", view.rev)
                help: AppTranslations.t(f.hasUser ? "hr.att_self_help" : "hr.att_self_no_user", view.rev)
                checked: f.selfShownOn
                enabled: f.hasUser && view.v.attOn
                toggled: function (on) { f.set("attSelf", on) }
            }
            Row {
                width: parent.width
                spacing: 10
                HrTimeField {
                    objectName: "hrFFrom"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_from", view.rev)
                    text: view.v.from
                    onEdited: t => f.set("from", t)
                }
                HrTimeField {
                    objectName: "hrFTo"
                    width: (parent.width - 10) / 2
                    label: AppTranslations.t("hr.f_to", view.rev)
                    text: view.v.to
                    onEdited: t => f.set("to", t)
                }
            }
            Label { text: AppTranslations.t("hr.f_work_days", view.rev) }
            Flow {
                objectName: "hrFDays"
                width: parent.width
                spacing: 8
                Repeater {
                    // Each chip carries the form's answers about its weekday (1 to 7).
                    model: [1, 2, 3, 4, 5, 6, 7].map(d => ({ day: d, label: () => AppTranslations.t("hr.dow_" + d, view.rev),
                                                             chosen: () => f.days.indexOf(d) >= 0, toggle: () => f.toggleDay(d) }))
                    delegate: FilterChoiceChip {
                        required property var modelData
                        objectName: "hrFDay_" + modelData.day
                        label: modelData.label()
                        selected: modelData.chosen()
                        action: modelData.toggle
                    }
                }
            }
        }
    }

    AppButton {
        objectName: "hrFSave"
        width: view.width
        expand: true
        busy: f.busy
        label: AppTranslations.t("common.save", view.rev)
        action: function () { f.save() }
    }
}
