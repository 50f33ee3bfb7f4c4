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
            // Each chip carries the picker's answers about its category.
            model: ProductsMeta.specs.map(c => ({ cat: c, chosen: () => !!picker.chosen && String(picker.chosen.cat_id) === String(c.cat_id),
                                                  choose: () => { picker.value.category = c.cat_id; picker.changed() } }))
            delegate: ProductChip {
                required property var modelData
                objectName: "specsCat_" + modelData.cat.cat_id
                label: String(modelData.cat.cat_name || "")
                selected: modelData.chosen()
                action: modelData.choose
            }
        }
    }

    Repeater {
        // Each field carries the picker's answers about it.
        model: (picker.chosen ? picker.chosen.fields || [] : []).map(f => ({ field: f,
            initial: () => picker.value ? picker.value.values[String(f.field_id)] || "" : "",
            edit: text => { picker.value.setValue(f.field_id, text); picker.changed() } }))
        delegate: SpecField {
            required property var modelData
            objectName: "spec_" + modelData.field.field_id
            width: parent ? parent.width : 0
            field: modelData.field
            initial: modelData.initial()
            onEdited: text => modelData.edit(text)
        }
    }
}
