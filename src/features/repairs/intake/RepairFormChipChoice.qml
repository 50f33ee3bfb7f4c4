import QtQuick
import Morvelta

// A wrapping row of choice chips over `rows`, the form's brands or models (RepairFormView.chips
// decides which show; `idKey` names the chips); a
// "+n more" chip opens the whole list in a search sheet; the add chip (with `addLabel`)
// calls `add` without a name.
Flow {
    id: choice
    property var rows: []
    property string idKey
    property var selectedId: null
    property var pick: null
    property string title
    property string addLabel
    property var add: null
    readonly property var shown: RepairFormView.chips(rows, selectedId)
    readonly property int rev: AppTranslations.revision

    width: parent ? parent.width : 300
    spacing: 8

    Repeater {
        // Each chip carries its row and the picker's answers about it.
        model: choice.shown.rows.map(r => ({
            row: r,
            id: r.id,
            name: r.name,
            idKey: choice.idKey,
            selected: () => choice.selectedId !== null && choice.selectedId !== undefined
                            && r.id === RepairFormView.idOf(choice.selectedId),
            pick: () => choice.pick(r)
        }))
        delegate: FilterChoiceChip {
            id: chip
            required property var modelData
            required property int index
            objectName: "chip_" + modelData.idKey + "_" + modelData.id
            label: modelData.name
            selected: modelData.selected()
            action: function () { chip.modelData.pick() }
        }
    }
    Rectangle {
        id: more
        objectName: "chipMore_" + choice.idKey
        visible: choice.shown.more > 0
        implicitWidth: moreRow.implicitWidth + 26
        implicitHeight: 36
        width: implicitWidth
        height: implicitHeight
        radius: 99
        color: AppColors.surfaceAlt
        Row {
            id: moreRow
            anchors.centerIn: parent
            spacing: 6
            IconGlyph { icon: KitGlyphs.search; size: 15; color: AppColors.ink; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                text: AppTranslations.tp("repair_form.more_n", ["n", Fmt.number(choice.shown.more)], choice.rev)
                font.pixelSize: 13
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Pressable {
            tap: function () {
                SheetHost.openSheet(Sheets.repairFormSearchList,
                                    { title: choice.title, rows: choice.rows,
                                      canAdd: choice.addLabel.length > 0 },
                                    function (picked) {
                                        if (!picked)
                                            return
                                        if (picked.__add !== undefined)
                                            choice.add(String(picked.__add))
                                        else
                                            choice.pick(picked)
                                    })
            }
        }
    }
    RepairFormAddChip {
        objectName: "chipAdd_" + choice.idKey
        visible: choice.addLabel.length > 0
        label: choice.addLabel
        action: function () { choice.add("") }
    }
}
