import QtQuick
import Morvelta

// The page of "/more": the user's card, the owner's site card, the sections the bottom bar
// has no room for, the personal settings, the web dashboard note and the version.
PageScaffold {
    id: page
    objectName: "morePage"
    title: AppTranslations.t("nav.more", AppTranslations.revision)
    scrollable: true

    readonly property ShellController controller: Shell.controller()
    readonly property var tiles: Shell.moreItems(SessionService.revision)
    readonly property string userName: Shell.userName(SessionService.revision)

    // Row dividers, indented past the row icons.
    component Divider: Rectangle {
        width: parent.width - 39
        anchors.right: parent ? parent.right : undefined
        height: 1
        color: AppColors.line
    }

    Column {
        id: column
        width: parent.width
        spacing: 14

        AppCard {
            id: profileCard
            objectName: "profileCard"
            width: parent.width
            height: 52 + 2 * inset
            Enter { index: 0; target: profileCard }

            Row {
                width: parent.width
                height: 52
                spacing: 12
                MyPhoto { anchors.verticalCenter: parent.verticalCenter }
                Column {
                    width: parent.width - 52 - 12 - (branchButton.visible ? branchButton.width + 12 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    KitText {
                        objectName: "profileName"
                        width: parent.width
                        text: page.userName
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    KitText {
                        objectName: "profileRole"
                        width: parent.width
                        text: Bidi.join([AppTranslations.t(Shell.roleKey(SessionService.revision), AppTranslations.revision),
                                         SessionService.storeName])
                        color: AppColors.muted
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                AppButton {
                    id: branchButton
                    objectName: "branchButton"
                    visible: SessionService.branches.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    kind: "outline"
                    icon: Shell.glyphs.swap
                    label: AppTranslations.t("branches.title", AppTranslations.revision)
                    action: function () { MoreActions.openBranches() }
                }
            }
        }

        Loader {
            width: parent.width
            active: SessionService.role === "admin"
            sourceComponent: SiteCard {}
        }

        Grid {
            id: grid
            objectName: "moreGrid"
            width: parent.width
            columns: Shell.gridColumns(width)
            spacing: 12
            readonly property real tileSize: (width - (columns - 1) * spacing) / columns
            Repeater {
                // Each tile with its size and its way there: the tiles read only their row.
                model: page.tiles.map(t => Object.assign({ size: () => grid.tileSize,
                                                           go: () => { if (page.controller) page.controller.go(t.path) } }, t))
                delegate: MoreTile {
                    id: tile
                    required property var modelData
                    required property int index
                    readonly property int enterAt: index + 1
                    objectName: "moreTile:" + modelData.path
                    width: modelData.size()
                    height: modelData.size()
                    icon: modelData.icon
                    label: AppTranslations.t(modelData.label, AppTranslations.revision)
                    tap: modelData.go
                    Enter { index: tile.enterAt }
                }
            }
        }

        AppCard {
            id: settingsCard
            objectName: "settingsRows"
            width: parent.width
            inset: 10
            height: rows.implicitHeight + 2 * inset
            Enter { index: 6; target: settingsCard }

            Column {
                id: rows
                width: parent.width
                MoreRow {
                    objectName: "rowNotifications"
                    icon: Shell.glyphs.bell
                    title: AppTranslations.t("notif.title", AppTranslations.revision)
                    tap: function () { Shell.openInbox() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowLanguage"
                    icon: Shell.glyphs.globe
                    title: AppTranslations.t("common.language", AppTranslations.revision)
                    trailingText: Shell.languageName(AppTranslations.language)
                    tap: function () { AppearanceSheets.language() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowTheme"
                    icon: AppearanceSheets.themeIcon(ThemeService.mode)
                    title: AppTranslations.t("ui_theme.title", AppTranslations.revision)
                    trailingText: AppTranslations.t("ui_theme." + ThemeService.mode, AppTranslations.revision)
                    tap: function () { AppearanceSheets.theme() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowMotion"
                    icon: Motion.enabled ? Shell.glyphs.motionOn : Shell.glyphs.motionOff
                    title: AppTranslations.t("common.animations", AppTranslations.revision)
                    hasSwitch: true
                    switchOn: Motion.enabled
                    tap: function () { Motion.toggle() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowWhatsApp"
                    icon: Shell.glyphs.chat
                    title: AppTranslations.t("wa.setting", AppTranslations.revision)
                    trailingText: AppTranslations.t(MoreActions.waModeKey(MoreActions.revision), AppTranslations.revision)
                    tap: function () { MoreActions.pickWhatsApp() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowSupport"
                    icon: Shell.glyphs.chat
                    title: AppTranslations.t("support.title", AppTranslations.revision)
                    tap: function () { Launch.contactSupport() }
                }
                Divider {}
                MoreRow {
                    objectName: "rowLogout"
                    icon: Shell.glyphs.signOut
                    tone: AppColors.danger
                    titleColor: AppColors.danger
                    title: AppTranslations.t("auth.logout", AppTranslations.revision)
                    tap: function () { MoreActions.askLogout() }
                }
            }
        }

        WebDashboardNote {
            Enter { index: 7 }
        }

        KitText {
            objectName: "moreVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Morvelta v" + Shell.version
            color: AppColors.muted
            font.pixelSize: 12
        }
    }
}
