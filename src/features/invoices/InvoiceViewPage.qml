import QtQuick
import Morvelta

// One invoice (shell route "/invoices/view"): the paper, the customer message and printing;
// sharing, the record it comes from and cancelling or deleting it at the top.
PageScaffold {
    id: page
    objectName: "invoiceViewPage"
    property string type: "repair"
    property double recordId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision

    title: c.hasReply ? c.title : AppTranslations.t("invoices.invoice", rev)
    scrollable: true
    maxWidth: 820
    refresh: function () { c.load() }

    InvoiceViewController {
        id: c
        type: page.type
        recordId: page.recordId
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    actions: [
        CircleBtn {
            objectName: "invoiceShare"
            visible: c.hasReply
            icon: RepairDetailGlyphs.share
            mirrorIcon: false
            tooltip: AppTranslations.t("print.share", page.rev)
            action: c.busy ? null : function () { c.share() }
        },
        CircleBtn {
            objectName: "invoiceEdit"
            visible: c.hasReply && c.canManage
            icon: RepairDetailGlyphs.pencil
            mirrorIcon: false
            tooltip: AppTranslations.t("invoice_actions.edit", page.rev)
            action: c.busy ? null : function () { c.edit() }
        },
        CircleBtn {
            objectName: "invoiceDelete"
            visible: c.hasReply && c.canManage
            icon: RepairDetailGlyphs.trash
            mirrorIcon: false
            tooltip: AppTranslations.t("invoice_actions.delete", page.rev)
            action: c.busy ? null : function () { c.remove() }
        }
    ]

    Item {
        width: page.bodyWidth
        height: c.hasReply ? body.height : (c.showError ? 420 : 520)

        SkeletonBox {
            visible: c.showPlaceholder
            width: parent.width
            height: 520
        }
        ErrorView {
            objectName: "invoiceError"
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
            spacing: 14

            InvoicePaper {
                width: parent.width
                p: c.paper
                voided: c.voided
                Enter { index: 1 }
            }
            Row {
                id: buttonRow
                width: parent.width
                spacing: 12
                Rectangle {
                    id: waButton
                    objectName: "invoiceWhatsApp"
                    width: (parent.width - 12) / 2
                    height: 48
                    radius: 24
                    color: "#1FAF5A"
                    opacity: c.busy ? 0.5 : 1
                    Enter { index: 2; target: buttonRow }
                    Pressable { tap: c.busy ? null : function () { c.whatsapp() } }
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        IconGlyph { icon: RepairDetailGlyphs.whatsapp; color: "#FFFFFF"; size: 18; anchors.verticalCenter: parent.verticalCenter; mirror: false }
                        KitText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: AppTranslations.t("wa_send.button", page.rev)
                            color: "#FFFFFF"
                            font.weight: Font.Bold
                        }
                    }
                }
                AppButton {
                    objectName: "invoicePrint"
                    width: (parent.width - 12) / 2
                    icon: RepairDetailGlyphs.printer
                    busy: c.busy
                    label: AppTranslations.t("invoices.print", page.rev)
                    action: function () { c.print() }
                }
            }
        }
    }
}
