import QtQuick
import Morvelta

// The step indicator of the registration: a track whose green-to-lime fill covers
// step / 2 of it, three circles (done, current, later) and their labels.
Item {
    id: steps
    objectName: "registerSteps"
    property int step: 0
    readonly property var labels: ["reg.step_account", "reg.step_store", "reg.step_review"]

    implicitHeight: 38 + 8 + 18

    // The left edge of a box of `w` at position `i` (0..2), from the start side.
    function along(i, w) {
        const x = (steps.width - w) * i / 2
        return AppTranslations.rtl ? steps.width - w - x : x
    }

    Item {
        id: track
        anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18 }
        y: 19 - 2
        height: 4
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: AppColors.line
        }
        Rectangle {
            objectName: "registerStepsFill"
            anchors.left: parent.left
            height: parent.height
            radius: 4
            width: parent.width * steps.step / 2
            Behavior on width { NumberAnimation { duration: 450; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1] } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#1F9D6B" }
                GradientStop { position: 1; color: "#D4F479" }
            }
        }
    }

    component StepDot: Item {
        id: slot
        required property int index
        property int step
        readonly property bool done: index < step
        readonly property bool current: index === step
        width: 38

        Rectangle {
            objectName: "registerStep" + slot.index
            anchors.horizontalCenter: parent.horizontalCenter
            y: (38 - height) / 2
            width: slot.current ? 38 : 34
            height: width
            radius: width / 2
            color: slot.done ? "#1F9D6B" : slot.current ? "#124E4A" : AppColors.surface
            border.width: slot.done || slot.current ? 0 : 2
            border.color: AppColors.line
            Behavior on width { NumberAnimation { duration: 280 } }
            Behavior on color { ColorAnimation { duration: 280 } }

            KitShadow {
                preset: "glow"
                tint: "#124E4A"
                visible: slot.current
            }
            IconGlyph {
                anchors.centerIn: parent
                icon: KitGlyphs.check
                bold: true
                size: 16
                color: "#FFFFFF"
                mirror: false
                opacity: slot.done ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }
            Text {
                anchors.centerIn: parent
                text: String(slot.index + 1)
                color: slot.current ? "#D4F479" : AppColors.muted
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.ExtraBold
                opacity: slot.done ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 160 } }
            }
        }
    }

    component StepLabel: KitText {
        required property int index
        property int step
        property real centre
        property real room
        x: Math.max(0, Math.min(room - width, centre - implicitWidth / 2))
        y: 38 + 8
        font.pixelSize: 13
        font.weight: index === step ? Font.Bold : Font.Medium
        color: index <= step ? AppColors.ink : AppColors.muted
    }

    // Spread evenly: the first at the start, the last at the end.
    StepDot { index: 0; step: steps.step; x: steps.along(0, 38); height: steps.height }
    StepDot { index: 1; step: steps.step; x: steps.along(1, 38); height: steps.height }
    StepDot { index: 2; step: steps.step; x: steps.along(2, 38); height: steps.height }
    StepLabel {
        index: 0
        step: steps.step
        centre: steps.along(0, 38) + 19
        room: steps.width
        text: AppTranslations.t(steps.labels[0], AppTranslations.revision)
    }
    StepLabel {
        index: 1
        step: steps.step
        centre: steps.along(1, 38) + 19
        room: steps.width
        text: AppTranslations.t(steps.labels[1], AppTranslations.revision)
    }
    StepLabel {
        index: 2
        step: steps.step
        centre: steps.along(2, 38) + 19
        room: steps.width
        text: AppTranslations.t(steps.labels[2], AppTranslations.revision)
    }
}
