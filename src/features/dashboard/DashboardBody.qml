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
    readonly property var finance: controller ? controller.finance : undefined
    readonly property var onboarding: controller ? controller.onboarding : undefined
    readonly property bool hasFinance: finance !== undefined && finance !== null
    readonly property bool hasOnboarding: onboarding !== undefined && onboarding !== null

    spacing: 0

    Column {
        width: parent.width
        spacing: 12
        Repeater {
            model: body.controller ? body.controller.announcements : []
            DashAnnouncement {
                width: body.width
                entry: modelData
                rev: body.rev
                onClosed: id => body.controller.hideAnn(id)
            }
        }
        Item { width: 1; height: 6; visible: body.controller && body.controller.announcements.length > 0 }
    }

    // One card per reply: a new reply makes a new card, which loads its state again.
    Repeater {
        model: body.controller ? [body.controller.replyId] : []
        Column {
            width: body.width
            AttendanceCard { id: punchCard; width: parent.width }
            Item { width: 1; height: punchCard.visible ? 18 : 0 }
        }
    }

    DashStats {
        width: parent.width
        counts: body.controller ? body.controller.counts : ({})
        rev: body.rev
    }

    Item { width: 1; height: 18 }

    Component {
        id: sideCards
        Column {
            spacing: body.wide ? 16 : 14
            DashToday {
                width: parent.width
                today: body.controller.today
                rev: body.rev
                Enter { index: 2 }
            }
            DashLowStock {
                width: parent.width
                visible: body.controller.lowStock > 0
                count: body.controller.lowStock
                rev: body.rev
                Enter { index: 3 }
            }
            DashFinance {
                width: parent.width
                visible: body.hasFinance
                finance: body.hasFinance ? body.finance : ({})
                rev: body.rev
                Enter { index: 4 }
            }
            DashOnboarding {
                width: parent.width
                visible: body.hasOnboarding
                onboarding: body.hasOnboarding ? body.onboarding : ({})
                rev: body.rev
                Enter { index: 5 }
            }
        }
    }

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
            sourceComponent: sideCards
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
            sourceComponent: sideCards
        }
        DashLatest {
            objectName: "dashLatestNarrow"
            width: parent.width
            latest: !body.wide && body.controller ? body.controller.latest : []
            rev: body.rev
        }
    }
}
