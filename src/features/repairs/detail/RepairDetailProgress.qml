import QtQuick
import Morvelta

// The ticket on the path pending → in progress → ready → delivered, the note of the special
// statuses, and the customer approval box. A cancelled ticket shows only its red banner.
AppCard {
    id: card
    objectName: "detailProgress"
    property RepairDetailController controller
    property string status
    property int rev: 0
    readonly property bool cancelled: status === "cancelled"
    readonly property int step: RepairDetailView.progressStep(status)
    readonly property bool mirrored: card.LayoutMirroring.enabled

    width: parent ? parent.width : 0
    radius: 22
    color: cancelled ? AppColors.alpha(AppColors.danger, 0.06) : AppColors.surface
    // The border directly: a binding on the card's borderColor alias crashes the engine (Qt 6.4).
    border.color: cancelled ? AppColors.alpha(AppColors.danger, 0.25) : AppColors.line

    // Grows from 0 when the card is first shown, then follows the step.
    property real shownStep: 0
    Behavior on shownStep {
        enabled: Motion.on
        NumberAnimation { duration: 900; easing.type: Easing.OutCubic }
    }
    Component.onCompleted: shownStep = Qt.binding(function () { return card.step })

    Column {
        width: parent.width

        Row {
            objectName: "cancelledBanner"
            visible: card.cancelled
            spacing: 10
            anchors.left: parent.left
            IconGlyph {
                icon: AppIcons.status("cancelled")
                size: 22
                color: AppColors.danger
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                text: AppTranslations.t("repair.cancelled_banner", card.rev)
                color: AppColors.danger
                font.pixelSize: 15
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        // The track: a grey rail, the reached part in lime to green, a circle per step.
        Item {
            id: track
            objectName: "progressTrack"
            visible: !card.cancelled
            width: parent.width
            height: 36
            readonly property real stride: (width - 36) / 3

            Rectangle {
                anchors.left: parent.left
                anchors.leftMargin: 18
                width: Math.max(0, parent.width - 36)
                height: 4
                radius: 2
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.line
            }
            Rectangle {
                objectName: "progressFill"
                readonly property real length: track.stride * card.shownStep
                x: card.mirrored ? track.width - 18 - length : 18
                width: length
                height: 4
                radius: 2
                anchors.verticalCenter: parent.verticalCenter
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: card.mirrored ? AppColors.success : AppColors.lime }
                    GradientStop { position: 1; color: card.mirrored ? AppColors.lime : AppColors.success }
                }
            }
            Repeater {
                // Each circle carries its status and the card's answers about its place.
                model: RepairDetailView.steps.map((st, i) => ({
                    status: st,
                    done: () => i < card.step,
                    current: () => i === card.step,
                    x: () => card.mirrored ? track.width - 36 - i * track.stride : i * track.stride
                }))
                Rectangle {
                    id: circle
                    required property var modelData
                    required property int index
                    objectName: "progressStep" + index
                    readonly property color tone: AppColors.status(modelData.status, ThemeService.revision)
                    readonly property bool done: modelData.done()
                    readonly property bool current: modelData.current()
                    readonly property int ms: Motion.on ? RepairDetailView.circleMs(index) : 0
                    x: modelData.x()
                    width: 36
                    height: 36
                    radius: 18
                    color: done || current ? tone : AppColors.surface
                    border.width: done || current ? 0 : 2
                    border.color: AppColors.line
                    Behavior on color { ColorAnimation { duration: circle.ms } }

                    SoftShadow {
                        z: -1
                        visible: circle.current
                        margin: 28
                        anchors.fill: parent
                        anchors.margins: -margin
                        radius: 18
                        shadows: [{ color: AppColors.alpha(circle.tone, 0.4), blur: 14, dx: 0, dy: 0 }]
                    }
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: circle.done ? RepairDetailGlyphs.check : AppIcons.status(circle.modelData.status)
                        bold: circle.done
                        size: 17
                        mirror: false
                        color: circle.done || circle.current ? "#FFFFFF" : AppColors.hint
                        opacity: circle.done || circle.current ? 1 : 0.6
                    }
                }
            }
        }

        Item { width: 1; height: 8; visible: !card.cancelled }

        Item {
            objectName: "progressLabels"
            visible: !card.cancelled
            width: parent.width
            height: 18
            Repeater {
                // Each label carries its texts and the card's answers about its place.
                model: RepairDetailView.stepLabels(card.step, card.rev).map(l => ({
                    entry: l,
                    stride: () => track.stride,
                    mirrored: () => card.mirrored
                }))
                KitText {
                    required property var modelData
                    required property int index
                    readonly property repairStepLabel entry: modelData.entry
                    objectName: "progressLabel" + index
                    readonly property real centre: 18 + index * modelData.stride()
                    readonly property real startX: index === 0 ? 0 : index === 3 ? parent.width - 76 : centre - 38
                    x: modelData.mirrored() ? parent.width - 76 - startX : startX
                    width: 76
                    horizontalAlignment: index === 0 ? Text.AlignLeft : index === 3 ? Text.AlignRight : Text.AlignHCenter
                    text: entry.label
                    color: entry.reached ? AppColors.ink : AppColors.hint
                    font.pixelSize: 12
                    font.weight: entry.current ? Font.ExtraBold : Font.Normal
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Item { width: 1; height: 12; visible: note.visible }

        Rectangle {
            id: note
            objectName: "progressNote"
            readonly property color tone: AppColors.status(card.status, ThemeService.revision)
            visible: !card.cancelled && RepairDetailView.hasNote(card.status)
            width: parent.width
            height: noteRow.height + 20
            radius: 10
            color: AppColors.alpha(tone, 0.09)
            Row {
                id: noteRow
                anchors.left: parent.left
                anchors.leftMargin: 12
                y: 10
                width: parent.width - 24
                spacing: 8
                IconGlyph {
                    icon: AppIcons.status(card.status)
                    size: 18
                    color: note.tone
                }
                KitText {
                    objectName: "progressNoteText"
                    width: parent.width - 26
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    text: "<b><font color=\"" + note.tone + "\">"
                          + RepairDetailView.escape(RepairDetailView.noteLead(card.status, card.rev))
                          + "</font></b> " + RepairDetailView.escape(RepairDetailView.noteText(card.status, card.rev))
                }
            }
        }

        RepairApprovalBox {
            width: parent.width
            controller: card.controller
            rev: card.rev
        }
    }
}
