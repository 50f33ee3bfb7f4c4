import QtQuick
import Morvelta

// One repair ticket as a row of the wide list: tracking number, customer, device and
// fault, status chip (it starts a status change), delivery time, total with what is still
// owed, and a chevron. Hovering tints the row; a tap outside the chip opens the ticket.
Rectangle {
    id: row
    objectName: "repairWideRow"
    // The texts (the repair list sets them from its row roles), or a ticket map as `repair`.
    property var repair: null
    property var tapAction: null
    property var statusAction: null
    readonly property var fromTicket: repair ? RepairRow.of(repair, AppTranslations.revision) : null
    property string track: fromTicket ? fromTicket.track : ""
    property string name: fromTicket ? fromTicket.name : ""
    property string phone: fromTicket ? fromTicket.phone : ""
    property string device: fromTicket ? fromTicket.device : ""
    property string problem: fromTicket ? fromTicket.problem : ""
    property string status: fromTicket ? fromTicket.status : "pending"
    property string statusLabel: fromTicket ? fromTicket.statusLabel : ""
    property string dueDateTime: fromTicket ? fromTicket.dueDateTime : ""
    property bool overdue: fromTicket ? fromTicket.overdue : false
    property string total: fromTicket ? fromTicket.total : ""
    property string remaining: fromTicket ? fromTicket.remaining : ""
    readonly property bool hovered: hover.hovered
    // False while a list hands the row another ticket: the chip takes its colour at once.
    property bool settled: true
    readonly property real pad: 16

    implicitHeight: Math.max(64, content.implicitHeight + 24)
    radius: 16
    color: hovered ? AppColors.brandSoft : AppColors.surface
    border.width: 1
    border.color: hovered ? AppColors.brand : AppColors.line
    Behavior on color { ColorAnimation { duration: 160 } }
    Behavior on border.color { ColorAnimation { duration: 160 } }

    HoverHandler { id: hover }

    Pressable {
        objectName: "wideRowPress"
        pressScale: 0.995
        tap: typeof row.tapAction === "function" ? function () { row.tapAction() } : null
    }

    RepairColumns { id: cols; width: row.width - 2 * row.pad }

    Row {
        id: content
        anchors { left: parent.left; right: parent.right; leftMargin: row.pad; rightMargin: row.pad; verticalCenter: parent.verticalCenter }
        spacing: cols.gap

        KitText {
            objectName: "wideTrack"
            width: cols.at(0)
            anchors.verticalCenter: parent.verticalCenter
            text: RepairGlyphs.ltr(row.track)
            color: AppColors.brand
            font.pixelSize: 14
            font.weight: Font.Bold
            elide: Text.ElideRight
        }

        Column {
            width: cols.at(1)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                objectName: "wideName"
                width: parent.width
                text: row.name
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                objectName: "widePhone"
                width: parent.width
                visible: row.phone.length > 0
                text: RepairGlyphs.ltr(row.phone)
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }

        Column {
            width: cols.at(2)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                objectName: "wideDevice"
                width: parent.width
                text: row.device
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                objectName: "wideProblem"
                width: parent.width
                visible: row.problem.length > 0
                text: row.problem
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            width: cols.at(3)
            height: chip.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            StatusChip {
                id: chip
                objectName: "wideStatus"
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width)
                small: true
                animated: row.settled
                status: row.status
                label: row.statusLabel
                Pressable {
                    objectName: "wideStatusPress"
                    tap: typeof row.statusAction === "function" ? function () { row.statusAction() } : null
                }
            }
        }

        KitText {
            objectName: "wideDue"
            width: cols.at(4)
            anchors.verticalCenter: parent.verticalCenter
            text: row.dueDateTime
            color: row.overdue ? AppColors.danger : AppColors.muted
            font.pixelSize: 13
            font.weight: row.overdue ? Font.Bold : Font.Normal
            elide: Text.ElideRight
        }

        Column {
            width: cols.at(5)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                objectName: "wideTotal"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: RepairGlyphs.ltr(row.total)
                font.pixelSize: 14
                font.weight: Font.ExtraBold
                elide: Text.ElideLeft
            }
            KitText {
                objectName: "wideRemaining"
                width: parent.width
                visible: row.remaining.length > 0
                horizontalAlignment: Text.AlignRight
                text: RepairGlyphs.ltr(row.remaining)
                color: AppColors.warning
                font.pixelSize: 12
                font.weight: Font.Bold
            }
        }

        Item {
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            IconGlyph {
                anchors.centerIn: parent
                icon: RepairGlyphs.chevron
                size: 18
                color: row.hovered ? AppColors.brand : AppColors.hint
            }
        }
    }
}
