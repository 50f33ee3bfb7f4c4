import QtQuick
import Morvelta

// The language choice: one tile per language in its own name; a tap closes the sheet with
// the language's code.
Item {
    id: sheet
    objectName: "languageSheet"
    property string current

    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
        spacing: 8

        KitText {
            width: parent.width
            text: AppTranslations.t("common.language", AppTranslations.revision)
            font.pixelSize: 17
            font.weight: Font.Bold
            bottomPadding: 6
        }

        Repeater {
            model: AppearanceSheets.languages
            ChoiceTile {
                objectName: "language:" + modelData.code
                selected: modelData.code === sheet.current
                label: modelData.name
                trailingText: modelData.code.toUpperCase()
                onChosen: AppNav.close(sheet, modelData.code)
            }
        }
    }
}
