import QtQuick
import Morvelta

// Records an expense: category chips, the hint of no-cost categories, the employee chips
// (advances and salaries), title, amount, pay method and notes. Closes with true once added.
Item {
    id: sheet
    objectName: "expenseFormSheet"
    property var categories: []
    property var employees: []
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property int look: AppColors.revision

    implicitHeight: body.implicitHeight + 28

    // Enter saves, as the save button does.
    function accept() { st.save() }

    ExpenseFormController {
        id: st
        categories: sheet.categories
        employees: sheet.employees
        onSaved: AppNav.close(sheet, true)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 12

            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t("expenses.add", sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }

            Flow {
                objectName: "expenseCategories"
                width: parent.width
                spacing: 8
                Repeater {
                    // Each chip carries its category and the form's answers about it.
                    model: st.categories.map(k => ({ key: k, chosen: () => st.category === k,
                                                     tone: () => ExpenseLook.color(k, sheet.look),
                                                     label: () => ExpenseLook.label(k, sheet.rev),
                                                     choose: () => { st.category = k } }))
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        readonly property string key: modelData.key
                        objectName: "cat_" + key
                        readonly property bool chosen: modelData.chosen()
                        readonly property color tone: modelData.tone()
                        width: chipRow.implicitWidth + 24
                        height: 36
                        radius: 18
                        color: chosen ? tone : AppColors.surface
                        border.color: chosen ? tone : AppColors.line
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: ExpenseLook.icon(chip.key)
                                size: 15
                                mirror: false
                                color: chip.chosen ? "#FFFFFF" : chip.tone
                            }
                            KitText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.label()
                                color: chip.chosen ? "#FFFFFF" : AppColors.ink
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                        }
                        Pressable {
                            anchors.fill: parent
                            tap: function () { chip.modelData.choose() }
                        }
                    }
                }
            }

            KitText {
                objectName: "expenseHint"
                visible: st.hintKey.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: st.hintKey.length > 0 ? AppTranslations.t(st.hintKey, sheet.rev) : ""
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            Column {
                visible: st.showEmployees
                width: parent.width
                spacing: 8
                KitText {
                    text: AppTranslations.t("expenses.employee", sheet.rev)
                    color: st.errors.emp ? AppColors.danger : AppColors.ink
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
                Flow {
                    objectName: "expenseEmployees"
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: st.employees
                        delegate: FilterChoiceChip {
                            required property expenseEmployee modelData
                            label: modelData.name
                        }
                        // Each chip shows and sets the form's employee.
                        onItemAdded: (i, added) => {
                            const chip = added as FilterChoiceChip
                            const id = st.employees[i].id
                            chip.selected = Qt.binding(() => st.empId === id)
                            chip.action = () => { st.empId = id }
                        }
                    }
                }
                KitText {
                    visible: !!st.errors.emp
                    text: st.errors.emp || ""
                    color: AppColors.danger
                    font.pixelSize: 12
                }
            }

            AppTextField {
                objectName: "expenseTitleField"
                width: parent.width
                label: AppTranslations.t("expenses.title_field", sheet.rev)
                optional: st.titleOptional
                text: st.title
                errorText: st.errors.title || ""
                inputAction: "next"
                onEdited: t => st.title = t
            }
            AppTextField {
                objectName: "expenseAmountField"
                width: parent.width
                label: AppTranslations.t("expenses.amount", sheet.rev)
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: st.amount
                errorText: st.errors.amount || ""
                onEdited: t => st.amount = t
                suffix: KitText {
                    text: SessionService.currency
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }
            PayMethodPicker {
                objectName: "expenseMethod"
                width: parent.width
                value: st.method
                onPicked: key => st.method = key
            }
            AppTextField {
                objectName: "expenseNotes"
                width: parent.width
                label: AppTranslations.t("expenses.notes", sheet.rev)
                optional: true
                text: st.notes
                onEdited: t => st.notes = t
            }
            AppButton {
                objectName: "expenseSave"
                expand: true
                icon: KitGlyphs.check
                busy: st.busy
                label: AppTranslations.t("common.save", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}
