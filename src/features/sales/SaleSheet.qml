import QtQuick
import Morvelta

// One past sale in full: its lines, totals, payment, profit and returns (each with its own
// receipt), the sale's receipt printed or shared, the messaging link, and the owner's return.
Item {
    id: sheet
    objectName: "saleSheet"
    property double saleId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: c.hasReply ? body.implicitHeight + 28 : 260

    SaleSheetController {
        id: c
        saleId: sheet.saleId
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    BusySpinner {
        anchors.centerIn: parent
        visible: c.showPlaceholder
    }
    ErrorView {
        objectName: "saleError"
        anchors.fill: parent
        visible: c.showError
        error: c.error
        retry: function () { c.load() }
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: AppColors.line
    }

    Flickable {
        anchors.fill: parent
        visible: c.hasReply
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 6

            KitText {
                objectName: "saleTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: c.title
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: c.date
                color: AppColors.muted
                font.pixelSize: 12
            }
            Repeater {
                model: c.people
                delegate: SaleRow {
                    required property paperRow modelData
                    label: modelData.label
                    value: modelData.value
                }
            }
            Divider {}
            Repeater {
                model: c.lines
                delegate: Column {
                    id: saleLine
                    required property saleLineRow modelData
                    width: parent ? parent.width : 0
                    spacing: 2
                    SaleRow {
                        objectName: "saleLine"
                        label: saleLine.modelData.name
                        value: saleLine.modelData.value
                    }
                    Rectangle {
                        objectName: "returnedBadge"
                        visible: saleLine.modelData.badge.length > 0
                        width: badgeText.implicitWidth + 16
                        height: visible ? 22 : 0
                        radius: 11
                        color: AppColors.alpha(AppColors.warning, 0.16)
                        KitText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: saleLine.modelData.badge
                            color: AppColors.warning
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                    }
                }
            }
            Divider {}
            Repeater {
                objectName: "saleTotals"
                model: c.totals
                delegate: SaleRow {
                    required property paperRow modelData
                    label: modelData.label
                    value: modelData.value
                    bold: modelData.bold
                    toneKey: modelData.tone
                }
            }

            SectionTitle {
                visible: c.returns.length > 0
                width: parent.width
                title: AppTranslations.t("sales.ret_history", sheet.rev)
            }
            Repeater {
                model: c.returns
                delegate: Rectangle {
                    id: card
                    objectName: "returnCard"
                    required property saleReturnCard modelData
                    width: parent ? parent.width : 0
                    height: inner.implicitHeight + 24
                    radius: 16
                    color: "transparent"
                    border.width: 1
                    border.color: AppColors.line
                    Column {
                        id: inner
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        Item {
                            width: parent.width
                            height: refText.implicitHeight
                            KitText {
                                id: refText
                                objectName: "returnRef"
                                anchors.left: parent.left
                                text: "\u200E" + card.modelData.ref
                                font.pixelSize: 14
                                font.weight: Font.ExtraBold
                            }
                            KitText {
                                objectName: "returnDate"
                                anchors.right: parent.right
                                text: card.modelData.date
                                color: AppColors.muted
                                font.pixelSize: 11
                            }
                        }
                        KitText {
                            width: parent.width
                            text: card.modelData.items
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: card.modelData.rows
                            delegate: SaleRow {
                                required property paperRow modelData
                                label: modelData.label
                                value: modelData.value
                                toneKey: modelData.tone
                            }
                        }
                        KitText {
                            visible: card.modelData.reason.length > 0
                            width: parent.width
                            text: card.modelData.reason
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            objectName: "notRestocked"
                            visible: card.modelData.notRestocked
                            width: parent.width
                            text: AppTranslations.t("sales.ret_not_restocked", AppTranslations.revision + SessionService.revision)
                            color: AppColors.danger
                            font.pixelSize: 12
                        }
                        Row {
                            spacing: 8
                            AppButton {
                                objectName: "printReturn"
                                compact: true
                                kind: "ghost"
                                icon: RepairDetailGlyphs.printer
                                label: AppTranslations.t("sales.print", AppTranslations.revision + SessionService.revision)
                                action: function () { c.printReturn(card.modelData.id, false) }
                            }
                            AppButton {
                                objectName: "shareReturn"
                                compact: true
                                kind: "ghost"
                                icon: RepairDetailGlyphs.share
                                label: AppTranslations.t("sales.share", AppTranslations.revision + SessionService.revision)
                                action: function () { c.printReturn(card.modelData.id, true) }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 6 }
            AppButton {
                objectName: "salePrint"
                expand: true
                icon: RepairDetailGlyphs.printer
                label: AppTranslations.t("sales.print", AppTranslations.revision + SessionService.revision)
                busy: c.busy
                action: function () { c.print() }
            }
            AppButton {
                objectName: "saleShare"
                expand: true
                kind: "ghost"
                icon: RepairDetailGlyphs.share
                label: AppTranslations.t("sales.share", AppTranslations.revision + SessionService.revision)
                action: c.busy ? null : function () { c.share() }
            }
            AppButton {
                objectName: "saleSend"
                visible: c.canSend
                expand: true
                kind: "outline"
                icon: RepairDetailGlyphs.whatsapp
                label: AppTranslations.t("sales.send_wa", sheet.rev)
                action: function () { c.send() }
            }
            AppButton {
                objectName: "saleReturn"
                visible: c.canReturn
                expand: true
                kind: "danger"
                icon: KitGlyphs.refresh
                label: AppTranslations.t("sales.ret_btn", sheet.rev)
                action: function () { c.startReturn() }
            }
        }
    }
}
