import QtQuick
import Morvelta

// A settings row of the More page: icon, title, and a trailing text, switch or chevron.
Item {
    id: row
    property string icon
    property string title
    property string trailingText: ""
    // The end mark in place of the chevron (an outside page's arrow).
    property string trailingIcon: ""
    property bool hasSwitch: false
    property bool switchOn: false
    property color tone: AppColors.brand
    property color titleColor: AppColors.ink
    property var tap: null

    width: parent ? parent.width : 300
    height: 54

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? AppColors.alpha(AppColors.brand, 0.05) : "transparent"
    }

    Row {
        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
        spacing: 14
        IconGlyph {
            icon: row.icon
            size: 21
            color: row.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        KitText {
            width: parent.width - 21 - 14 - trailing.width - 14
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            color: row.titleColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Item {
            id: trailing
            width: row.hasSwitch ? 44 : (row.trailingText.length > 0 ? Math.min(trailingLabel.implicitWidth, 150) : 18)
            height: parent.height

            KitText {
                id: trailingLabel
                visible: !row.hasSwitch && row.trailingText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: row.trailingText
                color: AppColors.muted
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            IconGlyph {
                visible: !row.hasSwitch && row.trailingText.length === 0
                anchors.verticalCenter: parent.verticalCenter
                icon: row.trailingIcon.length > 0 ? row.trailingIcon : Shell.glyphs.chevron
                mirror: row.trailingIcon.length === 0 && AppTranslations.rtl
                size: 16
                color: AppColors.hint
            }
            Rectangle {
                objectName: "rowSwitch"
                visible: row.hasSwitch
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 26
                radius: 13
                color: row.switchOn ? AppColors.brand : AppColors.line
                Behavior on color { ColorAnimation { duration: 160 } }
                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    y: 3
                    x: row.switchOn !== parent.LayoutMirroring.enabled ? parent.width - width - 3 : 3
                    color: "#FFFFFF"
                    Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                }
            }
        }
    }

    HoverHandler { id: hover }
    Pressable {
        target: null
        tap: row.tap
    }
}
