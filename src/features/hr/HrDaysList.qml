import QtQuick
import Morvelta

// A month's days, newest first: weekday and date, the status pill, the times or the note,
// lateness and an edited mark. With `onTap` every day is listed and a row opens it.
AppCard {
    id: card
    objectName: "hrDaysList"
    property var days: []
    property var onTap: null
    readonly property bool tappable: typeof onTap === "function"
    readonly property int rev: AppTranslations.revision + AppColors.revision
    readonly property var rows: HrViews.days(days, tappable, rev)

    width: parent ? parent.width : 300
    height: column.height + 2 * inset
    visible: rows.length > 0
    inset: 8

    Column {
        id: column
        width: parent.width
        Repeater {
            model: card.rows
            delegate: Item {
                id: row
                objectName: "hrDay"
                width: column.width
                height: 52
                Rectangle {
                    visible: index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.line
                }
                Column {
                    id: when
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    width: 74
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        text: modelData.weekday
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    KitText {
                        text: modelData.date
                        color: AppColors.muted
                        font.pixelSize: 11
                        LayoutMirroring.enabled: false
                    }
                }
                HrBadge {
                    id: pill
                    anchors.left: when.right
                    anchors.verticalCenter: parent.verticalCenter
                    status: modelData.status
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    KitText {
                        visible: modelData.late.length > 0
                        text: modelData.late
                        color: HrViews.toneColor("red", card.rev)
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        objectName: "hrDayEdited"
                        visible: modelData.edited
                        text: "✎"
                        color: AppColors.muted
                        font.pixelSize: 13
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                KitText {
                    objectName: "hrDayTimes"
                    anchors.left: pill.right
                    anchors.leftMargin: 10
                    anchors.right: trailing.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: modelData.times
                    elide: Text.ElideRight
                    font.pixelSize: 13
                }
                Pressable {
                    target: row
                    pressScale: 1
                    tap: card.tappable ? function () { card.onTap(modelData.day) } : null
                }
            }
        }
    }
}
