import QtQuick
import Morvelta

// The language choice: one tile per language in its own name; a tap closes the sheet with
// the language's code.
Item {
    id: sheet
    objectName: "languageSheet"
    property string current
    // Opens with the keys on the language in use: Enter keeps it.
    property Item openFocus: {
        for (let i = 0; i < tiles.count; ++i) {
            const tile = tiles.itemAt(i)
            if (tile && tile.selected)
                return tile
        }
        return null
    }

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
            id: tiles
            // Each language with its state and its choice: the tiles read only their row.
            model: AppearanceSheets.languages.map(l => Object.assign({ selected: () => l.code === sheet.current,
                                                                       choose: () => AppNav.close(sheet, l.code) }, l))
            ChoiceTile {
                required property var modelData
                objectName: "language:" + modelData.code
                selected: modelData.selected()
                label: modelData.name
                trailingText: modelData.code.toUpperCase()
                onChosen: modelData.choose()
            }
        }
    }
}
