import QtQuick
import Morvelta

// One stock item of the grid: picture (or placeholder), the stock badge, the in-cart count,
// name, price and the add button or the stepper. A tap on the card adds one.
Rectangle {
    id: card
    objectName: "productCard"
    property PosController controller
    property int row: -1
    property string name
    property string priceText
    property string imageUrl
    property string initials
    property int qty: 0
    property string tone: "green"
    property string stockText
    readonly property int rev: AppTranslations.revision

    radius: 16
    color: AppColors.surface
    border.width: qty > 0 ? 2 : 1
    border.color: qty > 0 ? AppColors.brand : AppColors.line
    clip: true

    // Its ring runs just inside the card's edge, clear of the card's clip and the grid's.
    Pressable {
        id: cardPress
        anchors.margins: 6
        focusRadius: card.radius - 6
        tap: function () { card.controller.tapRow(card.row) }
    }

    // The card's own stop takes the keys (Enter adds it, as a tap does).
    function takeKeys() { cardPress.forceActiveFocus(Qt.TabFocusReason) }

    Item {
        id: pictureBox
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
        objectName: "stockBadge"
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
                property string tone: card.tone
                width: 8
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: card.tone === "green" ? AppColors.success : card.tone === "amber" ? AppColors.warning : AppColors.danger
            }
            KitText {
                objectName: "stockText"
                anchors.verticalCenter: parent.verticalCenter
                text: card.stockText
                font.pixelSize: 11
                font.weight: Font.Bold
                color: card.tone === "red" ? AppColors.danger : AppColors.ink
            }
        }
    }

    Rectangle {
        objectName: "inCartBadge"
        visible: card.qty > 0
        anchors { right: parent.right; top: parent.top; margins: 10 }
        height: 24
        width: Math.max(24, inCartText.implicitWidth + 14)
        radius: 12
        color: AppColors.brand
        KitText {
            id: inCartText
            anchors.centerIn: parent
            text: String(card.qty)
            color: AppColors.white
            font.pixelSize: 12
            font.weight: Font.Bold
        }
    }

    Column {
        id: texts
        anchors { left: parent.left; right: parent.right; bottom: bottomRow.top; margins: 12; bottomMargin: 8 }
        spacing: 4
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
        PosStepper {
            objectName: "productStepper"
            visible: card.qty > 0
            width: parent.width
            qty: card.qty
            minus: function () { card.controller.decRow(card.row) }
            plus: function () { card.controller.tapRow(card.row) }
        }
        Rectangle {
            objectName: "productAdd"
            visible: card.qty <= 0
            anchors.fill: parent
            radius: 18
            color: "transparent"
            border.width: 1.5
            border.color: AppColors.brand
            Row {
                anchors.centerIn: parent
                spacing: 6
                IconGlyph { anchors.verticalCenter: parent.verticalCenter; icon: PosGlyphs.plus; size: 15; mirror: false; color: AppColors.brand }
                KitText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t("pos.add", card.rev)
                    color: AppColors.brand
                    font.weight: Font.DemiBold
                }
            }
            Pressable { tap: function () { card.controller.tapRow(card.row) } }
        }
    }
}
