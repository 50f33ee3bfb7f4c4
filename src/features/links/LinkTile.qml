import QtQuick
import Morvelta

// One link of the board: the icon box (the host's own kind, the site's small icon, or the
// generic link icon), the title, the host and the note; tap opens, long press or the
// "more" button opens the link's menu. `tile` is a LinksController tile.
Rectangle {
    id: tile
    property linkTile tile
    signal opened()
    signal menu()

    implicitHeight: Math.max(64, texts.implicitHeight + 22)
    radius: 16
    color: AppColors.surface
    border.width: 1
    border.color: hover.hovered ? AppColors.alpha(AppColors.brand, 0.45) : AppColors.line

    HoverHandler { id: hover }

    Rectangle {
        id: iconBox
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: 42
        height: 42
        radius: 12
        color: AppColors.alpha(AppColors.brand, 0.10)
        IconGlyph {
            objectName: "linkIcon"
            anchors.centerIn: parent
            visible: !favicon.loaded
            icon: tile.tile.icon
            size: 20
            mirror: false
            color: AppColors.brand
        }
        DeviceIcon {
            id: favicon
            objectName: "linkFavicon"
            anchors.centerIn: parent
            width: 24
            height: 24
            source: tile.tile.favicon
        }
    }
    Column {
        id: texts
        anchors { left: iconBox.right; leftMargin: 12; right: more.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        spacing: 1
        KitText {
            objectName: "linkTitle"
            width: parent.width
            text: tile.tile.title
            font.pixelSize: 14
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        KitText {
            width: parent.width
            text: tile.tile.host
            color: AppColors.muted
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        KitText {
            width: parent.width
            visible: tile.tile.note.length > 0
            text: tile.tile.note
            color: AppColors.muted
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Pressable {
        target: tile
        tap: function () { tile.opened() }
        longTap: function () { tile.menu() }
    }
    CircleBtn {
        id: more
        objectName: "linkMore"
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        size: 34
        icon: "\ue208"
        tooltip: AppTranslations.t("common.more", AppTranslations.revision)
        action: function () { tile.menu() }
    }
}
