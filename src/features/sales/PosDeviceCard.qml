import QtQuick
import Morvelta

// One used or new device of the grid: picture (or placeholder), condition and grade, the
// in-cart mark, name, specs and serial, price, and the add / in-cart button. Taps toggle it.
Rectangle {
    id: card
    objectName: "deviceCard"
    property PosController controller
    property int row: -1
    property string name
    property string priceText
    property string imageUrl
    property string initials
    property bool inCart: false
    property bool used: false
    property string badge
    property string detail
    readonly property int rev: AppTranslations.revision

    radius: 16
    color: AppColors.surface
    border.width: inCart ? 2 : 1
    border.color: inCart ? AppColors.brand : AppColors.line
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
            anchors.fill: parent
            source: card.imageUrl
            visible: loaded
        }
    }

    Rectangle {
        objectName: "conditionBadge"
        anchors { left: parent.left; top: parent.top; margins: 10 }
        height: 24
        width: condText.implicitWidth + 16
        radius: 12
        color: AppColors.surface
        opacity: 0.95
        KitText {
            id: condText
            objectName: "conditionText"
            anchors.centerIn: parent
            text: card.badge
            font.pixelSize: 11
            font.weight: Font.Bold
            color: card.used ? AppColors.warning : AppColors.success
        }
    }

    Rectangle {
        objectName: "inCartMark"
        visible: card.inCart
        anchors { right: parent.right; top: parent.top; margins: 10 }
        width: 26
        height: 26
        radius: 13
        color: AppColors.brand
        IconGlyph { anchors.centerIn: parent; icon: PosGlyphs.check; size: 15; mirror: false; color: AppColors.white }
    }

    Column {
        id: texts
        anchors { left: parent.left; right: parent.right; bottom: bottomRow.top; margins: 12; bottomMargin: 8 }
        spacing: 3
        KitText {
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
            width: parent.width
            text: card.detail
            color: AppColors.muted
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            width: parent.width
            text: card.priceText
            color: AppColors.brand
            font.pixelSize: 15
            font.weight: Font.Bold
        }
    }

    Rectangle {
        id: bottomRow
        objectName: "deviceButton"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 36
        radius: 18
        color: card.inCart ? AppColors.brand : "transparent"
        border.width: card.inCart ? 0 : 1.5
        border.color: AppColors.brand
        Row {
            anchors.centerIn: parent
            spacing: 6
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                icon: card.inCart ? PosGlyphs.check : PosGlyphs.plus
                size: 15
                mirror: false
                color: card.inCart ? AppColors.white : AppColors.brand
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: AppTranslations.t(card.inCart ? "pos.device_in_cart" : "pos.add", card.rev)
                color: card.inCart ? AppColors.white : AppColors.brand
                font.weight: Font.DemiBold
            }
        }
        Pressable { tap: function () { card.controller.tapRow(card.row) } }
    }
}
