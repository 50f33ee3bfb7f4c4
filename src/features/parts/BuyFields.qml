import QtQuick
import Morvelta

// How incoming stock was paid for: the five mode chips and, unless "none", the supplier list
// and a hint. The owner keeps `mode` and `supplierId` and hears the two signals.
Rectangle {
    id: block
    objectName: "buyFields"
    property string mode: "none"
    property var supplierId: null
    signal modeChosen(string mode)
    signal supplierChosen(var id)
    readonly property int rev: AppTranslations.revision
    readonly property var icons: ({ "none": TradingLook.box, "cash": KitGlyphs.money, "card": KitGlyphs.card,
                                    "transfer": KitGlyphs.bank, "account": TradingLook.invoice })

    width: parent ? parent.width : 300
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: AppColors.surfaceAlt
    border.width: 1
    border.color: AppColors.line

    BuyFieldsState {
        id: st
        onModeChosen: m => block.modeChosen(m)
        onSupplierChosen: id => block.supplierChosen(id)
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 10

        KitText {
            width: parent.width
            text: AppTranslations.t("buy.title", block.rev)
            font.pixelSize: 14
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                // Each chip carries the block's answers about its mode.
                model: st.modes.map(m => ({ mode: m, chosen: () => block.mode === m.key, choose: () => st.chooseMode(m.key) }))
                delegate: ProductChip {
                    required property var modelData
                    objectName: "buyMode_" + modelData.mode.key
                    label: modelData.mode.label
                    selected: modelData.chosen()
                    action: modelData.choose
                }
            }
        }
        Column {
            width: parent.width
            spacing: 6
            visible: block.mode !== "none"
            KitText {
                text: AppTranslations.t("buy.supplier", block.rev)
                font.pixelSize: 12
                color: AppColors.muted
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    // Each chip carries the block's answers about its supplier.
                    model: st.suppliers.map(s => ({ supplier: s,
                                                    chosen: () => (block.supplierId === null || block.supplierId === undefined ? 0 : Number(block.supplierId)) === Number(s.value),
                                                    choose: () => st.chooseSupplier(s.value) }))
                    delegate: ProductChip {
                        required property var modelData
                        objectName: "buySupplier_" + modelData.supplier.value
                        label: modelData.supplier.label
                        filled: false
                        check: true
                        selected: modelData.chosen()
                        action: modelData.choose
                    }
                }
            }
            KitText {
                width: parent.width
                text: st.hint(block.mode)
                font.pixelSize: 12
                color: AppColors.muted
                wrapMode: Text.WordWrap
            }
        }
    }
}
