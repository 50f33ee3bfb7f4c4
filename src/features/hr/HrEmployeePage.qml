import QtQuick
import Morvelta

// One employee of the store (shell route "/employees/hr/employee"): the month's pay
// statement with its payments, advances and commissions, the month's attendance with the day
// editor, and the employee file. The id 0 is the new-employee form, which becomes the saved
// employee's page.
PageScaffold {
    id: page
    objectName: "hrEmployeePage"
    property double employeeId: 0
    property string tab: "pay"
    property var month
    readonly property int rev: AppTranslations.revision + AppColors.revision + SessionService.revision
    readonly property alias controller: c
    readonly property hrStatement statement: c.statement

    title: c.title
    subtitle: c.subtitle
    scrollable: true
    maxWidth: 820
    refresh: c.employeeId !== 0 ? function () { c.load() } : null

    HrEmployeeController {
        id: c
        Component.onCompleted: start(page.employeeId, page.tab, page.month)
    }

    component Section: Row {
        id: section
        property string text
        property string icon
        spacing: 8
        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            icon: section.icon
            size: 18
            color: AppColors.brand
        }
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: section.text
            font.pixelSize: 16
            font.weight: Font.ExtraBold
        }
    }

    component Grey: KitText {
        width: parent ? parent.width : 300
        color: AppColors.muted
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        Loader {
            id: newEmployee
            objectName: "hrNewEmployee"
            width: parent.width
            active: c.employeeId === 0
            visible: active
            sourceComponent: HrProfileView { fresh: true }
            Connections {
                target: newEmployee.item
                // Later: the form goes away when the page becomes the saved employee's.
                function onSaved(id) { Qt.callLater(c.saved, id) }
            }
        }

        SkeletonList {
            visible: c.employeeId !== 0 && !c.hasReply && !c.hasError
            width: parent.width
            count: 4
            rowHeight: 90
        }

        ErrorView {
            objectName: "hrEmployeeError"
            visible: c.employeeId !== 0 && !c.hasReply && c.hasError
            width: parent.width
            height: 420
            error: c.error
            retry: function () { c.load() }
        }

        PillTabs {
            objectName: "hrEmployeeTabs"
            visible: c.employeeId !== 0 && c.hasReply
            width: parent.width
            values: ["pay", "att", "profile"]
            selected: c.tab
            labelOf: function (k) {
                return AppTranslations.t(k === "pay" ? "hr.tab_statement" : k === "att" ? "hr.tab_attendance" : "hr.tab_profile", page.rev)
            }
            onPicked: value => c.setTab(value)
        }

        HrMonthBar {
            visible: c.employeeId !== 0 && c.hasReply && c.tab !== "profile"
            monthKey: c.monthKey
            canNext: c.canNext
            onStep: delta => c.stepMonth(delta)
        }

        // The salary statement.
        Column {
            objectName: "hrPayTab"
            visible: c.employeeId !== 0 && c.hasReply && c.tab === "pay"
            width: parent.width
            spacing: 12

            Item {
                width: parent.width
                height: 40
                HrBadge {
                    objectName: "hrPayStatus"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    status: page.statement.status
                    prefix: "hr.pay_st_"
                }
                AppButton {
                    objectName: "hrAdvance"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ghost"
                    compact: true
                    icon: KitGlyphs.plus
                    label: AppTranslations.t("hr.btn_advance", page.rev)
                    action: function () { c.advance() }
                }
            }
            HrLines {
                width: parent.width
                statement: page.statement
                employee: c.employee
                ownView: false
            }
            Grey {
                objectName: "hrAdvOpenNote"
                visible: c.advancesOpen > 0
                text: AppTranslations.tp("hr.adv_open_note", ["a", Fmt.money(c.advancesOpen, c.cur)], page.rev)
            }
            AppButton {
                objectName: "hrPay"
                visible: c.remaining > 0
                width: parent.width
                expand: true
                icon: KitGlyphs.money
                label: AppTranslations.t("hr.btn_pay", page.rev)
                action: function () { c.pay() }
            }

            Section { text: AppTranslations.t("hr.payments", page.rev); icon: KitGlyphs.receipt }
            Grey {
                objectName: "hrNoPayments"
                visible: c.payments.length === 0
                text: AppTranslations.t("hr.no_payments", page.rev)
            }
            Repeater {
                model: c.payments
                // A payment asks for its cancelling.
                onItemAdded: (index, item) => item.undoPressed.connect(id => c.undoPay(id))
                delegate: AppCard {
                    id: payCard
                    required property hrPaymentRow modelData
                    signal undoPressed(var id)
                    objectName: "hrPayment"
                    width: parent.width
                    height: Math.max(payTexts.implicitHeight, 40) + 2 * inset
                    Column {
                        id: payTexts
                        anchors { left: parent.left; right: undo.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        spacing: 3
                        KitText {
                            objectName: "hrPaymentAmount"
                            text: payCard.modelData.amount
                            font.pixelSize: 16
                            font.weight: Font.Bold
                        }
                        KitText {
                            objectName: "hrPaymentLine"
                            width: parent.width
                            text: payCard.modelData.line
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                    CircleBtn {
                        id: undo
                        objectName: "hrUndoPay"
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        size: 38
                        icon: KitGlyphs.close
                        tooltip: AppTranslations.t("hr.btn_undo_pay", AppTranslations.revision)
                        action: () => payCard.undoPressed(payCard.modelData.id)
                    }
                }
            }

            Section {
                visible: c.advances.length > 0
                text: AppTranslations.t("hr.advances_open", page.rev)
                icon: KitGlyphs.money
            }
            AppCard {
                objectName: "hrAdvances"
                visible: c.advances.length > 0
                width: parent.width
                height: advanceRows.height + 2 * inset
                Column {
                    id: advanceRows
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: c.advances
                        delegate: Item {
                            id: advRow
                            required property hrAdvanceRow modelData
                            width: parent ? parent.width : 0
                            height: 24
                            KitText {
                                id: advDate
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                text: advRow.modelData.date
                                color: AppColors.muted
                                font.pixelSize: 12
                            }
                            KitText {
                                anchors { left: advDate.right; leftMargin: 10; right: advAmount.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                text: advRow.modelData.note
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            KitText {
                                id: advAmount
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                text: advRow.modelData.amount
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }

            Section {
                visible: c.repairs.length > 0
                text: AppTranslations.tp("hr.repairs_done", ["n", Fmt.number(c.repairsCount)], page.rev)
                icon: KitGlyphs.wrench
            }
            AppCard {
                objectName: "hrRepairs"
                visible: c.repairs.length > 0
                width: parent.width
                height: repairRows.height + 2 * inset
                Column {
                    id: repairRows
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: c.repairs
                        delegate: Item {
                            id: repairRow
                            required property hrWorkLine modelData
                            width: parent ? parent.width : 0
                            height: repairTexts.implicitHeight
                            Column {
                                id: repairTexts
                                anchors { left: parent.left; right: repairComm.left; rightMargin: 10 }
                                spacing: 2
                                KitText {
                                    width: parent.width
                                    text: repairRow.modelData.title
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                KitText {
                                    width: parent.width
                                    text: repairRow.modelData.line
                                    color: AppColors.muted
                                    font.pixelSize: 12
                                }
                            }
                            KitText {
                                id: repairComm
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                text: repairRow.modelData.commission
                                color: AppColors.success
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }

            Section {
                visible: c.sales.length > 0
                text: AppTranslations.tp("hr.sales_done", ["n", Fmt.number(c.salesCount)], page.rev)
                icon: KitGlyphs.receipt
            }
            AppCard {
                objectName: "hrSales"
                visible: c.sales.length > 0
                width: parent.width
                height: saleRows.height + 2 * inset
                Column {
                    id: saleRows
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: c.sales
                        delegate: Item {
                            id: saleRow
                            required property hrWorkLine modelData
                            width: parent ? parent.width : 0
                            height: 24
                            KitText {
                                anchors { left: parent.left; right: saleComm.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                text: saleRow.modelData.title
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            KitText {
                                id: saleComm
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                text: saleRow.modelData.commission
                                color: AppColors.success
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }

        // The month's attendance.
        Column {
            objectName: "hrAttTab"
            visible: c.employeeId !== 0 && c.hasReply && c.tab === "att"
            width: parent.width
            spacing: 12
            HrTotals {
                width: parent.width
                totals: page.statement.totals
            }
            Grey { text: AppTranslations.t("hr.click_day", page.rev) }
            HrDaysList {
                width: parent.width
                days: page.statement.days
                editable: true
                onDayPicked: day => c.editDay(day)
            }
        }

        // The employee file, built anew each time the tab is shown.
        Loader {
            id: profileTab
            objectName: "hrProfileTab"
            width: parent.width
            active: c.employeeId !== 0 && c.hasReply && c.tab === "profile"
            visible: active
            sourceComponent: HrProfileView {}
            Binding { target: profileTab.item; property: "record"; value: c.employee }
            Connections {
                target: profileTab.item
                function onSaved(id) { c.saved(id) }
            }
        }
    }
}
