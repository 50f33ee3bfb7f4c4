import QtQuick
import Morvelta

// One tile of the catalogue grid, a stock item or a device: picture (or placeholder), the
// stock or condition badge, the in-cart count or mark, name (for a device also specs and
// serial), price, and the add button, the stepper (a stock item in the cart) or the in-cart
// button (a device). A tap on the card adds it; a device toggles. The grid reuses its tiles
// for other rows of either kind: everything shown is bound to the row's values.
Rectangle {
    id: card
    required property int index
    required property bool device
    required property string name
    required property string priceText
    required property string imageUrl
    required property string initials
    // Stock items: the count in the cart, the stock tone and text.
    required property int qty
    required property string tone
    required property string stockText
    // Devices: in the cart, used or new, condition and grade, specs and serial.
    required property bool inCart
    required property bool used
    required property string badge
    required property string detail
    readonly property PosController controller: GridView.view && GridView.view.model ? GridView.view.model.controller : null
    readonly property bool marked: device ? inCart : qty > 0
    readonly property int rev: AppTranslations.revision

    objectName: device ? "deviceCard" : "productCard"
    width: GridView.view ? (GridView.view as GridView).cellWidth - 10 : 0
    height: 268
    radius: 16
    color: AppColors.surface
    border.width: marked ? 2 : 1
    border.color: marked ? AppColors.brand : AppColors.line
    clip: true
    // A card whose row went waits in the grid's pool, only left undrawn (the grid tells it
    // nothing here): hidden, so that neither the Tab chain nor a search of the window finds it.
    visible: index >= 0

    // Its ring runs just inside the card's edge, clear of the card's clip and the grid's.
    Pressable {
        id: cardPress
        anchors.margins: 6
        focusRadius: card.radius - 6
        tap: function () { card.controller.tapRow(card.index) }
    }

    // The card's own stop takes the keys (Enter adds it, as a tap does).
    function takeKeys() { cardPress.forceActiveFocus(Qt.TabFocusReason) }

    Item {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: texts.top; margins: 2 }
        clip: true
        PosPlaceholder {
            anchors.fill: parent
            visible: !picture.loaded
            initials: card.initials
            radius: 14
        }
        RemotePicture {
            id: picture
            maxWidth: 420
            objectName: "productPicture"
            anchors.fill: parent
            source: card.imageUrl
            visible: loaded
        }
    }

    Rectangle {
        objectName: card.device ? "conditionBadge" : "stockBadge"
        anchors { left: parent.left; top: parent.top; margins: 10 }
        height: 24
        width: badgeRow.implicitWidth + 16
        radius: 12
        color: AppColors.surface
        opacity: 0.95
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle {
                objectName: "stockDot"
                visible: !card.device
                width: 8
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: card.tone === "green" ? AppColors.success : card.tone === "amber" ? AppColors.warning : AppColors.danger
            }
            KitText {
                objectName: card.device ? "conditionText" : "stockText"
                anchors.verticalCenter: parent.verticalCenter
                text: card.device ? card.badge : card.stockText
                font.pixelSize: 11
                font.weight: Font.Bold
                color: card.device ? (card.used ? AppColors.warning : AppColors.success)
                                   : card.tone === "red" ? AppColors.danger : AppColors.ink
            }
        }
    }

    Rectangle {
        objectName: card.device ? "inCartMark" : "inCartBadge"
        visible: card.marked
        anchors { right: parent.right; top: parent.top; margins: 10 }
        height: card.device ? 26 : 24
        width: card.device ? 26 : Math.max(24, inCartText.implicitWidth + 14)
        radius: height / 2
        color: AppColors.brand
        KitText {
            id: inCartText
            visible: !card.device
            anchors.centerIn: parent
            text: String(card.qty)
            color: AppColors.white
            font.pixelSize: 12
            font.weight: Font.Bold
        }
        IconGlyph {
            visible: card.device
            anchors.centerIn: parent
            icon: PosGlyphs.check
            size: 15
            mirror: false
            color: AppColors.white
        }
    }

    Column {
        id: texts
        anchors { left: parent.left; right: parent.right; bottom: bottomRow.top; margins: 12; bottomMargin: 8 }
        spacing: card.device ? 3 : 4
        KitText {
            objectName: "productName"
            width: parent.width
            height: 2 * font.pixelSize * 1.3
            text: card.name
            font.pixelSize: 14
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        KitText {
            objectName: "deviceDetail"
            visible: card.device
            width: parent.width
            text: card.detail
            color: AppColors.muted
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            objectName: "productPrice"
            width: parent.width
            text: card.priceText
            color: AppColors.brand
            font.pixelSize: 15
            font.weight: Font.Bold
        }
    }

    Item {
        id: bottomRow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 36
        // Made only while a stock item is in the cart: most cards never need one.
        Loader {
            objectName: "productStepper"
            anchors.fill: parent
            active: !card.device && card.qty > 0
            sourceComponent: PosStepper {}
            onLoaded: {
                const stepper = item as PosStepper
                stepper.qty = Qt.binding(() => card.qty)
                stepper.minus = function () { card.controller.decRow(card.index) }
                stepper.plus = function () { card.controller.tapRow(card.index) }
            }
        }
        // Add; for a device in the cart, filled and marked as in the cart.
        Rectangle {
            id: addButton
            readonly property bool filled: card.device && card.inCart
            objectName: card.device ? "deviceButton" : "productAdd"
            visible: card.device || card.qty <= 0
            anchors.fill: parent
            radius: 18
            color: filled ? AppColors.brand : "transparent"
            border.width: filled ? 0 : 1.5
            border.color: AppColors.brand
            Row {
                anchors.centerIn: parent
                spacing: 6
                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: addButton.filled ? PosGlyphs.check : PosGlyphs.plus
                    size: 15
                    mirror: false
                    color: addButton.filled ? AppColors.white : AppColors.brand
                }
                KitText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t(addButton.filled ? "pos.device_in_cart" : "pos.add", card.rev)
                    color: addButton.filled ? AppColors.white : AppColors.brand
                    font.weight: Font.DemiBold
                }
            }
            Pressable { tap: function () { card.controller.tapRow(card.index) } }
        }
    }
}
