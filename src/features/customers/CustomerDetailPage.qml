import QtQuick
import Morvelta

// One customer's file (shell route "/customers/detail"): the header with the contact
// buttons and the new-repair shortcut, the totals, the account card and the repair history.
PageScaffold {
    id: page
    objectName: "customerDetailPage"
    property double customerId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: c.hasReply ? c.title : AppTranslations.t("customers.title", rev)
    scrollable: true
    maxWidth: 1100
    refresh: function () { c.load() }

    actions: [
        CircleBtn {
            objectName: "customerEdit"
            visible: c.hasReply && CustomerRules.canEdit(page.rev)
            icon: RepairDetailGlyphs.pencil
            mirrorIcon: false
            tooltip: AppTranslations.t("common.edit", page.rev)
            action: function () { c.edit() }
        }
    ]

    CustomerDetailController {
        id: c
        customerId: page.customerId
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
            rowHeight: 90
        }
        ErrorView {
            objectName: "customerError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        Column {
            id: body
            objectName: "customerBody"
            visible: c.hasReply
            width: parent.width
            spacing: 14

            Rectangle {
                objectName: "customerHeader"
                width: parent.width
                height: head.implicitHeight + 36
                radius: 24
                color: AppColors.deep
                Column {
                    id: head
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 16
                    Item {
                        width: parent.width
                        height: Math.max(58, who.implicitHeight)
                        CustomerAvatar {
                            id: avatar
                            name: c.title
                            diameter: 58
                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        }
                        Column {
                            id: who
                            anchors { left: avatar.right; leftMargin: 14; right: parent.right; verticalCenter: parent.verticalCenter }
                            spacing: 3
                            KitText {
                                objectName: "headerName"
                                width: parent.width
                                text: c.title
                                color: "#FFFFFF"
                                font.pixelSize: 19
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            KitText {
                                objectName: "headerPhone"
                                visible: c.phone.length > 0
                                width: parent.width
                                text: "\u200E" + (c.phone) + "\u200E"
                                color: AppColors.lime
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                            KitText {
                                visible: text.length > 0
                                width: parent.width
                                text: c.customer.address
                                color: Qt.rgba(1, 1, 1, 0.7)
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    Row {
                        id: buttons
                        width: parent.width
                        spacing: 8
                        readonly property int n: c.canNewRepair ? 3 : 2
                        readonly property real each: (width - spacing * (n - 1)) / n
                        AppButton {
                            objectName: "customerCall"
                            width: buttons.each
                            compact: true
                            kind: "glass"
                            icon: RepairDetailGlyphs.phone
                            label: AppTranslations.t("repair.call", page.rev)
                            action: c.phone.trim().length > 0 ? function () { c.call() } : null
                        }
                        AppButton {
                            objectName: "customerWhatsApp"
                            width: buttons.each
                            compact: true
                            kind: "glass"
                            icon: RepairDetailGlyphs.whatsapp
                            label: AppTranslations.t("repair.whatsapp_short", page.rev)
                            action: c.waDigits.length > 0 ? function () { c.whatsapp() } : null
                        }
                        AppButton {
                            objectName: "customerNewRepair"
                            visible: buttons.n === 3
                            width: buttons.each
                            compact: true
                            kind: "lime"
                            icon: KitGlyphs.plus
                            label: AppTranslations.t("customers.new_repair", page.rev)
                            action: function () { c.newRepair() }
                        }
                    }
                }
            }

            Grid {
                id: totals
                objectName: "customerTotals"
                width: parent.width
                columns: width > 700 ? 4 : 2
                spacing: 12
                readonly property real each: (width - spacing * (columns - 1)) / columns
                StatTile {
                    width: totals.each
                    icon: KitGlyphs.wrench
                    label: AppTranslations.t("customers.repairs", page.rev)
                    value: c.summary.repairsCount
                    Enter { index: 1 }
                }
                StatTile {
                    width: totals.each
                    icon: KitGlyphs.receipt
                    label: AppTranslations.t("customers.billed", page.rev)
                    value: c.summary.totalBilled
                    currency: SessionService.currency
                    Enter { index: 2 }
                }
                StatTile {
                    width: totals.each
                    icon: KitGlyphs.checkCircle
                    label: AppTranslations.t("customers.paid", page.rev)
                    value: c.summary.totalPaid
                    currency: SessionService.currency
                    accent: AppColors.success
                    Enter { index: 3 }
                }
                StatTile {
                    width: totals.each
                    icon: KitGlyphs.money
                    label: AppTranslations.t("customers.debt", page.rev)
                    value: c.summary.totalRemaining
                    currency: SessionService.currency
                    accent: AppColors.warning
                    Enter { index: 4 }
                }
            }

            AppCard {
                id: account
                objectName: "customerAccount"
                visible: c.showAccount
                width: parent.width
                radius: 20
                tap: c.accountOpens ? function () { c.openAccount() } : null
                implicitHeight: accountRow.implicitHeight + 2 * inset
                Item {
                    id: accountRow
                    width: parent.width
                    implicitHeight: Math.max(44, accountText.implicitHeight)
                    Rectangle {
                        id: accountIcon
                        width: 44
                        height: 44
                        radius: 14
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        color: AppColors.alpha(c.owesAny ? AppColors.danger : AppColors.success, 0.12)
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: RepairDetailGlyphs.wallet
                            color: c.owesAny ? AppColors.danger : AppColors.success
                        }
                    }
                    Column {
                        id: accountText
                        anchors { left: accountIcon.right; leftMargin: 12; right: chevron.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        spacing: 2
                        KitText {
                            width: parent.width
                            text: AppTranslations.t("debts.owes", page.rev)
                            color: AppColors.muted
                            font.pixelSize: 12
                        }
                        KitText {
                            objectName: "accountOwes"
                            width: parent.width
                            text: "\u200E" + (c.owes) + "\u200E"
                            color: c.owesAny ? AppColors.danger : AppColors.success
                            font.pixelSize: 17
                            font.weight: Font.Bold
                        }
                        KitText {
                            objectName: "accountPurchases"
                            width: parent.width
                            visible: c.salesCount > 0
                            text: AppTranslations.tn("customers.purchases_n", c.salesCount, page.rev)
                            color: AppColors.muted
                            font.pixelSize: 12
                        }
                    }
                    IconGlyph {
                        id: chevron
                        objectName: "accountChevron"
                        visible: c.accountOpens
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        icon: RepairGlyphs.chevron
                        size: 16
                        color: AppColors.hint
                    }
                }
            }

            SectionTitle {
                objectName: "historyTitle"
                width: parent.width
                icon: RepairDetailGlyphs.history
                title: AppTranslations.t("customers.history", page.rev)
                subtitle: c.lastVisit.length > 0 ? AppTranslations.t("customers.last_visit", page.rev) + ": " + c.lastVisit : ""
            }

            Repeater {
                // Each ticket carries its way to its page.
                model: c.repairs.map(r => ({ repair: r, open: () => c.openRepair(r.r_id) }))
                delegate: RepairTile {
                    id: historyTile
                    required property var modelData
                    required property int index
                    width: parent ? parent.width : 0
                    repair: modelData.repair
                    tapAction: function () { historyTile.modelData.open() }
                    Enter { index: 5 + historyTile.index; target: historyTile }
                }
            }

            EmptyView {
                objectName: "noRepairs"
                visible: c.repairs.length === 0
                width: parent.width
                title: AppTranslations.t("customers.no_repairs", page.rev)
            }
        }
    }
}
