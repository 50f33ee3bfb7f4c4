import QtQuick
import Morvelta

// Sells a device: the price (prefilled), the buyer, the live profit with the "finance"
// permission; closes with true after the sale.
Item {
    id: sheet
    objectName: "tradingSellSheet"
    property tradedDevice device
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, as its button does.
    function accept() { st.save() }

    TradingSellController {
        id: st
        device: sheet.device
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
                text: AppTranslations.t("trading.sell", sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: st.deviceName
                color: AppColors.muted
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            AppTextField {
                objectName: "sellPrice"
                width: parent.width
                label: AppTranslations.t("trading.sell_price", sheet.rev)
                keyboardType: "number"
                ltr: true
                autofocus: true
                formatters: Kit.moneyFormatters
                text: st.price
                errorText: st.error
                inputAction: "next"
                onEdited: t => st.price = t
                suffix: KitText { text: st.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            }
            AppTextField {
                objectName: "sellBuyer"
                width: parent.width
                label: AppTranslations.t("trading.buyer_name", sheet.rev)
                optional: true
                text: st.buyerName
                inputAction: "next"
                onEdited: t => st.buyerName = t
            }
            AppTextField {
                objectName: "sellPhone"
                width: parent.width
                label: AppTranslations.t("trading.buyer_phone", sheet.rev)
                optional: true
                keyboardType: "phone"
                ltr: true
                text: st.buyerPhone
                onEdited: t => st.buyerPhone = t
            }
            Rectangle {
                objectName: "sellProfit"
                visible: st.showProfit
                readonly property color tone: st.profit >= 0 ? AppColors.success : AppColors.danger
                width: parent.width
                height: 56
                radius: 16
                color: AppColors.alpha(tone, 0.1)
                border.width: 1
                border.color: AppColors.alpha(tone, 0.35)
                IconGlyph {
                    id: icon
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    icon: st.profit >= 0 ? TradingLook.trendUp : TradingLook.trendDown
                    size: 20
                    color: parent.tone
                }
                KitText {
                    anchors { left: icon.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
                    text: AppTranslations.t("trading.profit", sheet.rev)
                    color: parent.tone
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                KitText {
                    objectName: "sellProfitValue"
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    text: "\u200E" + st.profitText + "\u200E"
                    color: parent.tone
                    font.pixelSize: 17
                    font.weight: Font.ExtraBold
                }
            }
            AppButton {
                objectName: "sellConfirm"
                expand: true
                icon: KitGlyphs.check
                busy: st.busy
                label: AppTranslations.t("trading.confirm_sale", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}
