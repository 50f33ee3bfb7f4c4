import QtQuick
import Morvelta

// A link's menu: its title over the actions LinksController offers for it; a tap closes
// the sheet with the action's key.
Item {
    id: sheet
    objectName: "linkActionSheet"
    property linkRecord link
    property var actions: []

    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
        spacing: 4

        KitText {
            width: parent.width
            text: sheet.link.title
            font.pixelSize: 17
            font.weight: Font.Bold
            elide: Text.ElideRight
            bottomPadding: 6
        }
        Repeater {
            // Each action carries its way to close the sheet with it.
            model: sheet.actions.map(a => ({ key: a.key, label: a.label, icon: a.icon, danger: a.danger,
                                              pick: () => AppNav.close(sheet, a.key) }))
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "linkAction:" + modelData.key
                width: parent ? parent.width : 0
                height: 50
                radius: 12
                color: hover.hovered ? AppColors.alpha(AppColors.brand, 0.06) : "transparent"
                HoverHandler { id: hover }
                Row {
                    anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                    spacing: 14
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: row.modelData.icon
                        size: 20
                        mirror: false
                        color: row.modelData.danger ? AppColors.danger : AppColors.brand
                    }
                    KitText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppTranslations.t(row.modelData.label, AppTranslations.revision)
                        color: row.modelData.danger ? AppColors.danger : AppColors.ink
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
                Pressable {
                    target: row
                    tap: row.modelData.pick
                }
            }
        }
    }
}
