import QtQuick
import Morvelta

// A new purchase invoice (shell route "/purchases/new", optionally with a supplier id): the
// supplier, its invoice number, the lines, the total, the method with what is paid now, a
// note and the save. Closes with true once saved.
PageScaffold {
    id: page
    objectName: "purchaseFormPage"
    property var supplierId: null
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property string cur: SessionService.currency

    title: AppTranslations.t("pur.new", rev)
    scrollable: true
    maxWidth: 820

    actions: [
        CircleBtn {
            objectName: "purchaseScanTop"
            icon: PurchaseGlyphs.barcode
            mirrorIcon: false
            tooltip: AppTranslations.t("parts.scan", page.rev)
            action: c.hasReply ? function () { c.scan() } : null
        }
    ]

    PurchaseFormController {
        id: c
        supplierId: page.supplierId
        Component.onCompleted: start()
        Component.onDestruction: close()
        onSaved: AppNav.back(true)
        // A new line takes the keys, so a name, a count or a code can be typed at once; after
        // the picker or the scan page has handed them back.
        onLineAdded: index => Qt.callLater(page.focusLine, index)
    }

    function focusLine(index) {
        const card = lineCards.itemAt(index) as PurchaseLineCard
        if (card)
            card.focusFirst()
    }

    Column {
        width: page.bodyWidth
        spacing: 12

        SkeletonList {
            width: parent.width
            visible: c.showPlaceholder
            count: 5
            rowHeight: 72
        }
        ErrorView {
            objectName: "purchaseFormError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Column {
            id: form
            visible: c.hasReply
            width: parent.width
            spacing: 12

            AppCard {
                objectName: "purchaseSupplier"
                width: parent.width
                inset: 14
                radius: 18
                tap: function () { c.pickSupplier() }
                implicitHeight: 40 + 2 * inset
                Item {
                    width: parent.width
                    height: 40
                    IconGlyph {
                        id: supplierIcon
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        icon: PurchaseGlyphs.supplier
                        mirror: false
                        size: 22
                        color: c.hasSupplier ? AppColors.brand : AppColors.muted
                    }
                    KitText {
                        objectName: "purchaseSupplierName"
                        anchors { left: supplierIcon.right; leftMargin: 12; right: chevron.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: c.hasSupplier ? c.supplierName : AppTranslations.t("pur.pick_supplier", page.rev)
                        color: c.hasSupplier ? AppColors.ink : AppColors.muted
                        font.pixelSize: 15
                        font.weight: c.hasSupplier ? Font.Bold : Font.Normal
                        elide: Text.ElideRight
                    }
                    IconGlyph {
                        id: chevron
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        icon: KitGlyphs.chevronEnd
                        size: 16
                        color: AppColors.muted
                    }
                }
            }

            AppTextField {
                objectName: "purchaseSupplierRef"
                width: parent.width
                label: AppTranslations.t("pur.supplier_ref", page.rev)
                optional: true
                ltr: true
                text: c.supplierRef
                onEdited: t => c.supplierRef = t
            }

            Repeater {
                id: lineCards
                model: c.lines
                delegate: PurchaseLineCard {
                    required property var model
                    required property int index
                    width: parent ? parent.width : 0
                    line: model
                    currency: SessionService.currency
                    edit: function (field, text) { c.setLineText(index, field, text) }
                    removeAction: function () { c.removeLine(index) }
                }
            }

            Row {
                width: parent.width
                spacing: 10
                AppButton {
                    objectName: "purchaseAddItem"
                    width: (parent.width - 10) / 2
                    kind: "outline"
                    icon: KitGlyphs.plus
                    label: AppTranslations.t("pur.add_item", page.rev)
                    action: function () { c.pick() }
                }
                AppButton {
                    objectName: "purchaseScan"
                    width: (parent.width - 10) / 2
                    kind: "outline"
                    icon: PurchaseGlyphs.barcode
                    label: AppTranslations.t("parts.scan", page.rev)
                    action: function () { c.scan() }
                }
            }

            Item {
                width: parent.width
                height: totalText.implicitHeight
                KitText {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    text: AppTranslations.t("sales.total", page.rev)
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                KitText {
                    id: totalText
                    objectName: "purchaseTotal"
                    anchors.right: parent.right
                    text: "\u200E" + Fmt.money(c.total, page.cur) + "\u200E"
                    font.pixelSize: 24
                    font.weight: Font.ExtraBold
                }
            }

            Flow {
                objectName: "purchaseMethods"
                width: parent.width
                spacing: 8
                Repeater {
                    model: c.methods
                    delegate: FilterChoiceChip {
                        required property string modelData
                        objectName: "method_" + modelData
                        label: AppTranslations.t(modelData === "cash" ? "pur.cash_drawer"
                                                 : modelData === "account" ? "pur.on_account" : "sales.m_" + modelData,
                                                 AppTranslations.revision + SessionService.revision)
                    }
                    // Each chip shows and sets the form's method.
                    onItemAdded: (i, added) => {
                        const chip = added as FilterChoiceChip
                        const method = c.methods[i]
                        chip.selected = Qt.binding(() => c.method === method)
                        chip.action = () => { c.method = method }
                    }
                }
            }

            Column {
                visible: c.method === "account"
                width: parent.width
                spacing: 8
                AppTextField {
                    objectName: "purchasePaidNow"
                    width: parent.width
                    label: AppTranslations.t("pos.paid_now", page.rev)
                    keyboardType: "number"
                    ltr: true
                    formatters: Kit.moneyFormatters
                    text: c.paidNow
                    onEdited: t => c.paidNow = t
                    suffix: KitText {
                        text: page.cur
                        color: AppColors.muted
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                }
                Rectangle {
                    objectName: "purchaseOwedNote"
                    width: parent.width
                    height: note.implicitHeight + 20
                    radius: 12
                    color: AppColors.alpha(AppColors.warning, 0.1)
                    border.color: AppColors.alpha(AppColors.warning, 0.5)
                    KitText {
                        id: note
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        y: 10
                        width: parent.width - 24
                        text: c.owedNote
                        color: AppColors.warning
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
            }

            AppTextField {
                objectName: "purchaseNote"
                width: parent.width
                label: AppTranslations.t("debts.note", page.rev)
                optional: true
                text: c.note
                onEdited: t => c.note = t
            }

            KitText {
                width: parent.width
                text: AppTranslations.t("pur.cost_hint", page.rev)
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            AppButton {
                objectName: "purchaseSave"
                expand: true
                icon: KitGlyphs.check
                busy: c.busy
                label: AppTranslations.t("pur.save", page.rev)
                action: c.lineCount > 0 ? function () { c.save() } : null
            }
        }
    }
}
