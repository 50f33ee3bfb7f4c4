import QtQuick
import Morvelta

// One repair ticket as a card (the narrow repair list, the dashboard, a customer's file):
// the status badge, the customer with the total, the device, the status chip with the
// overdue pill and the due date, and what is still owed. It only draws and forwards taps.
// The repair list sets the texts from its row roles; other screens give a ticket map as
// `repair` and the texts follow from it.
AppCard {
    id: tile
    objectName: "repairTile"
    property var repair: null
    // Optional actions: a tap, a long press.
    property var tapAction: null
    property var longPressAction: null

    readonly property var fromTicket: repair ? RepairRow.of(repair, AppTranslations.revision) : null
    property string name: fromTicket ? fromTicket.name : ""
    property string total: fromTicket ? fromTicket.total : ""
    property string device: fromTicket ? fromTicket.device : ""
    property string status: fromTicket ? fromTicket.status : "pending"
    property string statusLabel: fromTicket ? fromTicket.statusLabel : ""
    property bool overdue: fromTicket ? fromTicket.overdue : false
    property string dueDate: fromTicket ? fromTicket.dueDate : ""
    property string remaining: fromTicket ? fromTicket.remaining : ""
    readonly property color tone: AppColors.status(status, ThemeService.revision)

    inset: 14
    radius: 20
    implicitHeight: Math.max(badge.height, lines.implicitHeight) + 2 * inset
    tap: typeof tapAction === "function" ? function () { tile.tapAction() } : null
    longTap: typeof longPressAction === "function" ? function () { tile.longPressAction() } : null

    Rectangle {
        id: badge
        objectName: "tileBadge"
        anchors { left: parent.left; top: parent.top }
        width: 46
        height: 46
        radius: 14
        color: AppColors.alpha(tile.tone, 0.10)
        IconGlyph {
            anchors.centerIn: parent
            icon: RepairGlyphs.device
            size: 22
            color: tile.tone
        }
    }

    Column {
        id: lines
        anchors { left: badge.right; leftMargin: 12; right: parent.right; top: parent.top }
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(name.implicitHeight, total.implicitHeight)
            KitText {
                id: name
                objectName: "tileName"
                anchors { left: parent.left; right: total.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: tile.name
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                id: total
                objectName: "tileTotal"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: RepairGlyphs.ltr(tile.total)
                font.pixelSize: 15
                font.weight: Font.ExtraBold
            }
        }

        KitText {
            objectName: "tileDevice"
            width: parent.width
            text: tile.device
            color: AppColors.muted
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            width: parent.width
            height: Math.max(chip.implicitHeight, 22) + 4
            Row {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                spacing: 6
                StatusChip {
                    id: chip
                    objectName: "tileStatus"
                    small: true
                    status: tile.status
                    label: tile.statusLabel
                }
                Rectangle {
                    objectName: "tileOverdue"
                    visible: tile.overdue
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 99
                    width: overdueText.implicitWidth + 16
                    height: overdueText.implicitHeight + 6
                    color: AppColors.alpha(AppColors.danger, 0.12)
                    KitText {
                        id: overdueText
                        anchors.centerIn: parent
                        text: AppTranslations.t("status.overdue", AppTranslations.revision)
                        color: AppColors.danger
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                }
            }
            Row {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 4
                IconGlyph {
                    icon: RepairGlyphs.calendar
                    size: 14
                    color: AppColors.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "tileDue"
                    text: tile.dueDate
                    color: AppColors.muted
                    font.pixelSize: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        KitText {
            objectName: "tileRemaining"
            visible: tile.remaining.length > 0
            width: parent.width
            text: AppTranslations.t("repair.remaining", AppTranslations.revision) + ": "
                  + RepairGlyphs.ltr(tile.remaining)
            color: AppColors.warning
            font.pixelSize: 12
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }
}
