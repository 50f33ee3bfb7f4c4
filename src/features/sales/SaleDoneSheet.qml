import QtQuick
import Morvelta

// A finished sale: reference and customer, total, what is still owed, the items sold
// without enough stock, and the receipt printed, shared or sent; "New sale" closes it.
Item {
    id: sheet
    objectName: "saleDoneSheet"
    property sale sale
    property var warnings: []
    property receiptSettings receipt
    readonly property int rev: AppTranslations.revision

    implicitHeight: column.implicitHeight + 28
    // The keys open on "New sale": Enter goes on to the next customer.
    property Item openFocus: newSale

    SaleDoneState {
        id: done
        sale: sheet.sale
        warnings: sheet.warnings
        receipt: sheet.receipt
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: sheet.width - 40
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: AppColors.alpha(AppColors.success, 0.14)
            IconGlyph { anchors.centerIn: parent; icon: KitGlyphs.checkCircle; size: 44; mirror: false; color: AppColors.success }
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("pos.done", sheet.rev)
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        KitText {
            objectName: "doneRef"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: done.refLine
            color: AppColors.muted
        }
        KitText {
            objectName: "doneTotal"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: done.totalText
            font.pixelSize: 30
            font.weight: Font.Bold
        }
        KitText {
            objectName: "doneRemaining"
            visible: done.remainingText.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: done.remainingText
            color: AppColors.danger
            font.weight: Font.Bold
        }
        KitText {
            objectName: "doneWarnings"
            visible: done.warningText.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: done.warningText
            color: AppColors.warning
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        AppButton {
            objectName: "donePrint"
            width: parent.width
            expand: true
            icon: PosGlyphs.printer
            label: AppTranslations.t("sales.print", sheet.rev)
            action: function () { done.print() }
        }
        AppButton {
            objectName: "doneShare"
            width: parent.width
            expand: true
            kind: "ghost"
            icon: PosGlyphs.share
            label: AppTranslations.t("sales.share", sheet.rev)
            action: function () { done.share() }
        }
        AppButton {
            objectName: "doneSend"
            visible: done.canSend
            width: parent.width
            expand: true
            kind: "outline"
            icon: PosGlyphs.whatsapp
            label: AppTranslations.t("sales.send_wa", sheet.rev)
            action: function () { done.send() }
        }
        KitText {
            id: newSale
            objectName: "doneNew"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppTranslations.t("pos.new_sale", sheet.rev)
            color: AppColors.brand
            font.weight: Font.Bold
            topPadding: 6
            bottomPadding: 6
            Pressable { tap: function () { SheetHost.close(sheet) } }
        }
    }
}
