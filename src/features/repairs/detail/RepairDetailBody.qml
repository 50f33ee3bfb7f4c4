import QtQuick
import Morvelta

// The cards of a loaded ticket. Below 860 px of width one column (hero, progress, client,
// device, photo, money, parts, timeline, tracking); from 860 px the hero and the progress
// across the width, then two top-aligned columns in the ratio 3 : 2 (device, parts,
// timeline | photo, client, money, tracking). Cards are made once and moved between the
// layouts, so what they hold survives a change of width.
Item {
    id: body
    objectName: "repairDetailBody"
    property RepairDetailController controller
    // Bindings that read the session or the translations re-run with this.
    property int rev: 0
    // The device password's reveal, kept by the screen so that it survives reloads.
    property bool passRevealed: false
    signal toggleReveal()
    readonly property repairTicket ticket: controller ? controller.repair : RepairDetailView.emptyTicket
    readonly property bool wide: RepairDetailView.isWide(width)
    readonly property real gap: 14

    height: wide ? wideLayout.height : narrowLayout.height

    onWideChanged: arrange()
    Component.onCompleted: arrange()

    function arrange() {
        const narrowOrder = [hero, progress, client, device, photo, money, parts, timeline, qr]
        if (!wide) {
            for (let i = 0; i < narrowOrder.length; ++i)
                narrowOrder[i].parent = narrowLayout
            return
        }
        hero.parent = topColumn
        progress.parent = topColumn
        const first = [device, parts, timeline]
        for (let i = 0; i < first.length; ++i)
            first[i].parent = firstColumn
        const second = [photo, client, money, qr]
        for (let i = 0; i < second.length; ++i)
            second[i].parent = secondColumn
    }

    Column {
        id: narrowLayout
        objectName: "detailNarrow"
        width: parent.width
        spacing: body.gap
        visible: !body.wide
    }

    Column {
        id: wideLayout
        objectName: "detailWide"
        width: parent.width
        spacing: body.gap
        visible: body.wide

        Column {
            id: topColumn
            width: parent.width
            spacing: body.gap
        }
        Row {
            id: columns
            width: parent.width
            spacing: body.gap
            Column {
                id: firstColumn
                objectName: "detailFirstColumn"
                width: (columns.width - body.gap) * 3 / 5
                spacing: body.gap
            }
            Column {
                id: secondColumn
                objectName: "detailSecondColumn"
                width: (columns.width - body.gap) * 2 / 5
                spacing: body.gap
            }
        }
    }

    RepairDetailHero {
        id: hero
        controller: body.controller
        rev: body.rev
        Enter { index: 0 }
    }
    RepairDetailProgress {
        id: progress
        controller: body.controller
        status: body.controller ? body.controller.rawStatus : ""
        rev: body.rev
        Enter { index: 1 }
    }
    RepairClientCard {
        id: client
        controller: body.controller
        rev: body.rev
        Enter { index: 2 }
    }
    RepairDeviceCard {
        id: device
        ticket: body.ticket
        rev: body.rev
        revealed: body.passRevealed
        onToggleReveal: body.toggleReveal()
        Enter { index: 3 }
    }
    RepairPhotoCard {
        id: photo
        objectName: "detailPhotoCard"
        width: parent ? parent.width : 0
        repair: body.ticket
        rev: body.rev
        Enter { index: 3 }
    }
    RepairMoneyCard {
        id: money
        ticket: body.ticket
        partsCost: body.controller ? body.controller.partsCost : 0
        rev: body.rev
        Enter { index: 4 }
    }
    RepairPartsCard {
        id: parts
        controller: body.controller
        rev: body.rev
        Enter { index: 5 }
    }
    RepairTimelineCard {
        id: timeline
        log: body.controller ? body.controller.log : []
        rev: body.rev
        Enter { index: 6 }
    }
    RepairQrCard {
        id: qr
        controller: body.controller
        rev: body.rev
        Enter { index: 7 }
    }
}
