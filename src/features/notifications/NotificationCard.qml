import QtQuick
import Morvelta

// The face of one inbox entry (NotificationTile): the level's tinted icon, the title with its
// time, the text, the picture, and a pulsing dot while unread or a chevron when a read entry
// leads somewhere.
Rectangle {
    id: card
    objectName: "notifCard"
    property string glyph
    property color toneColor: AppColors.info
    property string titleText
    property string body
    property string picture
    property string time
    property bool unread: false
    property bool hasTarget: false
    property bool focusRing: false
    height: row.height + 28
    radius: 18
    color: card.unread ? AppColors.alpha(AppColors.success, 0.07) : AppColors.surface
    border.width: card.focusRing ? 2 : 1
    border.color: card.focusRing ? AppColors.brand
                  : card.unread ? AppColors.alpha(AppColors.success, 0.45) : AppColors.line

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        Rectangle {
            width: 42
            height: 42
            radius: 13
            color: AppColors.alpha(card.toneColor, 0.13)
            IconGlyph {
                objectName: "notifIcon"
                anchors.centerIn: parent
                icon: card.glyph
                size: 21
                mirror: false
                color: card.toneColor
            }
        }

        Column {
            id: texts
            width: row.width - 42 - 12 - end.width - 12
            spacing: 4

            Item {
                width: parent.width
                height: Math.max(titleLabel.height, timeLabel.height)
                KitText {
                    id: titleLabel
                    objectName: "notifTitle"
                    anchors.left: parent.left
                    width: parent.width - timeLabel.width - 8
                    text: Bidi.isolate(card.titleText)
                    font.pixelSize: 14
                    font.weight: card.unread ? Font.ExtraBold : Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    id: timeLabel
                    objectName: "notifTime"
                    anchors.right: parent.right
                    y: 1
                    text: card.time
                    color: AppColors.hint
                    font.pixelSize: 11
                }
            }
            KitText {
                objectName: "notifBody"
                visible: card.body.length > 0
                width: parent.width
                text: Bidi.isolate(card.body)
                color: AppColors.muted
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            RemotePicture {
                id: pic
                objectName: "notifPicture"
                width: parent.width
                height: loaded ? 140 : 0
                visible: loaded
                source: card.picture
                radius: 14
            }
        }

        Item {
            id: end
            width: 16
            height: 42
            Rectangle {
                id: dot
                objectName: "notifDot"
                visible: card.unread
                anchors.centerIn: parent
                width: 9
                height: 9
                radius: 4.5
                color: AppColors.success
                SequentialAnimation on opacity {
                    running: dot.OnScreen.seen
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.45; duration: 1100; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 0.45; to: 1; duration: 1100; easing.type: Easing.InOutSine }
                }
            }
            IconGlyph {
                objectName: "notifChevron"
                visible: !card.unread && card.hasTarget
                anchors.centerIn: parent
                icon: NotifRules.chevron
                size: 16
                color: AppColors.hint
            }
        }
    }
}
