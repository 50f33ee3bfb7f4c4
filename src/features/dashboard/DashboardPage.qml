import QtQuick
import Morvelta

// The home screen (shell route "/dashboard"): the greeting with today's date, the refresh
// button and, on a wide window for those who may, "Add repair"; then the skeleton on the
// first load, the error view while nothing was ever loaded, or the cards.
PageScaffold {
    id: page
    objectName: "dashboardPage"
    readonly property DashboardController controller: Dashboard.controller()
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property bool wideWindow: Breakpoints.isWide(Window.width)

    title: Dashboard.title(page.rev)
    subtitle: Dashboard.subtitle(page.rev)
    showBack: false
    scrollable: true
    maxWidth: 1320
    refresh: function () { page.controller.load() }

    actions: [
        CircleBtn {
            objectName: "dashRefresh"
            size: 42
            icon: KitGlyphs.refresh
            mirrorIcon: false
            tooltip: AppTranslations.t("common.refresh", page.rev)
            action: function () { page.controller.load() }
        },
        AppButton {
            objectName: "dashAddRepair"
            visible: Dashboard.showAddRepair(page.wideWindow, page.rev)
            label: AppTranslations.t("dash.add_repair", page.rev)
            icon: KitGlyphs.plus
            compact: true
            action: function () { Dashboard.addRepair() }
        }
    ]

    Item {
        id: content
        width: page.bodyWidth
        height: page.controller.loading ? skeleton.height
                                        : (!page.controller.hasData && page.controller.hasError ? 420
                                                                                                 : (body.item ? (body.item as Item).height : 0))

        DashSkeleton {
            id: skeleton
            width: parent.width
            visible: page.controller.loading
        }

        ErrorView {
            objectName: "dashError"
            width: parent.width
            height: 420
            visible: !page.controller.loading && !page.controller.hasData && page.controller.hasError
            error: page.controller.error
            retry: function () { page.controller.load() }
        }

        Loader {
            id: body
            objectName: "dashBodyLoader"
            width: parent.width
            active: !page.controller.loading && page.controller.hasData
            // Made anew for each load, with its inputs bound from the start.
            Component.onCompleted: setSource("DashboardBody.qml", { width: Qt.binding(() => body.width),
                                                                    controller: Qt.binding(() => page.controller),
                                                                    wide: Qt.binding(() => page.wideWindow),
                                                                    rev: Qt.binding(() => page.rev) })
        }
    }
}
