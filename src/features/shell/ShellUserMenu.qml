import QtQuick
import Morvelta

// The user button of the wide header: a menu with the user's name, the settings and
// signing out (at once; the More page is the one that asks first).
Item {
    id: menu
    objectName: "userMenu"
    property ShellController controller
    // The name as it was when the header was built.
    readonly property string userName: Shell.userName()

    implicitWidth: 38
    implicitHeight: 38

    CircleBtn {
        objectName: "userMenuButton"
        anchors.fill: parent
        size: 38
        dark: true
        mirrorIcon: false
        icon: Shell.glyphs.user
        tooltip: menu.userName
        tipHidden: popup.visible
        action: function () { popup.open() }
    }

    component Entry: Rectangle {
        id: entry
        property string icon
        property string label
        property color tone: AppColors.ink
        property bool strong: false
        property var tap: null
        signal picked()
        width: parent ? parent.width : 200
        height: 44
        radius: 10
        color: area.containsMouse && tap ? AppColors.surfaceAlt : "transparent"
        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 10
            IconGlyph {
                visible: entry.icon.length > 0
                icon: entry.icon
                size: 18
                color: entry.tone
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (entry.icon.length > 0 ? 28 : 0)
                text: entry.label
                color: entry.tone
                font.weight: entry.strong ? Font.Bold : Font.Medium
                elide: Text.ElideRight
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: typeof entry.tap === "function"
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: { entry.picked(); entry.tap() }
        }
    }

    AnchoredMenu {
        id: popup
        objectName: "userMenuPopup"
        width: 230
        gap: 10
        focus: false
        contentItem: Column {
            Entry {
                objectName: "userMenuName"
                onPicked: popup.close()
                label: menu.userName
                strong: true
            }
            Entry {
                objectName: "userMenuSettings"
                onPicked: popup.close()
                icon: Shell.glyphs.gear
                label: AppTranslations.t("nav.settings", AppTranslations.revision)
                tap: function () { if (menu.controller) menu.controller.go("/settings") }
            }
            Entry {
                objectName: "userMenuLogout"
                onPicked: popup.close()
                icon: Shell.glyphs.signOut
                label: AppTranslations.t("auth.logout", AppTranslations.revision)
                tone: AppColors.danger
                tap: function () { SessionService.signOut() }
            }
        }
    }
}
