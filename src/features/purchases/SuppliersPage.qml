import QtQuick
import Morvelta

// Every supplier (shell route "/purchases/suppliers"): what the shop owes them all, and one
// card per supplier with its invoices and what is still owed to it.
PageScaffold {
    id: page
    objectName: "suppliersPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t("pur.suppliers", rev)
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    actions: [
        AppButton {
            objectName: "suppliersAdd"
            compact: true
            icon: KitGlyphs.plus
            label: AppTranslations.t("pur.new_supplier", page.rev)
            action: function () { c.add() }
        }
    ]

    SuppliersController {
        id: c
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
            count: 6
            rowHeight: 72
        }
        ErrorView {
            objectName: "suppliersError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Column {
            id: body
            visible: c.hasReply
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "suppliersSummary"
                width: parent.width
                height: summary.implicitHeight + 36
                radius: 24
                color: AppColors.deep
                Column {
                    id: summary
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 6
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("pur.owed", page.rev)
                        color: Qt.rgba(1, 1, 1, 0.75)
                        font.pixelSize: 13
                    }
                    KitText {
                        objectName: "suppliersOwed"
                        width: parent.width
                        text: "\u200E" + c.owed + "\u200E"
                        color: "#FFFFFF"
                        font.pixelSize: 28
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                    }
                }
            }

            EmptyView {
                objectName: "suppliersEmpty"
                visible: c.rows.length === 0
                width: parent.width
                title: AppTranslations.t("pur.no_suppliers", page.rev)
            }

            Repeater {
                model: c.rows
                delegate: AppCard {
                    id: card
                    objectName: "supplierTile"
                    required property supplierTileRow modelData
                    width: parent ? parent.width : 0
                    inset: 14
                    radius: 18
                    implicitHeight: 44 + 2 * inset
                    Enter { index: card.modelData.enter; target: card }

                    Item {
                        width: parent.width
                        height: 44
                        Rectangle {
                            id: icon
                            anchors.left: parent.left
                            width: 44
                            height: 44
                            radius: 13
                            color: AppColors.alpha(AppColors.brand, 0.12)
                            IconGlyph {
                                anchors.centerIn: parent
                                icon: PurchaseGlyphs.supplier
                                mirror: false
                                size: 20
                                color: AppColors.brand
                            }
                        }
                        Column {
                            anchors { left: icon.right; leftMargin: 12; right: balance.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                            spacing: 3
                            KitText {
                                width: parent.width
                                text: card.modelData.name
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            KitText {
                                width: parent.width
                                text: card.modelData.invoices
                                color: AppColors.muted
                                font.pixelSize: 12
                            }
                        }
                        KitText {
                            id: balance
                            objectName: "supplierBalance"
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            text: "\u200E" + card.modelData.balance + "\u200E"
                            color: card.modelData.settled ? AppColors.success : AppColors.danger
                            font.pixelSize: 15
                            font.weight: Font.ExtraBold
                        }
                    }
                }
                // Each supplier opens its account.
                onItemAdded: (i, added) => {
                    const card = added as AppCard
                    const id = c.rows[i].id
                    card.tap = () => c.open(id)
                }
            }
        }
    }
}
