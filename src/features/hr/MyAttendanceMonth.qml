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
    HrTotals { id: totals }
    HrLines {
        id: lines
        visible: !!month.controller && month.controller.showEarnings
        ownView: true
    }
    // The month's values once the controller is there.
    Binding { target: totals; property: "totals"; when: !!month.controller; value: month.controller?.totals }
    Binding { target: lines; property: "statement"; when: !!month.controller; value: month.controller?.statement }
    Binding { target: lines; property: "employee"; when: !!month.controller; value: month.controller?.employee }
    HrDaysList { days: month.controller ? month.controller.days : [] }
}
