import QtQuick
import Morvelta

// How many units of the chosen part the repair uses: a stepper from 1 to the stock (at
// most 9,999) and the add button, which closes the sheet with the quantity.
Item {
    id: sheet
    objectName: "partQtySheet"
    property partSearchItem item
    property int max: 1

    implicitHeight: column.implicitHeight + 28

    // Opens with the main button holding the keys, so they show.
    property Item openFocus: addButton
    // Enter adds, as the add button does.
    function accept() { AppNav.close(sheet, qty.value) }

    PartQuantity {
        id: qty
        objectName: "partQuantity"
        max: sheet.max
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20; topMargin: 4 }
        spacing: 6

        KitText {
            objectName: "partQtyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.item.name
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        KitText {
            objectName: "partQtyAvailable"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("repair.available", AppTranslations.revision) + ": " + sheet.max
            color: AppColors.muted
            font.pixelSize: 13
        }
        Item { width: 1; height: 14 }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18
            LayoutMirroring.enabled: false

            CircleBtn {
                objectName: "qtyMinus"
                size: 52
                icon: AppIcons.minus
                tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                mirrorIcon: false
                enabled: qty.canDecrease
                opacity: enabled ? 1 : 0.4
                action: qty.canDecrease ? function () { qty.decrease() } : null
                anchors.verticalCenter: parent.verticalCenter
            }
            Item {
                width: 90
                height: 64
                anchors.verticalCenter: parent.verticalCenter
                KitText {
                    id: figure
                    objectName: "qtyValue"
                    anchors.centerIn: parent
                    text: qty.value
                    font.pixelSize: 40
                    font.weight: Font.Black
                    transformOrigin: Item.Center
                    Connections {
                        target: qty
                        function onChanged() { pop.restart() }
                    }
                    NumberAnimation {
                        id: pop
                        target: figure
                        property: "scale"
                        from: Motion.on ? 0.6 : 1
                        to: 1
                        duration: 160
                        easing.type: Easing.OutBack
                    }
                }
            }
            CircleBtn {
                objectName: "qtyPlus"
                size: 52
                icon: KitGlyphs.plus
                tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                mirrorIcon: false
                enabled: qty.canIncrease
                opacity: enabled ? 1 : 0.4
                action: qty.canIncrease ? function () { qty.increase() } : null
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Item { width: 1; height: 18 }
        AppButton {
            id: addButton
            objectName: "qtyAdd"
            expand: true
            label: AppTranslations.t("repair.add_part", AppTranslations.revision)
            icon: KitGlyphs.plus
            action: function () { sheet.accept() }
        }
    }
}
