import QtQuick
import Morvelta

// The Settings section ("/settings"): the groups of settings pages the user may open, the
// web dashboard note, the app's own preferences and support, the service's legal pages,
// account deletion and the version.
PageScaffold {
    id: page
    objectName: "settingsHubPage"
    readonly property var groups: SettingsHub.groups(SessionService.revision)

    title: AppTranslations.t("nav.settings", AppTranslations.revision)
    showBack: false
    scrollable: true
    maxWidth: 1100

    function tr(key) { return AppTranslations.t(key, AppTranslations.revision) }

    component GroupTitle: KitText {
        width: parent ? parent.width : 0
        color: AppColors.muted
        font.pixelSize: 13
        font.weight: Font.Bold
        font.letterSpacing: 0.3
    }

    component Divider: Rectangle {
        width: parent.width - 39
        anchors.right: parent ? parent.right : undefined
        height: 1
        color: AppColors.line
    }

    // A tile: the accent box with the icon, the title over the subtitle, a chevron.
    component Tile: Rectangle {
        id: tile
        property settingsHubTile item
        height: 86
        radius: 22
        color: AppColors.surface
        border.width: 1
        border.color: hover.hovered ? AppColors.alpha(item.accent, 0.5) : AppColors.line
        Row {
            anchors { fill: parent; leftMargin: 16; rightMargin: 14 }
            spacing: 12
            Rectangle {
                width: 46
                height: 46
                radius: 14
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.alpha(tile.item.accent, 0.12)
                IconGlyph {
                    anchors.centerIn: parent
                    icon: tile.item.icon
                    size: 23
                    mirror: false
                    color: tile.item.accent
                }
            }
            Column {
                width: parent.width - 46 - 16 - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText {
                    width: parent.width
                    text: AppTranslations.t(tile.item.title, AppTranslations.revision)
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    width: parent.width
                    text: AppTranslations.t(tile.item.subtitle, AppTranslations.revision)
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                icon: SettingsGlyphs.chevron
                size: 16
                color: AppColors.hint
            }
        }
        HoverHandler { id: hover }
        Pressable {
            target: tile
            tap: function () { AppNav.to(tile.item.route) }
        }
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        Repeater {
            model: page.groups
            delegate: Column {
                id: group
                required property settingsHubGroup modelData
                objectName: "hubGroup:" + modelData.title
                width: parent.width
                spacing: 10
                GroupTitle { text: AppTranslations.t(group.modelData.title, AppTranslations.revision) }
                Flow {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: group.modelData.tiles
                        delegate: Tile {
                            id: tileItem
                            required property settingsHubTile modelData
                            objectName: "hubTile:" + modelData.route
                            width: parent ? SettingsHub.tileWidth(parent.width, SettingsHub.columns(parent.width)) : 0
                            item: modelData
                            Enter { index: tileItem.modelData.enterAt; target: tileItem }
                        }
                    }
                }
            }
        }

        WebDashboardNote {}

        GroupTitle { text: page.tr("set.g_app") }
        AppCard {
            id: appCard
            objectName: "hubAppCard"
            width: parent.width
            inset: 10
            height: appRows.implicitHeight + 2 * inset
            Enter { index: 0; target: appCard }
            Column {
                id: appRows
                width: parent.width
                MoreRow {
                    objectName: "hubLanguage"
                    icon: SettingsGlyphs.language
                    title: page.tr("common.language")
                    trailingText: Shell.languageName(AppTranslations.language)
                    tap: function () { AppearanceSheets.language() }
                }
                Divider {}
                MoreRow {
                    objectName: "hubTheme"
                    icon: AppearanceSheets.themeIcon(ThemeService.mode)
                    title: page.tr("ui_theme.title")
                    trailingText: page.tr("ui_theme." + ThemeService.mode)
                    tap: function () { AppearanceSheets.theme() }
                }
                Divider {}
                MoreRow {
                    objectName: "hubMotion"
                    icon: Motion.enabled ? SettingsGlyphs.motionOn : SettingsGlyphs.motionOff
                    title: page.tr("common.animations")
                    hasSwitch: true
                    switchOn: Motion.enabled
                    tap: function () { Motion.toggle() }
                }
                Divider {}
                MoreRow {
                    objectName: "hubSupport"
                    icon: SettingsGlyphs.support
                    title: page.tr("support.title")
                    tap: function () { Launch.contactSupport() }
                }
            }
        }

        GroupTitle { text: page.tr("legal.group") }
        AppCard {
            id: legalCard
            objectName: "hubLegalCard"
            width: parent.width
            inset: 10
            height: legalRows.implicitHeight + 2 * inset
            Enter { index: 1; target: legalCard }
            Column {
                id: legalRows
                width: parent.width
                Repeater {
                    model: SettingsHub.legal
                    delegate: MoreRow {
                        required property settingsLegalPage modelData
                        objectName: "hubLegal:" + modelData.key
                        icon: modelData.icon
                        title: AppTranslations.t(modelData.label, AppTranslations.revision)
                        trailingIcon: SettingsGlyphs.external
                        tap: function () { SettingsHub.openLegal(modelData.key) }
                    }
                }
                Divider {}
                MoreRow {
                    objectName: "hubDeleteAccount"
                    icon: SettingsGlyphs.remove
                    tone: "#C2413A"
                    titleColor: "#C2413A"
                    title: page.tr("del.title")
                    tap: function () { AppNav.to("/settings/delete-account") }
                }
            }
        }

        KitText {
            objectName: "hubVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Morvelta v" + SettingsHub.version
            color: AppColors.muted
            font.pixelSize: 12
        }
    }
}
