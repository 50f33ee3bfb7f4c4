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
        // Seven cells: each carries the stepper's answers about it.
        model: [0, 1, 2, 3, 4, 5, 6].map(i => ({
            current: () => stepper.c.step,
            width: () => stepper.cell,
            height: () => stepper.height,
            icon: i % 2 === 0 ? stepper.steps[i / 2].icon : "",
            label: () => i % 2 === 0 ? AppTranslations.t(stepper.steps[i / 2].key, stepper.rev) : "",
            go: () => stepper.c.goTo(i / 2)
        }))
        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            readonly property bool isStep: index % 2 === 0
            readonly property int step: index / 2
            readonly property int current: modelData.current()
            readonly property string mark: RepairFormView.stepState(step, current)
            width: modelData.width()
            height: modelData.height()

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
                    width: (Math.floor(slot.index / 2)) < slot.current ? parent.width : 0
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
                        icon: slot.mark === "done" ? KitGlyphs.check : slot.modelData.icon
                        bold: slot.mark !== "later"
                        size: badge.size * 0.45
                        mirror: false
                        color: slot.mark === "done" ? AppColors.deep : slot.mark === "current" ? AppColors.lime : AppColors.muted
                    }
                    Pressable {
                        objectName: "stepMark_" + slot.step
                        tap: function () { slot.modelData.go() }
                    }
                }
                KitText {
                    anchors { top: badge.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
                    width: parent.width + 8
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.modelData.label()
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
