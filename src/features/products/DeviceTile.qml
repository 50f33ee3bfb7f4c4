import QtQuick
import Morvelta

// One device of the inventory screen: photo, name, labels, specs and serial, price and profit,
// and (for users who add products) the store toggle. A tap opens its detail.
AppCard {
    id: tile
    objectName: "deviceTile"
    // The device as its list row holds it.
    property var device: ({})
    property ProductsController controller
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property deviceCard view: look.deviceView(tile.device, tile.rev)
    readonly property var tones: ({ "green": AppColors.success, "blue": "#3B6FB6", "amber": AppColors.warning,
                                    "red": AppColors.danger, "grey": AppColors.muted })

    width: parent ? parent.width : 400
    inset: 14
    tap: function () { if (tile.controller) tile.controller.openDevice(tile.view.id) }

    ProductsPageState { id: look }

    Row {
        width: parent.width
        spacing: 12

        Rectangle {
            width: 58
            height: 58
            radius: 14
            color: AppColors.surfaceAlt
            anchors.verticalCenter: parent.verticalCenter
            IconGlyph {
                anchors.centerIn: parent
                visible: !photo.loaded
                icon: TradingLook.device
                color: AppColors.muted
                size: 24
            }
            RemotePicture {
                id: photo
                anchors.fill: parent
                radius: 14
                source: tile.view.imageUrl
            }
        }

        Column {
            width: parent.width - 58 - 12 - price.width - 12 - (toggle.visible ? toggle.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            KitText {
                width: parent.width
                text: tile.view.name
                font.weight: Font.Bold
                maximumLineCount: 2
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
            }
            Flow {
                width: parent.width
                spacing: 6
                Chip { text: AppTranslations.t("prod.type_device", tile.rev); tint: "#3B6FB6" }
                Chip { visible: tile.view.condition.length > 0; text: tile.view.condition; tint: tile.tones[tile.view.conditionTone] || AppColors.muted }
                Chip { visible: tile.view.sold; text: AppTranslations.t("prod.sold", tile.rev); tint: TradingLook.emerald }
            }
            KitText {
                width: parent.width
                visible: text.length > 0
                text: tile.view.sub
                font.pixelSize: 12
                color: AppColors.muted
                elide: Text.ElideRight
            }
            KitText {
                width: parent.width
                visible: text.length > 0
                text: tile.view.soldTo
                font.pixelSize: 12
                color: AppColors.muted
                elide: Text.ElideRight
            }
        }

        Column {
            id: price
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                objectName: "devicePrice"
                anchors.right: parent.right
                text: tile.view.price
                color: AppColors.brand
                font.weight: Font.Bold
            }
            KitText {
                objectName: "deviceProfit"
                anchors.right: parent.right
                visible: text.length > 0
                text: tile.view.profit
                font.pixelSize: 12
                color: tile.view.profitNegative ? AppColors.danger : AppColors.success
            }
        }

        CircleBtn {
            id: toggle
            objectName: "devicePublic"
            visible: tile.view.canToggle
            size: 36
            anchors.verticalCenter: parent.verticalCenter
            icon: tile.view.shown ? KitGlyphs.eye : KitGlyphs.eyeSlash
            mirrorIcon: false
            tooltip: AppTranslations.t(tile.view.shown ? "prod.public_on" : "prod.public_off", tile.rev)
            action: function () { tile.controller.togglePublic(tile.view.id) }
        }
    }

    // A small rounded label in its colour on a light tint of it.
    component Chip: Rectangle {
        id: chip
        property string text
        property color tint: AppColors.brand
        width: label.implicitWidth + 16
        height: 22
        radius: 11
        color: AppColors.alpha(tint, 0.12)
        KitText {
            id: label
            anchors.centerIn: parent
            text: chip.text
            color: chip.tint
            font.pixelSize: 11
            font.weight: Font.Bold
        }
    }
}
