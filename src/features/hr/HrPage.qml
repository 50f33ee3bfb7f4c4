import QtQuick
import Morvelta

// The manager's staff page (shell route "/employees/hr"): the section chips, then today's
// board, the payroll month or the attendance settings, each tab with its kept answer.
PageScaffold {
    id: page
    objectName: "hrPage"
    property string tab: "today"
    readonly property int rev: AppTranslations.revision
    readonly property alias controller: c

    title: AppTranslations.t("hr.title", page.rev)
    subtitle: AppTranslations.t("hr.subtitle", page.rev)
    scrollable: true
    maxWidth: 900
    refresh: function () { c.load() }

    actions: [
        AppButton {
            objectName: "hrAddWorker"
            label: AppTranslations.t("hr.add_worker", page.rev)
            icon: KitGlyphs.plus
            compact: true
            action: function () { c.addEmployee() }
        }
    ]

    HrPageController {
        id: c
        Component.onCompleted: start(page.tab)
    }

    Column {
        width: page.bodyWidth
        spacing: 16

        HrSectionBar {
            current: c.tab
            switchesTabs: true
            onTab: key => c.setTab(key)
        }

        ErrorView {
            objectName: "hrError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load() }
        }

        SkeletonList {
            width: parent.width
            visible: !c.showError && ((c.tab === "today" && !c.hasBoard) || (c.tab === "payroll" && !c.hasPayroll)
                                      || (c.tab === "settings" && !c.hasSettings))
            count: c.tab === "settings" ? 3 : 4
            rowHeight: c.tab === "settings" ? 90 : 72
        }

        HrBoard {
            visible: c.tab === "today" && c.hasBoard
            controller: c
        }
        HrPayroll {
            visible: c.tab === "payroll" && c.hasPayroll
            controller: c
        }
        Loader {
            id: settingsLoader
            width: parent.width
            active: c.tab === "settings" && c.hasSettings
            visible: active
            sourceComponent: HrSettingsView {}
            Binding { target: settingsLoader.item; property: "controller"; value: c }
        }
    }
}
