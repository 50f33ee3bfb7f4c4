import QtQuick
import Morvelta

// One fact on the detail hero: a translucent pill with an icon and a line of text in the
// pill's colour, or the status chip itself.
Item {
    id: pill
    property repairPill entry
    property real maxWidth: 9999
    property var tap: null
    readonly property bool isChip: entry.kind === "status"
    readonly property color tint: {
        switch (entry.tone) {
        case "overdue": return "#FF8FA3"
        case "warranty": return "#6EE7B7"
        case "claim": return "#FCD34D"
        default: return AppColors.mint
        }
    }
    readonly property string glyph: {
        switch (entry.kind) {
        case "received": return RepairDetailGlyphs.calendar
        case "due": return RepairDetailGlyphs.clock
        case "technician": return RepairDetailGlyphs.technician
        case "warranty": return RepairDetailGlyphs.shield
        default: return RepairDetailGlyphs.claim
        }
    }

    implicitWidth: isChip ? Math.min(chip.implicitWidth, maxWidth) : Math.min(label.implicitWidth + 20 + 24, maxWidth)
    implicitHeight: isChip ? chip.implicitHeight : 30

    StatusChip {
        id: chip
        objectName: "heroStatusChip"
        visible: pill.isChip
        width: parent.width
        status: pill.entry.status || "pending"
        label: pill.entry.label || ""
    }

    Rectangle {
        anchors.fill: parent
        visible: !pill.isChip
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.07)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)

        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            IconGlyph {
                icon: pill.glyph
                size: 14
                mirror: false
                color: pill.tint
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                id: label
                objectName: "pillText"
                width: Math.min(implicitWidth, pill.width - 24 - 20)
                text: pill.entry.text || ""
                color: pill.tint
                font.pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Pressable { tap: pill.tap }
}
