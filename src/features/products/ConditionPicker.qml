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
            model: ["new", "used"]
            delegate: ProductChip {
                required property string modelData
                objectName: "condition_" + modelData
                label: AppTranslations.t("prod.cond_" + modelData, picker.rev)
                selected: picker.value === modelData
                action: function () { picker.picked(modelData) }
            }
        }
    }
}
