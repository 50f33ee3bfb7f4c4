import QtQuick
import Morvelta

// The used-device page's one action, full width: sell the device, or, once it is sold, the
// owner's invoice; nothing otherwise.
Item {
    id: root
    property TradingDetailController controller
    readonly property int rev: AppTranslations.revision
    readonly property string kind: controller ? controller.action : ""

    implicitHeight: sell.visible ? sell.implicitHeight : invoice.visible ? invoice.implicitHeight : 0
    height: implicitHeight

    AppButton {
        id: sell
        objectName: "tradingSell"
        visible: root.kind === "sell"
        width: parent.width
        expand: true
        kind: "lime"
        icon: TradingLook.coins
        label: AppTranslations.t("trading.sell", root.rev)
        action: function () { root.controller.sell() }
    }
    AppButton {
        id: invoice
        objectName: "tradingInvoice"
        visible: root.kind === "invoice"
        width: parent.width
        expand: true
        kind: "outline"
        icon: TradingLook.invoice
        label: AppTranslations.t("trading.invoice", root.rev)
        action: function () { root.controller.invoice() }
    }
}
