import QtQuick
import Morvelta

// The payroll month: the stepper, the dark band of totals, one card per employee and the hint.
Column {
    id: payroll
    objectName: "hrPayroll"
    property HrPageController controller
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 10

    HrMonthBar {
        monthKey: payroll.controller ? payroll.controller.monthKey : ""
        canNext: payroll.controller ? payroll.controller.canNext : false
        onStep: delta => payroll.controller.stepMonth(delta)
    }

    Rectangle {
        objectName: "hrPayrollBand"
        width: parent.width
        height: 86
        radius: 22
        color: AppColors.nightDeep
        Row {
            anchors.fill: parent
            anchors.margins: 16
            Repeater {
                // Each figure carries its text.
                model: [
                    { key: "gross", label: "hr.k_total_due", lime: false },
                    { key: "paid", label: "hr.k_paid", lime: false },
                    { key: "remaining", label: "hr.k_remaining", lime: true }
                ].map(b => Object.assign({ value: () => payroll.controller ? payroll.controller.payrollBand[b.key] : "",
                                           title: () => AppTranslations.t(b.label, payroll.rev) }, b))
                delegate: Column {
                    id: band
                    required property var modelData
                    width: parent ? parent.width / 3 : 0
                    spacing: 6
                    KitText {
                        width: parent.width - 8
                        text: band.modelData.title()
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    KitText {
                        objectName: "hrBand_" + band.modelData.key
                        width: parent.width - 8
                        text: band.modelData.value()
                        color: band.modelData.lime ? "#D4F479" : "#FFFFFF"
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        LayoutMirroring.enabled: false
                        horizontalAlignment: AppTranslations.rtl ? Text.AlignRight : Text.AlignLeft
                    }
                }
            }
        }
    }

    EmptyView {
        objectName: "hrPayrollEmpty"
        visible: !!payroll.controller && payroll.controller.payrollRows.length === 0
        width: parent.width
        height: visible ? 260 : 0
        title: AppTranslations.t("hr.empty_staff", payroll.rev)
    }

    Repeater {
        // Each row carries its way to the employee's month.
        model: payroll.controller ? payroll.controller.payrollRows : []
        // A row asks for its employee's page on its month.
        onItemAdded: (index, item) => item.opened.connect((id, month) => payroll.controller.openEmployee(id, "", month))
        delegate: AppCard {
            id: row
            required property hrPayrollRow modelData
            signal opened(double id, string month)
            objectName: "hrPayrollRow"
            width: parent ? parent.width : 0
            height: Math.max(42, info.height, figures.height) + 2 * inset
            inset: 14
            tap: () => row.opened(row.modelData.id, row.modelData.month)
            HrAvatar {
                id: avatar
                name: row.modelData.name
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: info
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: figures.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                KitText {
                    width: parent.width
                    text: row.modelData.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    objectName: "hrPayrollLine"
                    width: parent.width
                    text: row.modelData.line
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Column {
                id: figures
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                KitText {
                    objectName: "hrPayrollRemaining"
                    anchors.right: parent.right
                    text: row.modelData.remaining
                    color: HrViews.toneColor(row.modelData.remainingTone, AppTranslations.revision + AppColors.revision)
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                HrBadge {
                    anchors.right: parent.right
                    status: row.modelData.status
                    prefix: "hr.pay_st_"
                }
            }
        }
    }

    KitText {
        width: parent.width
        text: AppTranslations.t("hr.payroll_help", payroll.rev)
        color: AppColors.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        topPadding: 6
    }
}
