import QtQuick
import Morvelta

// One customer's account (shell route "/debts/account"): what is owed with its age, receiving
// a payment and sending the statement, the links to the file and the purchases, and the
// statement of sales, repairs and payments.
PageScaffold {
    id: page
    objectName: "debtAccountPage"
    property double clientId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: c.hasReply ? c.name : AppTranslations.t("debts.account", rev)
    subtitle: c.hasReply ? AppTranslations.t("debts.account", rev) : ""
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    DebtAccountController {
        id: c
        clientId: page.clientId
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
            objectName: "accountError"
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
                objectName: "balanceCard"
                width: parent.width
                radius: 22
                implicitHeight: balance.implicitHeight + 2 * inset
                Column {
                    id: balance
                    width: parent.width
                    spacing: 10
                    Row {
                        spacing: 8
                        KitText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: AppTranslations.t("debts.owes", page.rev)
                            color: AppColors.muted
                            font.pixelSize: 13
                        }
                        Rectangle {
                            objectName: "agePill"
                            visible: c.age.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: ageText.implicitWidth + 16
                            height: 22
                            radius: 11
                            color: AppColors.alpha(AppColors.danger, 0.12)
                            KitText {
                                id: ageText
                                anchors.centerIn: parent
                                text: c.age
                                color: AppColors.danger
                                font.pixelSize: 11
                                font.weight: Font.Bold
                            }
                        }
                    }
                    KitText {
                        objectName: "accountOwes"
                        width: parent.width
                        text: "\u200E" + (c.owes) + "\u200E"
                        color: c.owesAny ? AppColors.danger : AppColors.success
                        font.pixelSize: 28
                        font.weight: Font.Black
                        wrapMode: Text.Wrap
                    }
                    Row {
                        visible: c.owesAny
                        spacing: 8
                        AppButton {
                            objectName: "receivePayment"
                            compact: true
                            icon: KitGlyphs.money
                            label: AppTranslations.t("debts.receive", page.rev)
                            action: function () { c.receive() }
                        }
                        AppButton {
                            objectName: "sendStatement"
                            visible: c.whatsapp.length > 0
                            compact: true
                            kind: "outline"
                            icon: RepairDetailGlyphs.whatsapp
                            label: AppTranslations.t("debts.statement", page.rev)
                            action: function () { c.sendStatement() }
                        }
                    }
                }
            }

            Row {
                spacing: 8
                AppButton {
                    objectName: "openFile"
                    visible: c.canOpenFile(page.rev)
                    compact: true
                    kind: "ghost"
                    icon: KitGlyphs.user
                    label: AppTranslations.t("debts.customer_file", page.rev)
                    action: function () { c.openFile() }
                }
                AppButton {
                    objectName: "openPurchases"
                    visible: c.canOpenPurchases(page.rev)
                    compact: true
                    kind: "ghost"
                    icon: KitGlyphs.receipt
                    label: AppTranslations.t("debts.purchases", page.rev)
                    action: function () { c.openPurchases() }
                }
            }

            SectionTitle {
                width: parent.width
                icon: RepairDetailGlyphs.history
                title: AppTranslations.t("debts.movements", page.rev)
            }

            EmptyView {
                objectName: "noMovements"
                visible: c.rows.length === 0
                width: parent.width
                title: AppTranslations.t("debts.no_movements", page.rev)
            }

            AppCard {
                objectName: "statement"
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
                        // Each move gets what a tap and an undo do to it.
                        onItemAdded: (i, added) => {
                            const move = added as StatementRow
                            move.tapAction = () => c.tapRow(i)
                            move.undoAction = move.row.undo ? () => c.undo(i) : null
                        }
                    }
                }
            }
        }
    }
}
