import QtQuick
import Morvelta

// The signed-in staff member's month, made once it has come: the punch card, the month
// stepper, the totals, the pay lines when the store shows them, and the days.
Column {
    id: month
    property MyAttendanceController controller
    readonly property alias card: card
    spacing: 14
    AttendanceCard { id: card }
    HrMonthBar {
        monthKey: month.controller ? month.controller.monthKey : ""
        canNext: month.controller ? month.controller.canNext : false
        onStep: delta => month.controller.stepMonth(delta)
    }
    HrTotals { totals: month.controller ? month.controller.totals : ({}) }
    HrLines {
        visible: !!month.controller && month.controller.showEarnings
        statement: month.controller ? month.controller.statement : ({})
        employee: month.controller ? month.controller.employee : ({})
        ownView: true
    }
    HrDaysList { days: month.controller ? month.controller.days : [] }
}
