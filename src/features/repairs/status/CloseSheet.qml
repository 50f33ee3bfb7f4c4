import QtQuick
import Morvelta

// The close sheet of a repair that ends: the fee the customer pays anyway, what happened to
// the money paid above it, the used parts back to stock. Closes with {"close_fee",
// "close_refund", "close_parts"} or {"close_skip": 1}.
Item {
    id: sheet
    objectName: "closeSheet"
    readonly property string glyphCheck: "\ue182"
    property repairCloseData closeData
    readonly property alias form: st

    implicitHeight: body.implicitHeight + 28

    CloseSheetState { id: st; data: sheet.closeData }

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
            spacing: 10

            KitText {
                objectName: "closeTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: AppTranslations.tp("repair_close.title",
                                         ["s", AppTranslations.t("status." + st.status, AppTranslations.revision)],
                                         AppTranslations.revision)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: AppTranslations.t("repair_close.sub", AppTranslations.revision)
                color: AppColors.muted
                font.pixelSize: 13
            }
            SheetFigureRow {
                objectName: "closeTotal"
                label: AppTranslations.t("repair_close.total", AppTranslations.revision)
                value: Fmt.money(st.total, st.currency)
            }
            SheetFigureRow {
                objectName: "closePaid"
                label: AppTranslations.t("repair_close.paid", AppTranslations.revision)
                value: Fmt.money(st.paid, st.currency)
            }
            Item {
                width: parent.width
                height: Math.max(50, feeTexts.implicitHeight)
                Column {
                    id: feeTexts
                    anchors.left: parent.left
                    anchors.right: feeField.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("repair_close.fee", AppTranslations.revision)
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        wrapMode: Text.WordWrap
                    }
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("repair_close.fee_hint", AppTranslations.revision)
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.WordWrap
                    }
                }
                SheetAmountField {
                    id: feeField
                    objectName: "feeField"
                    width: 120
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    currency: st.currency
                    selectOnTap: true
                    text: st.feeText
                    onEdited: (t) => st.feeText = t
                }
            }

            Rectangle {
                objectName: "refundBox"
                visible: st.excess > 0
                width: parent.width
                height: refundColumn.implicitHeight + 20
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: AppColors.line
                Column {
                    id: refundColumn
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 4
                    KitText {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: AppTranslations.tp("repair_close.refund_q", ["a", Fmt.money(st.excess, st.currency)],
                                                 AppTranslations.revision)
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        // Each answer carries the sheet's answers about it.
                        model: [true, false].map(v => ({
                            value: v,
                            chosen: () => st.refund === v,
                            label: () => v ? AppTranslations.tp("repair_close.refund_yes",
                                                                ["a", Fmt.money(st.excess, st.currency)], AppTranslations.revision)
                                           : AppTranslations.t("repair_close.refund_no", AppTranslations.revision),
                            pick: () => { st.refund = v }
                        }))
                        delegate: Item {
                            id: choice
                            required property var modelData
                            readonly property bool chosen: modelData.chosen()
                            objectName: modelData.value ? "refundYes" : "refundNo"
                            width: parent ? parent.width : 0
                            height: 38
                            Rectangle {
                                id: radio
                                width: 20
                                height: 20
                                radius: 10
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                color: "transparent"
                                border.width: 2
                                border.color: choice.chosen ? AppColors.brand : AppColors.hint
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 10
                                    height: 10
                                    radius: 5
                                    color: AppColors.brand
                                    visible: choice.chosen
                                }
                            }
                            KitText {
                                anchors.left: radio.right
                                anchors.leftMargin: 10
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                wrapMode: Text.WordWrap
                                font.pixelSize: 14
                                text: choice.modelData.label()
                            }
                            Pressable {
                                target: choice
                                pressScale: 1
                                tap: function () { choice.modelData.pick() }
                            }
                        }
                    }
                }
            }

            Item {
                id: partsRow
                objectName: "partsBack"
                visible: st.parts > 0
                width: parent.width
                height: visible ? 40 : 0
                Rectangle {
                    id: box
                    width: 20
                    height: 20
                    radius: 5
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    color: st.partsBack ? AppColors.brand : "transparent"
                    border.width: 2
                    border.color: st.partsBack ? AppColors.brand : AppColors.hint
                    IconGlyph {
                        anchors.centerIn: parent
                        visible: st.partsBack
                        icon: sheet.glyphCheck
                        bold: true
                        mirror: false
                        size: 14
                        color: "#FFFFFF"
                    }
                }
                KitText {
                    anchors.left: box.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    text: AppTranslations.tp("repair_close.parts", ["n", Fmt.number(st.parts)], AppTranslations.revision)
                }
                Pressable {
                    target: partsRow
                    pressScale: 1
                    tap: function () { st.partsBack = !st.partsBack }
                }
            }

            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            SheetFigureRow {
                objectName: "closeNewTotal"
                label: AppTranslations.t("repair_close.new_total", AppTranslations.revision)
                labelColor: AppColors.ink
                labelWeight: Font.Bold
                value: Fmt.money(st.newTotal, st.currency)
            }
            SheetFigureRow {
                objectName: "closeOwed"
                label: AppTranslations.t("repair_close.owed", AppTranslations.revision)
                labelColor: AppColors.ink
                labelWeight: Font.Bold
                value: Fmt.money(st.owed, st.currency)
                valueColor: st.owed > 0 ? AppColors.danger : AppColors.ink
            }
            KitText {
                objectName: "closeFoot"
                width: parent.width
                wrapMode: Text.WordWrap
                color: AppColors.muted
                font.pixelSize: 12
                text: AppTranslations.t(st.status === "cancelled" ? "repair_close.foot_cancel" : "repair_close.foot_deliver",
                                        AppTranslations.revision)
            }
            AppButton {
                objectName: "closeSave"
                expand: true
                label: AppTranslations.t("repair_close.ok", AppTranslations.revision)
                action: function () { AppNav.close(sheet, st.saveResult()) }
            }
            AppButton {
                objectName: "closeSkip"
                expand: true
                kind: "ghost"
                label: AppTranslations.t("repair_close.skip", AppTranslations.revision)
                action: function () { AppNav.close(sheet, st.skipResult()) }
            }
        }
    }
}
