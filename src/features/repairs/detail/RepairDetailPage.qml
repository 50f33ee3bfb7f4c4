import QtQuick
import Morvelta

// The screen of one repair ticket (shell route "/repairs/detail"): the title row with the
// edit and menu buttons, then the skeleton while the first load runs, the error view when it
// failed, or the cards in one or two columns.
PageScaffold {
    id: detailPage
    objectName: "repairDetailPage"
    property double ticketId: 0
    // The device password's reveal: it belongs to this screen and survives reloads.
    property bool passRevealed: false
    readonly property alias controller: c
    // Bindings that read the session or the translations re-run with this.
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: RepairDetailView.title(c.repair, c.hasAnswer, detailPage.rev)
    subtitle: c.hasAnswer ? c.repair.rawDeviceTitle : ""
    scrollable: true
    maxWidth: 1180
    refresh: function () { c.load() }

    actions: [
        CircleBtn {
            objectName: "detailEdit"
            visible: c.hasAnswer && RepairDetailView.showEdit(c.repair, detailPage.rev)
            size: 42
            icon: RepairDetailGlyphs.pencil
            mirrorIcon: false
            tooltip: AppTranslations.t("common.edit", detailPage.rev)
            action: function () { c.edit() }
        },
        CircleBtn {
            objectName: "detailMore"
            visible: c.hasAnswer
            size: 42
            icon: RepairDetailGlyphs.dots
            mirrorIcon: false
            tooltip: AppTranslations.t("common.more", detailPage.rev)
            action: function () { c.more() }
        }
    ]

    RepairDetailController {
        id: c
        ticketId: detailPage.ticketId
        Component.onCompleted: start()
    }

    Item {
        id: content
        width: detailPage.bodyWidth
        height: c.hasAnswer ? bodyLoader.height
                            : (c.hasError ? errorBox.height : skeleton.height)

        RepairDetailSkeleton {
            id: skeleton
            width: parent.width
            visible: !c.hasAnswer && !c.hasError
        }

        ErrorView {
            id: errorBox
            width: parent.width
            height: 420
            visible: !c.hasAnswer && c.hasError
            error: c.error
            retry: function () { c.load() }
        }

        Loader {
            id: bodyLoader
            objectName: "detailBodyLoader"
            width: parent.width
            active: c.hasAnswer
            sourceComponent: RepairDetailBody {}
        }
        // The loaded body's width follows the loader; the rest is handed in here.
        readonly property RepairDetailBody body: bodyLoader.item as RepairDetailBody
        Binding { target: content.body; property: "controller"; value: c; when: content.body !== null }
        Binding { target: content.body; property: "rev"; value: detailPage.rev; when: content.body !== null }
        Binding { target: content.body; property: "passRevealed"; value: detailPage.passRevealed; when: content.body !== null }
        Connections {
            target: content.body
            function onToggleReveal() { detailPage.passRevealed = !detailPage.passRevealed }
        }
    }
}
