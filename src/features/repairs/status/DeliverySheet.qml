import QtQuick
import Morvelta

// The delivery sheet: what the customer pays now and how; the rest goes on his account.
// Closes with {"pay_now", "pay_method"} or {"pay_full": 1, "pay_method"}.
Item {
    id: sheet
    objectName: "deliverySheet"
    readonly property string glyphDeliver: "\ue184"
    readonly property string glyphMoney: "\ue588"
    property repairTicket ticket
    readonly property alias form: st

    implicitHeight: body.implicitHeight + 28
    opacity: 0
    Component.onCompleted: fade.start()
    NumberAnimation { id: fade; target: sheet; property: "opacity"; to: 1; duration: Motion.on ? 200 : 0 }

    DeliverySheetState { id: st; ticket: sheet.ticket }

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
                width: parent.width
                text: AppTranslations.t("delivery.title", AppTranslations.revision)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            SheetFigureRow {
                objectName: "deliveryTotal"
                label: AppTranslations.t("delivery.total", AppTranslations.revision)
                value: Fmt.money(st.total, st.currency)
            }
            SheetFigureRow {
                objectName: "deliveryPaid"
                label: AppTranslations.t("delivery.paid", AppTranslations.revision)
                value: Fmt.money(st.paid, st.currency)
            }
            Item {
                width: parent.width
                height: 50
                KitText {
                    anchors.left: parent.left
                    anchors.right: payNow.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t("delivery.pay_now", AppTranslations.revision)
                    color: AppColors.muted
                    font.pixelSize: 14
                }
                SheetAmountField {
                    id: payNow
                    objectName: "payNowField"
                    width: 130
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    currency: st.currency
                    autofocus: true
                    text: st.text
                    onEdited: (t) => st.text = t
                }
            }
            PayMethodPicker {
                objectName: "deliveryMethod"
                width: parent.width
                value: st.method
                onPicked: (key) => st.method = key
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            SheetFigureRow {
                objectName: "deliveryRest"
                label: AppTranslations.t("delivery.rest", AppTranslations.revision)
                labelColor: AppColors.ink
                labelWeight: Font.DemiBold
                value: Fmt.money(st.rest, st.currency)
                valueSize: 24
                valueWeight: Font.Black
                valueColor: st.rest > 0 ? AppColors.danger : AppColors.success
            }
            Rectangle {
                objectName: "deliveryNote"
                visible: st.rest > 0
                width: parent.width
                height: noteText.implicitHeight + 22
                radius: 12
                color: st.clientKnown ? AppColors.alpha(AppColors.warning, 0.12) : AppColors.alpha(AppColors.danger, 0.10)
                KitText {
                    id: noteText
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WordWrap
                    text: st.note
                    font.pixelSize: 13
                    color: st.clientKnown ? AppColors.ink : AppColors.danger
                }
            }
            Item { width: 1; height: 2 }
            AppButton {
                id: mainButton
                objectName: "deliverMain"
                expand: true
                height: 54
                icon: sheet.glyphDeliver
                label: st.mainLabel
                action: st.mainEnabled ? function () { AppNav.close(sheet, st.partResult()) } : null
            }
            AppButton {
                objectName: "deliverFull"
                expand: true
                kind: "outline"
                icon: sheet.glyphMoney
                label: AppTranslations.t("delivery.full", AppTranslations.revision)
                action: function () { AppNav.close(sheet, st.fullResult()) }
            }
        }
    }
}
