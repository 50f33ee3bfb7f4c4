import QtQuick
import Morvelta

// The signed-in staff member's own month (shell route "/employees/hr/me"): the punch card,
// the month stepper, the totals, the pay lines when the store shows them, and the days.
PageScaffold {
    id: page
    objectName: "myAttendancePage"
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("hr.my_attendance", page.rev)
    scrollable: true
    maxWidth: 760
    refresh: function () { return c.refresh(content.card ? content.card.cardState : null) }

    MyAttendanceController {
        id: c
        Component.onCompleted: load()
    }

    Item {
        id: content
        readonly property AttendanceCard card: body.item ? (body.item as MyAttendanceMonth).card : null
        width: page.bodyWidth
        height: c.hasData ? body.height : (c.hasError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            width: parent.width
            visible: !c.hasData && !c.hasError
            count: 4
            rowHeight: 80
        }
        ErrorView {
            objectName: "myAttendanceError"
            width: parent.width
            height: 420
            visible: !c.hasData && c.hasError
            error: c.error
            retry: function () { c.load() }
        }
        Loader {
            id: body
            width: parent.width
            active: c.hasData
            sourceComponent: MyAttendanceMonth {}
            Binding { target: body.item; property: "controller"; value: c }
        }
    }
}
