import QtQuick
import Morvelta

// The card that points to the service's web dashboard, opened in the browser.
Rectangle {
    id: note
    objectName: "webDashboardNote"
    width: parent ? parent.width : 360
    implicitHeight: Math.max(row.implicitHeight, 44) + 32
    height: implicitHeight
    radius: 18
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Row {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
        spacing: 12
        Rectangle {
            id: square
            width: 40
            height: 40
            radius: 12
            color: AppColors.brandSoft
            anchors.verticalCenter: parent.verticalCenter
            IconGlyph {
                anchors.centerIn: parent
                icon: Shell.glyphs.monitor
                size: 20
                mirror: false
                color: AppColors.brand
            }
        }
        Column {
            width: parent.width - square.width - link.width - 2 * row.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            KitText {
                width: parent.width
                text: AppTranslations.t("web.title", AppTranslations.revision)
                font.pixelSize: 14
                font.weight: Font.Bold
                wrapMode: Text.WordWrap
            }
            KitText {
                objectName: "webNoteText"
                width: parent.width
                text: WebNote.text(AppTranslations.revision)
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }
        IconGlyph {
            id: link
            anchors.verticalCenter: parent.verticalCenter
            icon: Shell.glyphs.external
            size: 18
            color: AppColors.hint
        }
    }

    Pressable {
        target: note
        tap: function () { WebNote.open() }
    }
}
