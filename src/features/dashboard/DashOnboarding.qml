import QtQuick
import Morvelta

// Getting started: a ring with the steps done out of six, then one row per step; only the
// steps not done lead somewhere.
AppCard {
    id: ob
    objectName: "dashOnboarding"
    property dashSteps onboarding
    property int rev: 0
    readonly property var steps: Dashboard.onboardingSteps(onboarding, rev)
    readonly property int done: Dashboard.onboardingDone(onboarding)
    property real progress: 0
    height: col.height + 2 * inset
    inset: 16

    Component.onCompleted: grow.start()
    onDoneChanged: grow.restart()
    NumberAnimation {
        id: grow
        target: ob
        property: "progress"
        from: 0
        to: ob.done / 6
        duration: Motion.on ? 900 : 0
        easing.type: Easing.OutCubic
    }

    Column {
        id: col
        width: parent.width
        spacing: 8
        Row {
            anchors.left: parent.left
            spacing: 12
            Item {
                width: 46
                height: 46
                Rectangle {
                    anchors.fill: parent
                    radius: 23
                    color: "transparent"
                    border.width: 4
                    border.color: AppColors.surfaceAlt
                }
                ArcItem {
                    objectName: "obRing"
                    anchors.fill: parent
                    stroke: 4
                    span: ob.progress
                    color: AppColors.success
                }
                KitText {
                    objectName: "obCount"
                    anchors.centerIn: parent
                    LayoutMirroring.enabled: false
                    text: ob.done + "/6"
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: AppTranslations.t("dash.onboarding", ob.rev)
                font.pixelSize: 16
                font.weight: Font.Bold
            }
        }
        Repeater {
            model: ob.steps
            Item {
                id: step
                required property dashStep modelData
                objectName: "obStep_" + modelData.key
                width: parent ? parent.width : 0
                height: 40
                Rectangle {
                    id: dot
                    anchors.left: parent.left
                    width: 22
                    height: 22
                    radius: 11
                    anchors.verticalCenter: parent.verticalCenter
                    color: step.modelData.done ? AppColors.success : "transparent"
                    border.width: step.modelData.done ? 0 : 1.5
                    border.color: AppColors.hint
                    Behavior on color { ColorAnimation { duration: 280 } }
                    IconGlyph {
                        anchors.centerIn: parent
                        visible: step.modelData.done
                        icon: DashGlyphs.check
                        size: 13
                        bold: true
                        color: "#FFFFFF"
                    }
                }
                KitText {
                    anchors.left: dot.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: step.modelData.label
                    color: step.modelData.done ? AppColors.hint : AppColors.ink
                    font.pixelSize: 14
                    font.strikeout: step.modelData.done
                    elide: Text.ElideRight
                }
                IconGlyph {
                    visible: step.modelData.tappable
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: DashGlyphs.chevron
                    size: 16
                    color: AppColors.hint
                }
                Pressable {
                    target: step
                    tap: step.modelData.tappable ? function () { Dashboard.openStep(step.modelData.key) } : null
                }
            }
        }
    }
}
