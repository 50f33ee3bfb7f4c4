import QtQuick
import Morvelta

// The cart beside the catalogue (wide windows): header with the count and Clear, the lines
// (name, serial, unit price to edit, stepper, line total), the total and the checkout button.
Rectangle {
    id: panel
    objectName: "cartPanel"
    property PosController controller
    readonly property PosController c: controller
    readonly property int rev: AppTranslations.revision + SessionService.revision

    radius: 20
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 58
        Row {
            anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
            spacing: 8
            IconGlyph { anchors.verticalCenter: parent.verticalCenter; icon: PosGlyphs.cart; size: 20; mirror: false; color: AppColors.ink }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: AppTranslations.t("pos.cart", panel.rev)
                font.pixelSize: 17
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "cartCount"
                visible: panel.c.count > 0
                anchors.verticalCenter: parent.verticalCenter
                height: 22
                width: Math.max(22, countText.implicitWidth + 14)
                radius: 11
                color: AppColors.brand
                KitText {
                    id: countText
                    anchors.centerIn: parent
                    text: Fmt.number(panel.c.count)
                    color: AppColors.white
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
        }
        KitText {
            objectName: "cartClear"
            visible: panel.c.count > 0
            anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
            text: AppTranslations.t("pos.clear", panel.rev)
            color: AppColors.danger
            font.weight: Font.DemiBold
            Pressable { tap: function () { panel.c.reset() } }
        }
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 1
        color: AppColors.line
    }

    Column {
        objectName: "cartEmpty"
        visible: panel.c.cart.size === 0
        anchors { centerIn: body; }
        width: body.width - 40
        spacing: 8
        IconGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: PosGlyphs.barcode
            size: 56
            mirror: false
            color: AppColors.hint
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("pos.cart_empty", panel.rev)
            font.weight: Font.DemiBold
            color: AppColors.muted
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("pos.cart_empty_sub", panel.rev)
            font.pixelSize: 12
            color: AppColors.hint
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: body
        objectName: "cartLines"
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: footer.top }
        clip: true
        visible: panel.c.cart.size > 0
        model: panel.c.cart
        boundsBehavior: Flickable.StopAtBounds
        // Lines are made as they come into view, never ahead: Qt 6.4 loses a line made ahead
        // when lines before it go, and warns once the cart is emptied.
        cacheBuffer: 0
        delegate: Item {
            id: line
            objectName: "cartLine"
            required property int index
            required property string name
            required property string serial
            required property string priceText
            required property string totalText
            required property int qty
            width: ListView.view.width
            height: Math.max(info.implicitHeight, ends.implicitHeight) + 20

            Column {
                id: info
                anchors { left: parent.left; right: ends.left; leftMargin: 18; rightMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 2
                KitText {
                    width: parent.width
                    text: line.name
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    visible: line.serial.length > 0
                    anchors.left: parent.left
                    text: line.serial
                    font.pixelSize: 11
                    color: AppColors.muted
                }
                Row {
                    objectName: "linePrice"
                    anchors.left: parent.left
                    spacing: 4
                    KitText { text: line.priceText; font.pixelSize: 12; color: AppColors.muted }
                    IconGlyph { anchors.verticalCenter: parent.verticalCenter; icon: PosGlyphs.pencil; size: 12; mirror: false; color: AppColors.muted }
                }
            }
            Pressable {
                objectName: "linePriceEdit"
                anchors.fill: info
                target: info
                tap: function () { panel.c.editLinePrice(line.index) }
            }
            Column {
                id: ends
                anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                spacing: 4
                PosStepper {
                    objectName: "lineStepper"
                    anchors.right: parent.right
                    compact: true
                    qty: line.qty
                    minus: function () { panel.c.setQty(line.index, line.qty - 1) }
                    plus: function () { panel.c.setQty(line.index, line.qty + 1) }
                }
                KitText {
                    objectName: "lineTotal"
                    anchors.right: parent.right
                    text: line.totalText
                    font.weight: Font.Bold
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 18; rightMargin: 18 }
                height: 1
                color: AppColors.line
                visible: line.ListView.view ? line.index < line.ListView.view.count - 1 : false
            }
        }
    }

    Column {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 18 }
        spacing: 12
        Item {
            width: parent.width
            height: totalValue.implicitHeight
            KitText {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("pos.total", panel.rev)
                color: AppColors.muted
                font.weight: Font.DemiBold
            }
            KitText {
                id: totalValue
                objectName: "cartTotal"
                anchors.right: parent.right
                text: panel.c.totalText
                font.pixelSize: 24
                font.weight: Font.Bold
            }
        }
        AppButton {
            objectName: "cartCheckout"
            width: parent.width
            expand: true
            icon: PosGlyphs.check
            label: AppTranslations.t("pos.checkout", panel.rev) + "  (F9)"
            action: panel.c.cart.size > 0 ? function () { panel.c.openCheckout() } : null
        }
    }
}
