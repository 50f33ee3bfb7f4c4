import QtQuick
import Morvelta

// Records a return against a sale: how many of each line come back, the reason, restock,
// the refund method and the live preview. Closes with the service's reply once recorded.
Item {
    id: sheet
    objectName: "saleReturnSheet"
    property sale sale
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    SaleReturnController {
        id: st
        sale: sheet.sale
        onSaved: done => AppNav.close(sheet, done)
    }

    Flickable {
        id: flick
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
                objectName: "returnTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: st.title
                font.pixelSize: 18
                font.weight: Font.ExtraBold
            }

            Item {
                width: parent.width
                height: Math.max(pickText.implicitHeight, allButton.height)
                KitText {
                    id: pickText
                    anchors { left: parent.left; right: allButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: AppTranslations.t("sales.ret_pick", sheet.rev)
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                AppButton {
                    id: allButton
                    objectName: "returnAll"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    compact: true
                    kind: "ghost"
                    label: AppTranslations.t("sales.ret_all", sheet.rev)
                    action: function () { st.all() }
                }
            }

            Repeater {
                model: st.lines
                delegate: Rectangle {
                    id: lineCard
                    objectName: "returnLine"
                    required property returnLineRow modelData
                    readonly property bool picked: modelData.qty > 0
                    width: parent ? parent.width : 0
                    height: 64
                    radius: 16
                    color: picked ? AppColors.alpha(AppColors.warning, 0.10) : AppColors.surface
                    border.width: 1
                    border.color: picked ? AppColors.warning : AppColors.line

                    Column {
                        anchors { left: parent.left; leftMargin: 14; right: stepper.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        spacing: 2
                        KitText {
                            width: parent.width
                            text: lineCard.modelData.name
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitText {
                            width: parent.width
                            text: lineCard.modelData.sub
                            color: AppColors.muted
                            font.pixelSize: 12
                        }
                    }
                    Row {
                        id: stepper
                        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        spacing: 6
                        CircleBtn {
                            objectName: "minus"
                            icon: "\ue32a"
                            tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                            size: 34
                            action: function () { st.step(lineCard.modelData.lineId, -1) }
                        }
                        KitText {
                            objectName: "qty"
                            width: 28
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: String(lineCard.modelData.qty)
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                        CircleBtn {
                            objectName: "plus"
                            icon: KitGlyphs.plus
                            tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                            size: 34
                            action: function () { st.step(lineCard.modelData.lineId, 1) }
                        }
                    }
                }
            }

            KitText {
                text: AppTranslations.t("sales.ret_reason", sheet.rev)
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            PillTabs {
                objectName: "reasonChips"
                width: parent.width
                values: st.reasons
                selected: st.reason
                onPicked: value => st.reason = value
            }
            AppTextField {
                objectName: "reasonField"
                width: parent.width
                hint: AppTranslations.t("sales.ret_reason_hint", sheet.rev)
                text: st.reason
                onEdited: t => st.reason = t
            }

            Item {
                objectName: "restockRow"
                width: parent.width
                height: Math.max(restockTexts.implicitHeight, 30) + 8
                Column {
                    id: restockTexts
                    anchors { left: parent.left; right: track.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("sales.ret_restock", sheet.rev)
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("sales.ret_restock_hint", sheet.rev)
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    id: track
                    objectName: "restockSwitch"
                    readonly property bool checked: st.restock
                    width: 46
                    height: 26
                    radius: 13
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    color: checked ? AppColors.brand : AppColors.line
                    Rectangle {
                        width: 20
                        height: 20
                        radius: 10
                        y: 3
                        color: "#FFFFFF"
                        x: track.checked !== AppTranslations.rtl ? track.width - width - 3 : 3
                    }
                }
                Pressable {
                    target: parent
                    pressScale: 1
                    tap: function () { st.restock = !st.restock }
                }
            }

            // Rows that a choice may bring keep their room while they are not shown, so the
            // sheet does not grow upwards under the pointer.
            Column {
                objectName: "refundMethod"
                visible: st.preview.mayRefund
                opacity: st.preview.hasRefund ? 1 : 0
                enabled: st.preview.hasRefund
                width: parent.width
                spacing: 8
                KitText {
                    text: AppTranslations.t("sales.ret_method", sheet.rev)
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                PillTabs {
                    objectName: "methodChips"
                    width: parent.width
                    values: ["cash", "card", "transfer"]
                    selected: st.method
                    labelOf: function (k) { return AppTranslations.t("sales.m_" + k, sheet.rev) }
                    onPicked: value => st.method = value
                }
            }

            Rectangle {
                objectName: "returnSummary"
                width: parent.width
                height: summary.implicitHeight + 24
                radius: 16
                color: AppColors.alpha(AppColors.brand, 0.07)
                Column {
                    id: summary
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 4
                    SaleRow {
                        greyLabel: false
                        strongValue: true
                        objectName: "returnValue"
                        label: AppTranslations.t("sales.ret_value", sheet.rev)
                        value: st.preview.value
                        bold: true
                    }
                    KitText {
                        objectName: "returnDiscountNote"
                        visible: st.preview.mayDiscountNote
                        opacity: st.preview.discountNote ? 1 : 0
                        width: parent.width
                        text: AppTranslations.t("sales.ret_discount_note", sheet.rev)
                        color: AppColors.muted
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                    }
                    SaleRow {
                        greyLabel: false
                        strongValue: true
                        objectName: "returnRefund"
                        visible: st.preview.mayRefund
                        opacity: st.preview.hasRefund ? 1 : 0
                        label: AppTranslations.t("sales.ret_refund", sheet.rev)
                        value: st.preview.refund
                        tone: AppColors.danger
                    }
                    SaleRow {
                        greyLabel: false
                        strongValue: true
                        objectName: "returnDebtOff"
                        visible: st.preview.mayDebtOff
                        opacity: st.preview.hasDebtOff ? 1 : 0
                        label: AppTranslations.t("sales.ret_debt_off", sheet.rev)
                        value: st.preview.debtOff
                    }
                }
            }

            AppButton {
                objectName: "returnConfirm"
                expand: true
                kind: "danger"
                busy: st.busy
                label: AppTranslations.t("sales.ret_confirm", sheet.rev)
                action: st.any ? function () { st.save() } : null
            }
        }
    }
}
