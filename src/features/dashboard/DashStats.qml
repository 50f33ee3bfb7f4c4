import QtQuick
import Morvelta

// The status cards in their fixed order, as many to a row as the width allows.
Flow {
    id: stats
    objectName: "dashStats"
    property dashCounts counts
    property int rev: 0
    readonly property var cards: Dashboard.statusCards(counts, rev)
    readonly property int perRow: Dashboard.perRow(width, cards.length)
    readonly property real cardWidth: Dashboard.cardWidth(width, perRow)

    spacing: 12

    Repeater {
        // Each card carries the width the row gives it.
        model: stats.cards.map(c => ({ status: c.status, label: c.label, count: c.count, width: () => stats.cardWidth }))
        AppCard {
            id: card
            required property var modelData
            required property int index
            objectName: "statCard_" + modelData.status
            readonly property color tone: AppColors.status(modelData.status, ThemeService.revision)
            readonly property int position: index
            width: modelData.width()
            height: 124
            inset: 14
            tap: function () { Dashboard.openStatus(card.modelData.status) }
            Enter { index: card.position }

            Column {
                width: parent.width
                spacing: 8
                Rectangle {
                    anchors.left: parent.left
                    width: 40
                    height: 40
                    radius: 20
                    color: "transparent"
                    border.width: 2.5
                    border.color: card.tone
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: AppIcons.status(card.modelData.status === "overdue" ? "pending" : card.modelData.status)
                        size: 19
                        color: card.tone
                        mirror: false
                    }
                }
                AnimatedCount {
                    objectName: "statCount"
                    x: AppTranslations.rtl ? parent.width - width : 0 // the count keeps left to right
                    value: card.modelData.count
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
                KitText {
                    width: parent.width
                    text: card.modelData.label
                    color: AppColors.muted
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
