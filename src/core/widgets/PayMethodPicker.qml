import QtQuick
import Morvelta

// The three payment-method chips ("cash", "card", "transfer"); a tap on any chip, the
// selected one included, calls `picked` with its key.
Column {
    id: picker
    property string value
    signal picked(string key)

    spacing: 6

    KitText {
        width: parent.width
        text: AppTranslations.t("pay_method.title", AppTranslations.revision)
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: AppColors.muted
    }

    Flow {
        width: picker.width > 0 ? picker.width : implicitWidth
        spacing: 6
        Repeater {
            // Each chip carries its method and the picker's answers about it.
            model: Kit.payMethods.map(m => ({ method: m, selected: () => m === picker.value,
                                              pick: () => picker.picked(m) }))
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property string method: modelData.method
                readonly property bool isSelected: modelData.selected()
                objectName: "payChip_" + method
                width: chipRow.implicitWidth + 28
                height: 38
                radius: height / 2
                color: isSelected ? AppColors.brand : AppColors.surface
                border.width: 1
                border.color: isSelected ? AppColors.brand : AppColors.line
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    IconGlyph {
                        icon: chip.method === "cash" ? KitGlyphs.money
                            : chip.method === "card" ? KitGlyphs.card : KitGlyphs.bank
                        size: 16
                        color: chip.isSelected ? "#FFFFFF" : AppColors.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        text: AppTranslations.t("pay_method." + chip.method, AppTranslations.revision)
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: chip.isSelected ? "#FFFFFF" : AppColors.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Pressable {
                    target: chip
                    tap: function () { chip.modelData.pick() }
                }
            }
        }
    }
}
