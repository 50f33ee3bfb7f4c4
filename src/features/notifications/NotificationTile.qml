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
    implicitHeight: contentItem.height
    hoverEnabled: true
    // A stop of the Tab chain (delegates take no focus by default), so Enter and Delete reach it.
    focusPolicy: Qt.StrongFocus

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

    contentItem: NotificationCard {
        glyph: tile.glyph
        toneColor: tile.toneColor
        titleText: tile.titleText
        body: tile.body
        picture: tile.picture
        time: tile.time
        unread: tile.unread
        hasTarget: tile.hasTarget
        focusRing: tile.visualFocus
    }
}
