import QtQuick
import Morvelta

// A cart line's unit price: closes with the amount as typed (Save or Enter), false on Cancel.
Item {
    id: dialog
    objectName: "posPriceDialog"
    property string title
    property string price
    property string currency
    readonly property int rev: AppTranslations.revision

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12
        KitText {
            width: parent.width
            text: dialog.title
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        AppTextField {
            id: field
            objectName: "priceField"
            width: parent.width
            label: AppTranslations.t("parts.price", dialog.rev)
            text: dialog.price
            ltr: true
            keyboardType: "decimal"
            formatters: Kit.moneyFormatters
            autofocus: true
            suffix: KitText { text: dialog.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            onSubmitted: SheetHost.close(dialog, field.text)
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            AppButton {
                objectName: "priceCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { SheetHost.close(dialog, false) }
            }
            AppButton {
                objectName: "priceSave"
                compact: true
                label: AppTranslations.t("common.save", dialog.rev)
                action: function () { SheetHost.close(dialog, field.text) }
            }
        }
    }
}
