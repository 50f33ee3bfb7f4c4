import QtQuick
import Morvelta

// Pays the month's salary: what is still owed, the advances to take off (the cash follows
// them), the cash paid now, the method and a note. Closes with true once recorded.
Item {
    id: sheet
    objectName: "hrPaySheet"
    property var empId: 0
    property string cur
    property string month
    property real remaining: 0
    property real openAdvances: 0
    property string deduct
    property string cash
    property string note
    property string method: "cash"
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    // Sends, as the button does; Enter runs it too (through the sheet frame).
    function accept() {
        if (!sender.busy)
            sender.pay(sheet.empId, sheet.month, sheet.cash, sheet.deduct, sheet.openAdvances, sheet.method, sheet.note)
    }

    HrSheetSender {
        id: sender
        onSent: AppNav.close(sheet, true)
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 4
        width: sheet.width - 40
        spacing: 12

        KitText {
            objectName: "hrPayTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Bidi.join([AppTranslations.t("hr.btn_pay", sheet.rev), sheet.month])
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }
        Rectangle {
            width: parent.width
            height: 52
            radius: 14
            color: AppColors.alpha(AppColors.brand, 0.07)
            KitText {
                anchors { left: parent.left; leftMargin: 14; right: owed.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("hr.line_remaining", sheet.rev)
                font.pixelSize: 14
                elide: Text.ElideRight
            }
            KitText {
                id: owed
                objectName: "hrPayRemaining"
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                text: Fmt.money(sheet.remaining, sheet.cur)
                font.pixelSize: 16
                font.weight: Font.Bold
            }
        }
        AppTextField {
            objectName: "hrPayDeduct"
            visible: sheet.openAdvances > 0
            width: parent.width
            label: AppTranslations.t("hr.deduct_adv", sheet.rev) + " ("
                   + AppTranslations.tp("hr.open_x", ["a", Fmt.money(sheet.openAdvances, sheet.cur)], sheet.rev) + ")"
            keyboardType: "decimal"
            ltr: true
            text: sheet.deduct
            onEdited: t => {
                sheet.deduct = t
                sheet.cash = HrEmployeeRules.cashFor(sheet.remaining, t)
                cashField.text = sheet.cash
            }
        }
        Column {
            width: parent.width
            spacing: 4
            AppTextField {
                id: cashField
                objectName: "hrPayCash"
                width: parent.width
                label: AppTranslations.t("hr.cash_now", sheet.rev)
                icon: KitGlyphs.money
                keyboardType: "decimal"
                ltr: true
                text: sheet.cash
                onEdited: t => sheet.cash = t
                suffix: KitText {
                    text: sheet.cur
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }
            KitText {
                width: parent.width
                text: AppTranslations.t("hr.cash_help", sheet.rev)
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Flow {
            objectName: "hrPayMethods"
            width: parent.width
            spacing: 8
            Repeater {
                // Each chip carries the sheet's answers about its method.
                model: ["cash", "transfer", "card"].map(k => ({ key: k, label: () => AppTranslations.t("hr.method_" + k, sheet.rev),
                                                             chosen: () => sheet.method === k, choose: () => { sheet.method = k } }))
                delegate: FilterChoiceChip {
                    required property var modelData
                    objectName: "hrMethod_" + modelData.key
                    label: modelData.label()
                    selected: modelData.chosen()
                    action: modelData.choose
                }
            }
        }
        AppTextField {
            objectName: "hrPayNote"
            width: parent.width
            label: AppTranslations.t("hr.note", sheet.rev)
            optional: true
            text: sheet.note
            onEdited: t => sheet.note = t
        }
        AppButton {
            objectName: "hrPayConfirm"
            expand: true
            busy: sender.busy
            label: AppTranslations.t("hr.btn_confirm_pay", sheet.rev)
            action: sheet.accept
        }
    }
}
