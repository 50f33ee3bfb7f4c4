import QtQuick
import Morvelta

// Records a payment on an account (received from a customer, or made to a supplier with
// `party` "supplier" and `accountId`): the currency (chips with more than one), the amount,
// the method and a note. Closes with true once recorded.
Item {
    id: sheet
    objectName: "paySheet"
    property string party: "client"
    property double clientId: 0
    property double accountId: clientId
    property var balances: ({})
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, as its button does.
    function accept() { st.save() }

    PaySheetController {
        id: st
        party: sheet.party
        accountId: sheet.accountId
        balances: sheet.balances
        onSaved: AppNav.close(sheet, true)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 12

            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t(st.titleKey, sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                objectName: "payOwes"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                // The sheet's balances: reading the controller's runs its pending binding from
                // inside this one, which changes this text again (a binding loop).
                text: AppTranslations.t(st.owedKey, sheet.rev) + ": " + DebtMoney.text(sheet.balances, sheet.rev)
                color: AppColors.muted
                font.pixelSize: 13
            }
            PillTabs {
                objectName: "payCurrencies"
                visible: st.currencies.length > 0
                width: parent.width
                values: st.currencies
                selected: st.cur
                onPicked: value => st.pick(value)
            }
            AppTextField {
                objectName: "payAmount"
                width: parent.width
                label: AppTranslations.t("debts.amount", sheet.rev)
                keyboardType: "number"
                ltr: true
                autofocus: true
                formatters: Kit.moneyFormatters
                text: st.amount
                onEdited: t => st.amount = t
                suffix: KitText {
                    text: st.cur
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }
            PillTabs {
                objectName: "payMethod"
                width: parent.width
                values: Kit.payMethods
                selected: st.method
                labelOf: function (k) { return AppTranslations.t("sales.m_" + k, sheet.rev) }
                onPicked: value => st.method = value
            }
            AppTextField {
                objectName: "payNote"
                width: parent.width
                label: AppTranslations.t("debts.note", sheet.rev)
                optional: true
                text: st.note
                onEdited: t => st.note = t
            }
            AppButton {
                objectName: "paySave"
                expand: true
                busy: st.busy
                icon: KitGlyphs.check
                label: AppTranslations.t("debts.receive_button", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}
