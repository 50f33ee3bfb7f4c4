import QtQuick
import Morvelta

// The device-details block of the part form: a chip per details category ("No specs" first),
// then one input per field of the chosen category. Edits `value` (a SpecsValue) in place, then
// `changed`.
Column {
    id: picker
    property SpecsValue value
    readonly property var chosen: value ? value.chosen : null
    readonly property int rev: AppTranslations.revision

    width: parent ? parent.width : 300
    spacing: 12
    visible: ProductsMeta.specs.length > 0

    signal changed()

    Flow {
        width: parent.width
        spacing: 8
        ProductChip {
            objectName: "specsNone"
            label: AppTranslations.t("prod.specs_none", picker.rev)
            selected: !picker.chosen
            action: function () { picker.value.category = null; picker.changed() }
        }
        Repeater {
            model: ProductsMeta.specs
            delegate: ProductChip {
                required property var modelData
                objectName: "specsCat_" + modelData.cat_id
                label: String(modelData.cat_name || "")
                selected: !!picker.chosen && String(picker.chosen.cat_id) === String(modelData.cat_id)
                action: function () { picker.value.category = modelData.cat_id; picker.changed() }
            }
        }
    }

    Repeater {
        model: picker.chosen ? picker.chosen.fields || [] : []
        delegate: SpecField {
            required property var modelData
            objectName: "spec_" + modelData.field_id
            width: picker.width
            field: modelData
            initial: picker.value ? picker.value.values[String(modelData.field_id)] || "" : ""
            onEdited: text => { picker.value.setValue(modelData.field_id, text); picker.changed() }
        }
    }
}
