import QtQuick
import Morvelta

// The loaded home screen: announcements, the punch clock (made anew for every reply), the
// status cards, then the side cards and the latest repairs (side by side when wide).
Column {
    id: body
    objectName: "dashBody"
    property DashboardController controller
    property bool wide: false
    property int rev: 0

    spacing: 0

    // The side cards with their inputs bound from the start (each Loader makes them anew).
    function _loadSideCards(loader) {
        loader.setSource("DashSideCards.qml", { controller: Qt.binding(() => body.controller),
                                                wide: Qt.binding(() => body.wide), rev: Qt.binding(() => body.rev) })
    }

    Column {
        width: parent.width
        spacing: 12
        Repeater {
            // Each announcement carries the page's language and its way to hide it.
            model: (body.controller ? body.controller.announcements : [])
                   .map(a => ({ entry: a, rev: () => body.rev, hide: id => body.controller.hideAnn(id) }))
            DashAnnouncement {
                required property var modelData
                width: parent ? parent.width : 0
                entry: modelData.entry
                rev: modelData.rev()
                onClosed: id => modelData.hide(id)
            }
        }
        Item { width: 1; height: 6; visible: body.controller && body.controller.announcements.length > 0 }
    }

    // One card per reply: a new reply makes a new card, which loads its state again.
    Repeater {
        model: body.controller ? [body.controller.replyId] : []
        Column {
            width: parent ? parent.width : 0
            AttendanceCard { id: punchCard; width: parent.width }
            Item { width: 1; height: punchCard.visible ? 18 : 0 }
        }
    }

    DashStats {
        width: parent.width
        counts: body.controller.counts
        rev: body.rev
    }

    Item { width: 1; height: 18 }

    // Wide: the latest repairs on the start side (three fifths), the side cards beside them.
    Item {
        objectName: "dashWide"
        visible: body.wide
        width: parent.width
        height: visible ? Math.max(latestWide.height, sideWide.height) : 0
        DashLatest {
            id: latestWide
            objectName: "dashLatestWide"
            anchors.left: parent.left
            width: (parent.width - 20) * 3 / 5
            latest: body.wide && body.controller ? body.controller.latest : []
            rev: body.rev
        }
        Loader {
            id: sideWide
            active: body.wide
            anchors.right: parent.right
            width: parent.width - latestWide.width - 20
            Component.onCompleted: body._loadSideCards(sideWide)
        }
    }

    // Narrow: the side cards, then the latest repairs.
    Column {
        objectName: "dashNarrow"
        visible: !body.wide
        width: parent.width
        spacing: 14
        Loader {
            id: sideNarrow
            active: !body.wide
            width: parent.width
            Component.onCompleted: body._loadSideCards(sideNarrow)
        }
        DashLatest {
            objectName: "dashLatestNarrow"
            width: parent.width
            latest: !body.wide && body.controller ? body.controller.latest : []
            rev: body.rev
        }
    }
}
