import QtQuick
import Morvelta

// The appearance choice: light, dark or automatic; a tap closes the sheet with the mode.
Item {
    id: sheet
    objectName: "themeSheet"
    property string current

    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
        spacing: 8

        KitText {
            width: parent.width
            text: AppTranslations.t("ui_theme.title", AppTranslations.revision)
            font.pixelSize: 17
            font.weight: Font.Bold
            bottomPadding: 6
        }

        Repeater {
            // Each mode with its state and its choice: the tiles read only their row.
            model: AppearanceSheets.themeModes.map(m => ({ mode: m, selected: () => m === sheet.current,
                                                           choose: () => AppNav.close(sheet, m) }))
            ChoiceTile {
                required property var modelData
                readonly property string mode: modelData.mode
                objectName: "theme:" + mode
                selected: modelData.selected()
                icon: AppearanceSheets.themeIcon(mode)
                label: AppTranslations.t("ui_theme." + mode, AppTranslations.revision)
                subtitle: mode === "auto" ? AppTranslations.t("ui_theme.auto_hint", AppTranslations.revision) : ""
                onChosen: modelData.choose()
            }
        }
    }
}
