import QtQuick
import Morvelta

// One fault of the guide: its icon in a tinted square, the title, up to two lines of
// summary and, when the shop has its own entry, "Your note".
Rectangle {
    id: tile
    property guideFault fault
    property var action: null
    objectName: "guideFault_" + tile.fault.id
    implicitHeight: Math.max(72, texts.implicitHeight + 24)
    height: implicitHeight
    radius: 16
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Rectangle {
        id: iconBox
        anchors { left: parent.left; leftMargin: 12; top: parent.top; topMargin: 12 }
        width: 44
        height: 44
        radius: 12
        color: AppColors.alpha(AppColors.brand, 0.1)
        IconGlyph { anchors.centerIn: parent; icon: GuideView.icon(tile.fault.icon); size: 22; color: AppColors.brand }
    }
    Column {
        id: texts
        anchors { left: iconBox.right; leftMargin: 12; right: parent.right; rightMargin: 12; top: parent.top; topMargin: 12 }
        spacing: 3
        KitText { width: parent.width; text: tile.fault.title; font.weight: Font.Bold; wrapMode: Text.Wrap }
        KitText {
            width: parent.width
            visible: text.length > 0
            text: tile.fault.summary
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            objectName: "hasNote"
            anchors.left: parent.left
            visible: tile.fault.hasNote
            spacing: 4
            IconGlyph { icon: "\ue470"; size: 13; color: AppColors.success }
            KitText { text: AppTranslations.t("guide.has_note", AppTranslations.revision); color: AppColors.success; font.pixelSize: 11; font.weight: Font.Bold }
        }
    }
    Pressable { tap: typeof tile.action === "function" ? function () { tile.action() } : null }
}
