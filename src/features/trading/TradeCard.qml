import QtQuick
import Morvelta

// The card of one traded device in the stock grid: the photo with its badges, the name, the
// price (with the price before discount struck through) and, with the "finance" permission,
// the profit. The whole card is tappable.
AppCard {
    id: card
    objectName: "tradeCard"
    property string name
    property string photo
    property string tag
    property string price
    property string wasPrice
    property string profit
    property bool profitNegative: false
    property var badges: []
    property var tapAction: null

    inset: 0
    tap: card.tapAction

    Item {
        width: card.width
        height: card.height

        Rectangle {
            id: photoBox
            objectName: "tradePhotoBox"
            property string sharedTag: card.tag
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
            height: parent.height - info.height - 16
            radius: 14
            color: AppColors.surfaceAlt

            IconGlyph {
                anchors.centerIn: parent
                visible: !shot.loaded
                icon: TradingLook.device
                size: 48
                color: AppColors.hint
                mirror: false
            }
            RemotePicture {
                id: shot
                objectName: "tradePhoto"
                anchors.fill: parent
                radius: 14
                source: card.photo
            }
            Flow {
                objectName: "tradeBadges"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                spacing: 4
                Repeater {
                    model: card.badges
                    delegate: TradeBadge {
                        required property deviceChip modelData
                        objectName: "tradeBadge"
                        text: modelData.label
                        icon: modelData.icon
                        tone: modelData.color
                    }
                }
            }
        }

        Column {
            id: info
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
            spacing: 4
            KitText {
                objectName: "tradeName"
                width: parent.width
                text: card.name
                font.pixelSize: 14
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                width: parent.width
                spacing: 6
                layoutDirection: Qt.LeftToRight
                KitText {
                    objectName: "tradePrice"
                    text: card.price
                    color: AppColors.brand
                    font.pixelSize: 15
                    font.weight: Font.ExtraBold
                }
                KitText {
                    objectName: "tradeWasPrice"
                    visible: card.wasPrice.length > 0
                    text: card.wasPrice
                    color: AppColors.muted
                    font.pixelSize: 11
                    font.strikeout: true
                }
            }
            KitText {
                objectName: "tradeProfit"
                visible: card.profit.length > 0
                width: parent.width
                text: card.profit
                color: card.profitNegative ? AppColors.danger : AppColors.success
                font.pixelSize: 12
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
        }
    }
}
