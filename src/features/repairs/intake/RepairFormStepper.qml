import QtQuick
import Morvelta

// The step indicator: four badges with their labels and the bars between them in one row of
// seven equal cells. Done steps are lime with a check, the current one is larger in the
// brand colour with a glow, later ones are white with a grey ring. A tap calls goTo.
Row {
    id: stepper
    objectName: "formStepper"
    property var c
    readonly property int rev: AppTranslations.revision
    readonly property var steps: [
        { key: "repair_form.s_client", icon: KitGlyphs.user },
        { key: "repair_form.s_device", icon: RepairGlyphs.device },
        { key: "repair_form.s_problem", icon: KitGlyphs.wrench },
        { key: "repair_form.s_money", icon: KitGlyphs.money }
    ]
    readonly property real cell: width / 7

    height: 68

    Repeater {
        model: 7
        delegate: Item {
            id: slot
            required property int index
            readonly property bool isStep: index % 2 === 0
            readonly property int step: index / 2
            readonly property string mark: RepairFormView.stepState(step, stepper.c.step)
            width: stepper.cell
            height: stepper.height

            // The bar after a step: lime once that step is done.
            Rectangle {
                visible: !slot.isStep
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -12
                x: -4
                width: parent.width + 8
                height: 4
                radius: 2
                color: AppColors.line
                Rectangle {
                    height: parent.height
                    radius: 2
                    color: AppColors.lime
                    width: (Math.floor(slot.index / 2)) < stepper.c.step ? parent.width : 0
                    Behavior on width { NumberAnimation { duration: 220 } }
                }
            }

            Item {
                visible: slot.isStep
                anchors.fill: parent
                Rectangle {
                    id: badge
                    objectName: "stepBadge_" + slot.step
                    readonly property real size: slot.mark === "current" ? 44 : 36
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 22 - size / 2 + 4
                    width: size
                    height: size
                    radius: size / 2
                    color: slot.mark === "done" ? AppColors.lime : slot.mark === "current" ? AppColors.brand : AppColors.surface
                    border.width: slot.mark === "later" ? 1.5 : 0
                    border.color: AppColors.line
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                    KitShadow {
                        preset: "glow"
                        visible: slot.mark === "current"
                    }
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: slot.mark === "done" ? KitGlyphs.check : (slot.isStep ? stepper.steps[slot.step].icon : "")
                        bold: slot.mark !== "later"
                        size: badge.size * 0.45
                        mirror: false
                        color: slot.mark === "done" ? AppColors.deep : slot.mark === "current" ? AppColors.lime : AppColors.muted
                    }
                    Pressable {
                        objectName: "stepMark_" + slot.step
                        tap: function () { stepper.c.goTo(slot.step) }
                    }
                }
                KitText {
                    anchors { top: badge.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
                    width: parent.width + 8
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.isStep ? AppTranslations.t(stepper.steps[slot.step].key, stepper.rev) : ""
                    color: slot.mark === "later" ? AppColors.muted : AppColors.ink
                    font.pixelSize: 12
                    font.weight: slot.mark === "current" ? Font.Bold : Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
