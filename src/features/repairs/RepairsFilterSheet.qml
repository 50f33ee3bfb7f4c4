import QtQuick
import Morvelta

// The repair list's filters: sort, technician (not for technicians) and the days a ticket
// was received between. Works on copies; "Show results" closes with them, "Reset" closes
// with {"reset": true}; any other way out keeps the list as it is. "tech" is set only with "hasTech".
Item {
    id: sheet
    objectName: "repairsFilterSheet"
    property bool showTechnician: true
    property RepairLookups lookups: null
    property string sort: "newest"
    property bool hasTech: false
    property intakeTechnician tech
    property string from: ""
    property string to: ""
    property string firstDay: ""
    property string lastDay: ""

    readonly property bool hasRange: from.length > 0 && to.length > 0
    // The chosen technician's id, -1 for any.
    readonly property real techId: hasTech ? tech.id : -1

    implicitHeight: body.implicitHeight + 24

    function pickDates() {
        SheetHost.openDialog(Sheets.repairsRangeDialog,
                             { first: sheet.firstDay, last: sheet.lastDay, start: sheet.from, end: sheet.to },
                             function (r) {
                                 if (r && r.from && r.to) {
                                     sheet.from = r.from
                                     sheet.to = r.to
                                 }
                             })
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: parent.width - 40
        spacing: 0

        KitText {
            objectName: "filtersTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("repairs.filters", AppTranslations.revision)
            font.pixelSize: 17
            font.weight: Font.Bold
        }
        Item { width: 1; height: 18 }

        KitText {
            text: AppTranslations.t("repairs.sort", AppTranslations.revision)
            font.pixelSize: 13
            font.weight: Font.Bold
            color: AppColors.muted
        }
        Item { width: 1; height: 8 }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                // Each chip carries its order and the sheet's answers about it.
                model: ["newest", "oldest", "due"].map(v => ({ value: v, selected: () => sheet.sort === v,
                                                              pick: () => { sheet.sort = v } }))
                delegate: FilterChoiceChip {
                    id: sortChip
                    required property var modelData
                    objectName: "sort_" + modelData.value
                    label: AppTranslations.t("repairs.sort_" + modelData.value, AppTranslations.revision)
                    selected: modelData.selected()
                    action: function () { sortChip.modelData.pick() }
                }
            }
        }
        Item { width: 1; height: 18 }

        Column {
            objectName: "technicianSection"
            visible: sheet.showTechnician
            width: parent.width
            spacing: 0
            KitText {
                text: AppTranslations.t("repairs.technician", AppTranslations.revision)
                font.pixelSize: 13
                font.weight: Font.Bold
                color: AppColors.muted
            }
            Item { width: 1; height: 8 }
            ThinProgress {
                objectName: "technicianProgress"
                width: parent.width
                visible: !(sheet.lookups && sheet.lookups.loaded)
            }
            Flow {
                width: parent.width
                spacing: 8
                visible: sheet.lookups !== null && sheet.lookups.loaded
                FilterChoiceChip {
                    objectName: "tech_all"
                    label: AppTranslations.t("repairs.all", AppTranslations.revision)
                    selected: !sheet.hasTech
                    action: function () { sheet.hasTech = false }
                }
                Repeater {
                    // Each chip is told the sheet's choice and tells it when picked.
                    model: sheet.lookups ? sheet.lookups.technicianRows : []
                    onItemAdded: (index, item) => {
                        item.chosenId = Qt.binding(() => sheet.techId)
                        item.picked.connect(t => { sheet.tech = t; sheet.hasTech = true })
                    }
                    delegate: FilterChoiceChip {
                        id: techChip
                        required property intakeTechnician modelData
                        required property int index
                        property real chosenId: -1
                        signal picked(intakeTechnician t)
                        objectName: "tech_" + index
                        label: modelData.name
                        selected: chosenId === modelData.id
                        action: function () { techChip.picked(techChip.modelData) }
                    }
                }
            }
            Item { width: 1; height: 18 }
        }

        Item {
            width: parent.width
            height: Math.max(datesTitle.implicitHeight, clearRange.height)
            KitText {
                id: datesTitle
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("repairs.dates", AppTranslations.revision)
                font.pixelSize: 13
                font.weight: Font.Bold
                color: AppColors.muted
            }
            KitText {
                id: clearRange
                objectName: "clearRange"
                visible: sheet.hasRange
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                height: 30
                text: AppTranslations.t("common.clear", AppTranslations.revision)
                color: AppColors.brand
                font.pixelSize: 13
                font.weight: Font.Bold
                Pressable { tap: function () { sheet.from = ""; sheet.to = "" } }
            }
        }
        Item { width: 1; height: 8 }
        Rectangle {
            objectName: "rangeButton"
            width: parent.width
            height: 48
            radius: 14
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.line
            Row {
                anchors.centerIn: parent
                spacing: 8
                IconGlyph {
                    icon: RepairGlyphs.calendar
                    size: 18
                    color: AppColors.brand
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "rangeLabel"
                    text: sheet.hasRange
                          ? RepairGlyphs.ltr(Fmt.date(sheet.from, AppTranslations.revision) + " – "
                                             + Fmt.date(sheet.to, AppTranslations.revision))
                          : AppTranslations.t("repairs.any_date", AppTranslations.revision)
                    color: AppColors.ink
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Pressable { tap: function () { sheet.pickDates() } }
        }
        Item { width: 1; height: 24 }

        Row {
            width: parent.width
            spacing: 10
            AppButton {
                objectName: "filtersReset"
                width: (parent.width - 10) / 3
                kind: "ghost"
                label: AppTranslations.t("repairs.reset", AppTranslations.revision)
                action: function () { AppNav.close(sheet, { reset: true }) }
            }
            AppButton {
                objectName: "filtersApply"
                width: (parent.width - 10) * 2 / 3
                icon: KitGlyphs.check
                label: AppTranslations.t("repairs.apply", AppTranslations.revision)
                action: function () {
                    AppNav.close(sheet, { sort: sheet.sort, tech: sheet.hasTech ? sheet.tech : null,
                                         from: sheet.from, to: sheet.to })
                }
            }
        }
    }
}
