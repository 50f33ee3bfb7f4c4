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
            model: AppearanceSheets.themeModes
            ChoiceTile {
                objectName: "theme:" + modelData
                selected: modelData === sheet.current
                icon: AppearanceSheets.themeIcon(modelData)
                label: AppTranslations.t("ui_theme." + modelData, AppTranslations.revision)
                subtitle: modelData === "auto" ? AppTranslations.t("ui_theme.auto_hint", AppTranslations.revision) : ""
                onChosen: AppNav.close(sheet, modelData)
            }
        }
    }
}
