import QtQuick
import Morvelta

// The status history, newest first, on a rail of rings in the status colours.
AppCard {
    id: card
    objectName: "detailTimelineCard"
    property var log: []
    property int rev: 0
    readonly property var entries: RepairDetailView.timeline(log, rev)

    width: parent ? parent.width : 0
    radius: 22

    Column {
        width: parent.width

        SectionTitle {
            title: AppTranslations.t("repair.timeline", card.rev)
            icon: RepairDetailGlyphs.history
        }

        Item { width: 1; height: 14 }

        KitText {
            objectName: "timelineEmpty"
            visible: card.entries.length === 0
            width: parent.width
            text: AppTranslations.t("repair.no_timeline", card.rev)
            color: AppColors.muted
            font.pixelSize: 13
        }

        Repeater {
            model: card.entries
            Item {
                id: entry
                required property repairTimelineItem modelData
                required property int index
                objectName: "timelineEntry" + index
                readonly property color tone: AppColors.status(modelData.status, ThemeService.revision)
                width: parent ? parent.width : 0
                height: texts.height + 16

                Item {
                    id: rail
                    anchors.left: parent.left
                    width: 26
                    height: parent.height
                    Rectangle {
                        id: ring
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 3
                        width: 14
                        height: 14
                        radius: 7
                        color: entry.modelData.newest ? entry.tone : AppColors.surface
                        border.width: 3
                        border.color: entry.tone
                    }
                    Rectangle {
                        visible: !entry.modelData.last
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: ring.bottom
                        anchors.topMargin: 3
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: -3
                        width: 2
                        color: AppColors.line
                    }
                }
                Column {
                    id: texts
                    anchors.left: rail.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    spacing: 2
                    KitText {
                        objectName: "timelineLabel"
                        width: parent.width
                        text: entry.modelData.label
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    KitText {
                        width: parent.width
                        text: entry.modelData.when
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
