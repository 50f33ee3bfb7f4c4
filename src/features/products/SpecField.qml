import QtQuick
import Morvelta

// One spec input: a text field when the field has no options, else its options as chips (the
// selected chip clears the value when tapped again). The text input takes `initial` once;
// `edited` reports every change.
Column {
    id: spec
    property var field: ({})
    property string initial
    // The trading form keeps option texts as they come.
    property bool trimOptions: true
    readonly property var options: StoreCard.fieldOptions(field, trimOptions)
    readonly property string glyph: TradingLook.spec(String(field.field_icon || ""))
    readonly property int rev: AppTranslations.revision

    width: parent ? parent.width : 300
    spacing: 8

    signal edited(string text)

    AppTextField {
        id: input
        objectName: "specText_" + spec.field.field_id
        visible: spec.options.length === 0
        width: parent.width
        label: String(spec.field.field_label || "")
        icon: spec.glyph
        optional: true
        Component.onCompleted: text = spec.initial
        onEdited: t => spec.edited(t)
    }

    Row {
        visible: spec.options.length > 0
        spacing: 8
        IconGlyph { icon: spec.glyph; size: 18; color: AppColors.brand; mirror: false; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            text: String(spec.field.field_label || "")
            font.pixelSize: 14
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Flow {
        visible: spec.options.length > 0
        width: parent.width
        spacing: 8
        Repeater {
            // Each chip carries the field's answers about its option.
            model: spec.options.map((o, i) => ({ text: o, name: "specOption_" + spec.field.field_id + "_" + i,
                                                chosen: () => spec.initial === o,
                                                choose: () => spec.edited(spec.initial === o ? "" : o) }))
            delegate: ProductChip {
                required property var modelData
                objectName: modelData.name
                label: modelData.text
                selected: modelData.chosen()
                action: modelData.choose
            }
        }
    }
}
