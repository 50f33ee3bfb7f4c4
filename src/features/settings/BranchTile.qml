import QtQuick
import Morvelta

// One branch: its logo (a shop glyph without one), the name, "You're here" for the current
// account, a swap glyph when a tap switches to it, and an optional trailing control.
Rectangle {
    id: tile
    property branchRecord branch
    property var tap: null
    default property alias trailing: trailingHolder.data
    readonly property bool current: branch.current
    readonly property bool tappable: typeof tap === "function"

    width: parent ? parent.width : 300
    height: 68
    radius: 16
    color: current ? AppColors.alpha(AppColors.brand, 0.07) : AppColors.surface
    border.width: current ? 1.6 : 1
    border.color: current ? AppColors.brand : AppColors.line

    Pressable {
        target: tile
        focusRadius: 16
        pressScale: 0.99
        tap: tile.tappable ? function () { tile.tap() } : null
    }

    Row {
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 12

        Item {
            id: logoBox
            width: 44
            height: 44
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: AppColors.surfaceAlt
            }
            IconGlyph {
                anchors.centerIn: parent
                visible: !logo.loaded
                icon: "\ue470"
                size: 22
                mirror: false
                color: AppColors.brand
            }
            RemotePicture {
                id: logo
                anchors.fill: parent
                radius: 12
                source: tile.branch.logoUrl
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - logoBox.width - swap.width - trailingHolder.width - (swap.visible ? 3 : 2) * parent.spacing
            spacing: 2
            KitText {
                width: parent.width
                text: tile.branch.name
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            KitText {
                visible: tile.current
                text: AppTranslations.t("branches.here", AppTranslations.revision)
                color: AppColors.brand
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        IconGlyph {
            id: swap
            anchors.verticalCenter: parent.verticalCenter
            visible: !tile.current && tile.tappable
            width: visible ? 20 : 0
            icon: Shell.glyphs.swap
            size: 20
            mirror: false
            color: AppColors.muted
        }

        Item {
            id: trailingHolder
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
