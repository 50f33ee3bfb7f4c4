import QtQuick
import Morvelta

// One traded device (shell route "/trading/detail"): the photo, status chips, name and serial,
// the price card in its currencies, the one action (sell, or the owner's invoice once sold),
// the specs and the seller and buyer. Two columns from 820 px of width.
PageScaffold {
    id: page
    objectName: "tradingDetailPage"
    property double deviceId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property bool twoColumns: bodyWidth >= 820

    title: c.title
    scrollable: true
    maxWidth: 1100
    refresh: function () { c.load() }

    actions: [
        CircleBtn {
            objectName: "tradingEdit"
            visible: c.canEdit
            icon: TradingLook.pencil
            mirrorIcon: false
            tooltip: AppTranslations.t("common.edit", page.rev)
            action: function () { c.edit() }
        },
        CircleBtn {
            objectName: "tradingDelete"
            visible: c.canDelete
            icon: TradingLook.trash
            mirrorIcon: false
            tooltip: AppTranslations.t("common.delete", page.rev)
            action: function () { c.remove() }
        }
    ]

    // In one column the page's action stays on screen below the page, whatever its length.
    bottomBar: Item {
        readonly property bool shown: !page.twoColumns && c.hasReply && c.action !== ""
        width: parent ? parent.width : 0
        height: shown ? 50 + 16 : 0
        TradingAction {
            visible: parent.shown
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
            controller: c
        }
    }

    TradingDetailController {
        id: c
        deviceId: page.deviceId
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Item {
        width: page.bodyWidth
        height: c.hasReply ? body.height : (c.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            width: parent.width
            visible: c.showPlaceholder
            count: 4
            rowHeight: 110
        }
        ErrorView {
            objectName: "tradingError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Item {
            id: body
            objectName: "tradingBody"
            visible: c.hasReply
            width: parent.width
            readonly property real gap: 16
            readonly property real colWidth: page.twoColumns ? (width - gap) / 2 : width
            height: page.twoColumns ? Math.max(photo.height + gap + people.height, info.height)
                                    : photo.height + info.height + people.height + 2 * gap

            Rectangle {
                id: photo
                objectName: "tradingDetailPhoto"
                property string sharedTag: c.photoTag
                // In one column the photo keeps its shape but leaves room on the first
                // screen for the name, the price and the action.
                readonly property real cap: Math.max(200, page.height * 0.4)
                anchors.left: parent.left
                anchors.leftMargin: page.twoColumns ? 0 : (body.width - width) / 2
                width: page.twoColumns ? body.colWidth : Math.min(body.colWidth, cap * 1.15)
                height: width / 1.15
                radius: 22
                color: AppColors.surfaceAlt
                IconGlyph {
                    anchors.centerIn: parent
                    visible: !shot.loaded
                    icon: TradingLook.device
                    size: 72
                    color: AppColors.hint
                    mirror: false
                }
                RemotePicture {
                    id: shot
                    anchors.fill: parent
                    radius: 22
                    source: c.imageUrl
                }
            }

            Column {
                id: info
                objectName: "tradingInfo"
                anchors.right: parent.right
                y: page.twoColumns ? 0 : photo.height + body.gap
                width: body.colWidth
                spacing: 14

                Column {
                    width: parent.width
                    spacing: 10
                    Enter { index: 0 }
                    Flow {
                        objectName: "tradingChips"
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: c.chips
                            delegate: TradingChip {
                                required property deviceChip modelData
                                label: modelData.label
                                icon: modelData.icon
                                tone: modelData.color
                            }
                        }
                    }
                    KitText {
                        objectName: "tradingName"
                        width: parent.width
                        text: c.name
                        font.pixelSize: 24
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                    }
                    TextEdit {
                        objectName: "tradingSerial"
                        visible: c.serial.length > 0
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        text: "SN: " + c.serial
                        horizontalAlignment: Text.AlignLeft
                        color: AppColors.muted
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                    }
                }

                AppCard {
                    objectName: "tradingPriceCard"
                    width: parent.width
                    implicitHeight: lines.implicitHeight + 2 * inset
                    Enter { index: 1 }
                    Column {
                        id: lines
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: c.lines
                            delegate: Item {
                                id: line
                                required property devicePriceLine modelData
                                width: parent ? parent.width : 0
                                height: modelData.key === "divider" ? 9 : row.height
                                Rectangle {
                                    visible: line.modelData.key === "divider"
                                    width: parent.width
                                    height: 1
                                    y: 4
                                    color: AppColors.line
                                }
                                TradingLine {
                                    id: row
                                    objectName: "tradingLine_" + line.modelData.key
                                    visible: line.modelData.key !== "divider"
                                    width: parent.width
                                    label: line.modelData.label
                                    value: line.modelData.value
                                    big: line.modelData.big
                                    bold: line.modelData.bold
                                    struck: line.modelData.struck
                                    tone: line.modelData.tone.length > 0 ? line.modelData.color : undefined
                                }
                            }
                        }
                    }
                }

                TradingAction {
                    visible: page.twoColumns
                    width: parent.width
                    controller: c
                }
            }

            Column {
                id: people
                objectName: "tradingPeople"
                anchors.left: parent.left
                y: page.twoColumns ? photo.height + body.gap : info.y + info.height + body.gap
                width: body.colWidth
                spacing: 14

                AppCard {
                    objectName: "tradingSpecs"
                    visible: c.specTiles.length > 0
                    width: parent.width
                    implicitHeight: specHead.height + tiles.implicitHeight + 12 + 2 * inset
                    Enter { index: 3 }
                    SectionTitle {
                        id: specHead
                        width: parent.width
                        title: AppTranslations.t("trading.specs", page.rev)
                        icon: TradingLook.list
                    }
                    Flow {
                        id: tiles
                        y: specHead.height + 12
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: c.specTiles
                            delegate: Rectangle {
                                id: specTile
                                required property deviceSpecTile modelData
                                objectName: "tradingSpecTile"
                                width: tileRow.implicitWidth + 24
                                height: 50
                                radius: 14
                                color: AppColors.surfaceAlt
                                Row {
                                    id: tileRow
                                    anchors.centerIn: parent
                                    spacing: 8
                                    IconGlyph {
                                        icon: specTile.modelData.icon
                                        size: 18
                                        color: AppColors.brand
                                        mirror: false
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        KitText { anchors.left: parent.left; text: specTile.modelData.label; color: AppColors.muted; font.pixelSize: 11 }
                                        KitText { anchors.left: parent.left; text: specTile.modelData.value; font.pixelSize: 13; font.weight: Font.Bold }
                                    }
                                }
                            }
                        }
                    }
                }

                TradingPersonCard {
                    objectName: "tradingSeller"
                    visible: c.sellerCard.shown
                    width: parent.width
                    label: AppTranslations.t("trading.seller", page.rev)
                    icon: TradingLook.seller
                    person: c.sellerCard
                    callAction: function () { c.call("seller") }
                    whatsappAction: function () { c.whatsapp("seller") }
                    Enter { index: 4 }
                }
                TradingPersonCard {
                    objectName: "tradingBuyer"
                    visible: c.buyerCard.shown
                    width: parent.width
                    label: AppTranslations.t("trading.buyer", page.rev)
                    icon: TradingLook.buyer
                    person: c.buyerCard
                    callAction: function () { c.call("buyer") }
                    whatsappAction: function () { c.whatsapp("buyer") }
                    Enter { index: 5 }
                }
            }
        }
    }
}
