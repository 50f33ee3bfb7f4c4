import QtQuick
import Morvelta

// An item that is not in the list: a description and a price. "Add to cart" closes with
// {"name", "price"} as typed, Cancel with false.
Item {
    id: dialog
    objectName: "posFreeItemDialog"
    property string currency
    readonly property int rev: AppTranslations.revision

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 40

    function add() { SheetHost.close(dialog, { name: nameField.text, price: priceField.text }) }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 10
        KitText {
            width: parent.width
            text: AppTranslations.t("pos.free_item", dialog.rev)
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        AppTextField {
            id: nameField
            objectName: "freeName"
            width: parent.width
            label: AppTranslations.t("pos.free_name", dialog.rev)
            autofocus: true
            inputAction: "next"
        }
        AppTextField {
            id: priceField
            objectName: "freePrice"
            width: parent.width
            label: AppTranslations.t("parts.price", dialog.rev)
            ltr: true
            keyboardType: "decimal"
            formatters: Kit.moneyFormatters
            suffix: KitText { text: dialog.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            onSubmitted: dialog.add()
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            AppButton {
                objectName: "freeCancel"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { SheetHost.close(dialog, false) }
            }
            AppButton {
                objectName: "freeAdd"
                compact: true
                label: AppTranslations.t("pos.add_to_cart", dialog.rev)
                action: function () { dialog.add() }
            }
        }
    }
}
