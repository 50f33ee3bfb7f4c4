import QtQuick
import Morvelta

// One supplier's account (shell route "/purchases/supplier"): what the shop owes it, paying
// it and a new invoice from it, calling it, editing it, and the statement of purchase
// invoices and payments.
PageScaffold {
    id: page
    objectName: "supplierAccountPage"
    property double supplierId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: c.hasReply ? c.name : AppTranslations.t("pur.suppliers", rev)
    subtitle: c.hasReply ? AppTranslations.t("pur.supplier_account", rev) : ""
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    actions: [
        CircleBtn {
            objectName: "supplierEdit"
            visible: c.hasReply
            icon: PurchaseGlyphs.edit
            mirrorIcon: false
            tooltip: AppTranslations.t("common.edit", page.rev)
            action: function () { c.edit() }
        }
    ]

    SupplierAccountController {
        id: c
        supplierId: page.supplierId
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
            count: 5
            rowHeight: 72
        }
        ErrorView {
            objectName: "supplierError"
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

            AppCard {
                objectName: "supplierBalanceCard"
                width: parent.width
                radius: 22
                implicitHeight: balance.implicitHeight + 2 * inset
                Column {
                    id: balance
                    width: parent.width
                    spacing: 10
                    KitText {
                        text: AppTranslations.t("pur.we_owe", page.rev)
                        color: AppColors.muted
                        font.pixelSize: 13
                    }
                    KitText {
                        objectName: "supplierOwes"
                        width: parent.width
                        text: "\u200E" + c.owes + "\u200E"
                        color: c.owesAny ? AppColors.danger : AppColors.success
                        font.pixelSize: 28
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        AppButton {
                            objectName: "supplierPay"
                            visible: c.owesAny
                            compact: true
                            icon: KitGlyphs.money
                            label: AppTranslations.t("pur.pay", page.rev)
                            action: function () { c.pay() }
                        }
                        AppButton {
                            objectName: "supplierNewPurchase"
                            compact: true
                            kind: "outline"
                            icon: KitGlyphs.plus
                            label: AppTranslations.t("pur.new", page.rev)
                            action: function () { c.newPurchase() }
                        }
                        AppButton {
                            objectName: "supplierCall"
                            visible: c.phone.length > 0
                            compact: true
                            kind: "ghost"
                            icon: KitGlyphs.phone
                            label: "\u200E" + c.phone + "\u200E"
                            action: function () { c.call() }
                        }
                    }
                }
            }

            SectionTitle {
                width: parent.width
                icon: KitGlyphs.clock
                title: AppTranslations.t("debts.movements", page.rev)
            }

            EmptyView {
                objectName: "supplierNoMovements"
                visible: c.rows.length === 0
                width: parent.width
                title: AppTranslations.t("debts.no_movements", page.rev)
            }

            AppCard {
                objectName: "supplierStatement"
                visible: c.rows.length > 0
                width: parent.width
                radius: 20
                inset: 6
                implicitHeight: moves.implicitHeight + 2 * inset
                Column {
                    id: moves
                    width: parent.width
                    Repeater {
                        model: c.rows
                        delegate: StatementRow {
                            required property statementMove modelData
                            required property int index
                            width: parent ? parent.width : 0
                            row: modelData
                            first: index === 0
                        }
                        // A purchase opens its sheet; an owner's payment can be undone.
                        onItemAdded: (i, added) => {
                            const move = added as StatementRow
                            move.tapAction = move.row.opens === "purchase" ? () => c.tapRow(i) : null
                            move.undoAction = move.row.undo ? () => c.undo(i) : null
                        }
                    }
                }
            }
        }
    }
}
