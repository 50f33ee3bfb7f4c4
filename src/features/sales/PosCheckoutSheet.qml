import QtQuick
import Morvelta

// The checkout: the cart's lines (price dialog, minus and plus), subtotal, discount, total,
// the customer, the payment method with cash received and change or the amount paid now,
// and "Complete sale". While the sale is on its way the sheet stays (holdOpen).
Item {
    id: sheet
    objectName: "posCheckoutSheet"
    property PosController controller
    readonly property PosController c: controller
    readonly property int rev: AppTranslations.revision + SessionService.revision
    // Barrier, drag and Escape do nothing while the sale is being sent.
    readonly property bool holdOpen: c ? c.busy : false

    implicitHeight: column.implicitHeight + 28

    // Without an amount to type (a card sale) the keys open on "Complete sale".
    property Item openFocus: completeButton

    // Enter completes the sale, as "Complete sale" does.
    function accept() {
        if (sheet.c.cart.size > 0 && !sheet.c.busy)
            sheet.c.pay(paidNow.text)
    }

    component Money: KitText {
        font.weight: Font.DemiBold
    }
    component AmountField: AppTextField {
        id: amount
        property string currency
        width: 170
        ltr: true
        keyboardType: "decimal"
        formatters: Kit.moneyFormatters
        hint: "0"
        suffix: KitText { text: amount.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
    }
    component MethodBtn: Rectangle {
        id: tile
        property string method
        property string icon
        property string chosen
        property int rev
        signal picked(string method)
        readonly property bool selected: chosen === method
        height: 64
        radius: 14
        color: selected ? AppColors.brand : AppColors.surface
        border.width: selected ? 0 : 1
        border.color: AppColors.line
        Column {
            anchors.centerIn: parent
            spacing: 4
            IconGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: tile.icon
                size: 20
                mirror: false
                color: tile.selected ? AppColors.white : AppColors.brand
            }
            KitText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppTranslations.t("sales.m_" + tile.method, tile.rev)
                color: tile.selected ? AppColors.white : AppColors.ink
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        Pressable { tap: function () { tile.picked(tile.method) } }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: sheet.width - 40
        spacing: 12

        KitText {
            text: AppTranslations.t("pos.cart", sheet.rev)
            font.pixelSize: 18
            font.weight: Font.Bold
        }

        Repeater {
            model: sheet.c.cart
            delegate: Item {
                id: line
                objectName: "checkoutLine"
                required property int index
                required property string name
                required property string note
                required property bool over
                required property string totalText
                required property int qty
                width: parent ? parent.width : 0
                height: 48
                Column {
                    id: lineInfo
                    anchors { left: parent.left; right: qtyRow.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    KitText {
                        width: parent.width
                        text: line.name
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitText {
                        objectName: "lineNote"
                        width: parent.width
                        text: line.note
                        font.pixelSize: 12
                        font.weight: line.over ? Font.Bold : Font.Normal
                        color: line.over ? AppColors.warning : AppColors.muted
                        elide: Text.ElideRight
                    }
                }
                Pressable {
                    objectName: "checkoutLinePrice"
                    anchors.fill: lineInfo
                    target: lineInfo
                    tap: function () { sheet.c.editLinePrice(line.index) }
                }
                Row {
                    id: qtyRow
                    anchors { right: lineTotal.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    CircleBtn {
                        objectName: "lineMinus"
                        size: 32
                        icon: PosGlyphs.minus
                        tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                        mirrorIcon: false
                        action: function () { sheet.c.setQty(line.index, line.qty - 1) }
                    }
                    KitText {
                        width: 26
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: String(line.qty)
                        font.weight: Font.Bold
                    }
                    CircleBtn {
                        objectName: "linePlus"
                        size: 32
                        icon: PosGlyphs.plus
                        tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                        mirrorIcon: false
                        action: function () { sheet.c.plusLine(line.index) }
                    }
                }
                Money {
                    id: lineTotal
                    width: 90
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    horizontalAlignment: Text.AlignRight
                    text: line.totalText
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: AppColors.line }

        Item {
            width: parent.width
            height: 22
            KitText { anchors.left: parent.left; text: AppTranslations.t("pos.subtotal", sheet.rev); color: AppColors.muted }
            Money { objectName: "checkoutSubtotal"; anchors.right: parent.right; text: sheet.c.subtotalText }
        }
        Item {
            width: parent.width
            height: discount.height
            KitText {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("pos.discount", sheet.rev)
                color: AppColors.muted
            }
            AmountField {
                id: discount
                objectName: "checkoutDiscount"
                currency: sheet.c ? sheet.c.currency : ""
                anchors.right: parent.right
                text: sheet.c.discountInput()
                onEdited: text => sheet.c.setDiscountText(text)
            }
        }
        Item {
            width: parent.width
            height: totalValue.implicitHeight
            KitText { anchors { left: parent.left; verticalCenter: parent.verticalCenter } text: AppTranslations.t("pos.total", sheet.rev); font.weight: Font.Bold }
            Money { id: totalValue; objectName: "checkoutTotal"; anchors.right: parent.right; text: sheet.c.totalText; font.pixelSize: 26; font.weight: Font.Bold }
        }

        Rectangle {
            objectName: "checkoutClient"
            width: parent.width
            height: 58
            radius: 14
            color: AppColors.surfaceAlt
            border.width: 1
            border.color: AppColors.line
            Row {
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 10
                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: PosGlyphs.user
                    size: 22
                    color: sheet.c.hasClient ? AppColors.brand : AppColors.hint
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        objectName: "checkoutClientName"
                        text: sheet.c.hasClient ? sheet.c.client.name : AppTranslations.t("pos.pick_client", sheet.rev)
                        font.weight: sheet.c.hasClient ? Font.Bold : Font.Normal
                    }
                    KitText {
                        visible: sheet.c.hasClient
                        text: sheet.c.hasClient ? sheet.c.client.phone : ""
                        font.pixelSize: 12
                        color: AppColors.muted
                    }
                }
            }
            Pressable { tap: function () { sheet.c.pickClient() } }
            CircleBtn {
                objectName: "checkoutClientClear"
                visible: sheet.c.hasClient
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                size: 34
                icon: KitGlyphs.close
                tooltip: AppTranslations.t("common.clear", AppTranslations.revision)
                action: function () { sheet.c.clearClient() }
            }
            IconGlyph {
                visible: !sheet.c.hasClient
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                icon: KitGlyphs.chevronEnd
                size: 18
                color: AppColors.hint
            }
        }

        Row {
            width: parent.width
            spacing: 10
            MethodBtn { objectName: "methodCash"; width: (parent.width - 20) / 3; method: "cash"; icon: PosGlyphs.cash
                        chosen: sheet.c.method; rev: sheet.rev; onPicked: m => sheet.c.method = m }
            MethodBtn { objectName: "methodCard"; width: (parent.width - 20) / 3; method: "card"; icon: PosGlyphs.card
                        chosen: sheet.c.method; rev: sheet.rev; onPicked: m => sheet.c.method = m }
            MethodBtn { objectName: "methodAccount"; width: (parent.width - 20) / 3; method: "account"; icon: PosGlyphs.account
                        chosen: sheet.c.method; rev: sheet.rev; onPicked: m => sheet.c.method = m }
        }

        Item {
            visible: sheet.c.method === "cash"
            width: parent.width
            height: visible ? received.height : 0
            KitText { anchors { left: parent.left; verticalCenter: parent.verticalCenter } text: AppTranslations.t("pos.received", sheet.rev); color: AppColors.muted }
            // The cash counted is typed first: the sheet opens in it (or in the amount paid now).
            AmountField { id: received; objectName: "checkoutReceived"; anchors.right: parent.right; currency: sheet.c ? sheet.c.currency : ""
                          autofocus: sheet.c !== null && sheet.c.method === "cash" }
        }
        Item {
            readonly property string change: { sheet.c.total; return sheet.c.changeText(received.text) }
            visible: sheet.c.method === "cash" && change.length > 0
            width: parent.width
            height: visible ? 22 : 0
            KitText { anchors.left: parent.left; text: AppTranslations.t("pos.change", sheet.rev); color: AppColors.success; font.weight: Font.Bold }
            Money { objectName: "checkoutChange"; anchors.right: parent.right; text: parent.change; color: AppColors.success; font.weight: Font.Bold }
        }
        Item {
            visible: sheet.c.method === "account"
            width: parent.width
            height: visible ? paidNow.height : 0
            KitText { anchors { left: parent.left; verticalCenter: parent.verticalCenter } text: AppTranslations.t("pos.paid_now", sheet.rev); color: AppColors.muted }
            AmountField { id: paidNow; objectName: "checkoutPaidNow"; anchors.right: parent.right; currency: sheet.c ? sheet.c.currency : ""
                          autofocus: sheet.c !== null && sheet.c.method === "account" }
        }
        Rectangle {
            visible: sheet.c.method === "account"
            width: parent.width
            height: visible ? note.implicitHeight + 20 : 0
            radius: 12
            color: AppColors.alpha(AppColors.warning, 0.12)
            KitText {
                id: note
                objectName: "checkoutAccountNote"
                anchors.left: parent.left
                anchors.leftMargin: 12
                y: 10
                width: parent.width - 24
                text: { sheet.c.total; sheet.c.client; sheet.rev; return sheet.c.accountNote(paidNow.text) }
                wrapMode: Text.Wrap
                font.pixelSize: 13
            }
        }

        AppButton {
            id: completeButton
            objectName: "checkoutComplete"
            width: parent.width
            expand: true
            icon: PosGlyphs.check
            busy: sheet.c.busy
            label: AppTranslations.t("pos.complete", sheet.rev)
            action: sheet.c.cart.size > 0 ? function () { sheet.accept() } : null
        }
    }
}
