import QtQuick
import Morvelta

// One line of the purchase form: the new item's name and barcode, or the stock item's name
// and stock; qty, cost and sell price; the remove button.
AppCard {
    id: card
    objectName: "purchaseLine"
    property var line
    property string currency
    property var edit: null
    property var removeAction: null
    readonly property int rev: AppTranslations.revision

    inset: 14
    radius: 18
    implicitHeight: fields.implicitHeight + 2 * inset

    // The keys to the line's first field: the name of a new item, else the quantity.
    function focusFirst() {
        if (card.line.isNew)
            nameField.focusInput()
        else
            qtyField.focusInput()
    }

    Column {
        id: fields
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(head.implicitHeight, remove.height)
            Column {
                id: head
                anchors { left: parent.left; right: remove.left; rightMargin: 8 }
                AppTextField {
                    id: nameField
                    objectName: "lineName"
                    visible: card.line.isNew
                    width: parent.width
                    label: AppTranslations.t("pur.new_product", card.rev)
                    autofocus: card.line.isNew && card.line.name.length === 0
                    text: card.line.name
                    onEdited: t => card.edit("name", t)
                }
                KitText {
                    objectName: "lineStockName"
                    visible: !card.line.isNew
                    width: parent.width
                    text: card.line.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                KitText {
                    visible: !card.line.isNew
                    width: parent.width
                    text: AppTranslations.tp("pos.stock_n", ["n", Fmt.number(card.line.stock)], card.rev)
                    color: AppColors.muted
                    font.pixelSize: 12
                }
            }
            CircleBtn {
                id: remove
                objectName: "lineRemove"
                anchors.right: parent.right
                size: 34
                icon: KitGlyphs.close
                mirrorIcon: false
                tooltip: AppTranslations.t("common.delete", card.rev)
                action: function () { card.removeAction() }
            }
        }

        AppTextField {
            objectName: "lineBarcode"
            visible: card.line.isNew
            width: parent.width
            label: AppTranslations.t("parts.barcode", card.rev)
            ltr: true
            text: card.line.barcode
            onEdited: t => card.edit("barcode", t)
        }

        Row {
            width: parent.width
            spacing: 8
            AppTextField {
                id: qtyField
                objectName: "lineQty"
                width: (parent.width - 16) / 3
                label: AppTranslations.t("pur.qty", card.rev)
                keyboardType: "number"
                ltr: true
                text: card.line.qty
                onEdited: t => card.edit("qty", t)
            }
            AppTextField {
                objectName: "lineCost"
                width: (parent.width - 16) / 3
                label: AppTranslations.t("pur.cost", card.rev)
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: card.line.cost
                onEdited: t => card.edit("cost", t)
                suffix: KitText { text: card.currency; color: AppColors.muted; font.pixelSize: 12 }
            }
            AppTextField {
                objectName: "linePrice"
                width: (parent.width - 16) / 3
                label: AppTranslations.t("pur.sell_price", card.rev)
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: card.line.price
                onEdited: t => card.edit("price", t)
                suffix: KitText { text: card.currency; color: AppColors.muted; font.pixelSize: 12 }
            }
        }
    }
}
