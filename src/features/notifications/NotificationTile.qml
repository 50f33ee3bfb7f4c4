import QtQuick
import QtQuick.Controls
import Morvelta

// One inbox entry: the level's tinted icon, the title with its time, the text, the picture
// (addresses of the web only), and at the end a pulsing dot while unread or a chevron when a
// read entry leads somewhere. Swiped away either way (or Delete) it asks to be removed;
// a click, Enter or Space opens it.
SwipeDelegate {
    id: tile
    property string glyph
    property string tone: "info"
    property string titleText
    property string body
    property string picture
    property string time
    property bool unread: false
    property bool hasTarget: false
    signal opened()
    signal removed()

    readonly property color toneColor: tone === "success" ? AppColors.success
                                     : tone === "warning" ? AppColors.warning
                                     : tone === "danger" ? AppColors.danger : AppColors.info

    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    implicitHeight: card.height
    hoverEnabled: true

    onClicked: tile.opened()
    swipe.onCompleted: tile.removed()
    Keys.onReturnPressed: tile.opened()
    Keys.onEnterPressed: tile.opened()
    Keys.onDeletePressed: tile.removed()

    background: Item {}

    component Strip: Rectangle {
        property bool atStart: true
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        radius: 18
        color: AppColors.alpha(AppColors.danger, 0.14)
        IconGlyph {
            objectName: "swipeDeleteIcon"
            icon: NotifRules.deleteIcon
            size: 22
            color: AppColors.danger
            anchors.verticalCenter: parent.verticalCenter
            x: parent.atStart ? 22 : parent.width - width - 22
        }
    }

    swipe.left: Strip { atStart: true }
    swipe.right: Strip { atStart: false }

    contentItem: Rectangle {
        id: card
        objectName: "notifCard"
        width: tile.width
        height: row.height + 28
        radius: 18
        color: tile.unread ? AppColors.alpha(AppColors.success, 0.07) : AppColors.surface
        border.width: tile.visualFocus ? 2 : 1
        border.color: tile.visualFocus ? AppColors.brand
                      : tile.unread ? AppColors.alpha(AppColors.success, 0.45) : AppColors.line

        Row {
            id: row
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12

            Rectangle {
                width: 42
                height: 42
                radius: 13
                color: AppColors.alpha(tile.toneColor, 0.13)
                IconGlyph {
                    objectName: "notifIcon"
                    anchors.centerIn: parent
                    icon: tile.glyph
                    size: 21
                    mirror: false
                    color: tile.toneColor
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
                        text: tile.titleText
                        font.pixelSize: 14
                        font.weight: tile.unread ? Font.ExtraBold : Font.DemiBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    KitText {
                        id: timeLabel
                        objectName: "notifTime"
                        anchors.right: parent.right
                        y: 1
                        text: tile.time
                        color: AppColors.hint
                        font.pixelSize: 11
                    }
                }
                KitText {
                    objectName: "notifBody"
                    visible: tile.body.length > 0
                    width: parent.width
                    text: tile.body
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
                    source: tile.picture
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
                    visible: tile.unread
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
                    visible: !tile.unread && tile.hasTarget
                    anchors.centerIn: parent
                    icon: NotifRules.chevron
                    size: 16
                    color: AppColors.hint
                }
            }
        }
    }
}
