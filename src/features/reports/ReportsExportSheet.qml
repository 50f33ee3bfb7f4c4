import QtQuick
import Morvelta

// The export choices of the shown section: a row per entry of `rows` ({key, title, sub,
// icon, divider, action, which}); a tap closes the sheet with the row, and the controller
// starts its action.
Item {
    id: sheet
    objectName: "reportsExportSheet"
    property var rows: []

    implicitHeight: column.implicitHeight + 24
    focus: true

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: parent.width - 40
        spacing: 4

        KitText {
            width: parent.width
            text: AppTranslations.t("rp.export", AppTranslations.revision)
            font.pixelSize: 18
            font.weight: Font.Black
            bottomPadding: 8
        }

        Repeater {
            model: sheet.rows
            Column {
                id: entry
                required property rpExportRow modelData
                width: parent ? parent.width : 0
                Rectangle {
                    visible: entry.modelData.divider
                    width: parent.width
                    height: visible ? 13 : 0
                    color: "transparent"
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: AppColors.line }
                }
                Rectangle {
                    id: rowItem
                    objectName: "rpExport_" + entry.modelData.key
                    width: parent.width
                    height: Math.max(56, texts.implicitHeight + 20)
                    radius: 14
                    color: press.down ? AppColors.surfaceAlt : "transparent"
                    Rectangle {
                        id: badge
                        anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                        width: 38
                        height: 38
                        radius: 12
                        color: AppColors.alpha(AppColors.brand, 0.10)
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: entry.modelData.icon
                            size: 19
                            mirror: false
                            color: AppColors.brand
                        }
                    }
                    Column {
                        id: texts
                        anchors { left: badge.right; leftMargin: 12; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        spacing: 2
                        KitText {
                            width: parent.width
                            text: entry.modelData.title
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        KitText {
                            width: parent.width
                            visible: text !== ""
                            text: entry.modelData.sub
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                    Pressable {
                        id: press
                        target: null
                        tap: function () { AppNav.close(sheet, entry.modelData) }
                    }
                }
            }
        }
    }
}
