import QtQuick
import Morvelta

// The wide frame's header: the store badge, then the bell, the language pill, the
// appearance button and the user menu.
Rectangle {
    id: header
    objectName: "wideHeader"
    property ShellController controller
    height: 64
    color: AppColors.deep

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    ShellStoreBadge {
        anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, header.width - tools.width - 60)
    }

    Row {
        id: tools
        anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
        spacing: 10
        NotificationBell {}
        LanguagePill {}
        CircleBtn {
            objectName: "appearanceButton"
            size: 38
            dark: true
            mirrorIcon: false
            icon: AppearanceSheets.themeIcon(ThemeService.mode)
            tooltip: AppTranslations.t("ui_theme.title", AppTranslations.revision)
            action: function () { AppearanceSheets.theme() }
        }
        ShellUserMenu { controller: header.controller }
    }
}
