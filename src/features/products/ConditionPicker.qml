import QtQuick
import Morvelta

// New or used: two chips under a bold title; tapping the chosen one keeps it.
Column {
    id: picker
    property string value
    signal picked(string value)
    readonly property int rev: AppTranslations.revision

    spacing: 8

    KitText {
        text: AppTranslations.t("prod.condition", picker.rev)
        font.pixelSize: 14
        font.weight: Font.Bold
    }
    Row {
        spacing: 8
        Repeater {
            // Each chip carries the picker's answers about its condition.
            model: ["new", "used"].map(c => ({ key: c, label: () => AppTranslations.t("prod.cond_" + c, picker.rev),
                                              chosen: () => picker.value === c, choose: () => picker.picked(c) }))
            delegate: ProductChip {
                required property var modelData
                objectName: "condition_" + modelData.key
                label: modelData.label()
                selected: modelData.chosen()
                action: modelData.choose
            }
        }
    }
}
