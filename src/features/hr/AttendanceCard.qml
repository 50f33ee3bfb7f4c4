import QtQuick
import Morvelta

// The punch clock on a dark card: the shop's time, today's state and the punch button.
// It takes no space until the state has come. A tap on the card opens the staff pages.
Rectangle {
    id: card
    objectName: "attendanceCard"
    readonly property alias cardState: s
    readonly property int rev: AppTranslations.revision
    // The action part stands beside the lines when there is room.
    readonly property bool sideBySide: width >= 520

    visible: s.hasMe
    width: parent ? parent.width : 0
    height: s.hasMe ? content.height + 40 : 0
    radius: 24
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Qt.lighter(AppColors.night, 1.3) }
        GradientStop { position: 1; color: AppColors.nightDeep }
    }

    AttendanceCardState {
        id: s
        Component.onCompleted: start()
    }

    Pressable {
        objectName: "attendanceOpen"
        target: card
        pressScale: 0.99
        focusColor: AppColors.lime
        tap: function () { s.open() }
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 20
        width: parent.width - 40
        height: card.sideBySide ? Math.max(lines.height, actionPart.height)
                                : lines.height + 16 + actionPart.height

        Column {
            id: lines
            anchors.left: parent.left
            width: card.sideBySide ? parent.width - actionPart.width - 16 : parent.width
            spacing: 6

            KitText {
                objectName: "attendanceClock"
                text: s.clock
                color: "#D4F479"
                font.pixelSize: 40
                font.weight: Font.Bold
                LayoutMirroring.enabled: false
                horizontalAlignment: AppTranslations.rtl ? Text.AlignRight : Text.AlignLeft
                width: parent.width
            }
            KitText {
                objectName: "attendanceDay"
                width: parent.width
                text: s.dayLine
                color: "#FFFFFF"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            KitText {
                objectName: "attendanceShift"
                visible: text.length > 0
                width: parent.width
                text: s.shiftLine
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            Row {
                anchors.left: parent.left
                visible: s.geoNote.length > 0
                spacing: 6
                IconGlyph {
                    icon: HrGlyphs.pin
                    size: 15
                    color: "#D4F479"
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "attendanceGeo"
                    text: s.geoNote
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 13
                    width: Math.min(implicitWidth, lines.width - 21)
                    wrapMode: Text.Wrap
                }
            }
        }

        Item {
            id: actionPart
            // At the end beside the lines, else at the start below them. Placed by x: anchors
            // that come and go were left both set by a change of direction, stretching it.
            x: {
                const fromLeft = card.sideBySide ? parent.width - width : 0
                return actionPart.LayoutMirroring.enabled ? parent.width - width - fromLeft : fromLeft
            }
            y: card.sideBySide ? (parent.height - height) / 2 : lines.height + 16
            width: s.action === "in" || s.action === "out" ? (card.sideBySide ? 210 : parent.width)
                                                            : Math.min(parent.width, note.implicitWidth + 30)
            height: s.action === "in" || s.action === "out" ? 58 : Math.max(24, note.implicitHeight)

            // The punch button: lime to check in, orange to check out.
            Rectangle {
                id: punchButton
                objectName: "punchButton"
                visible: s.action === "in" || s.action === "out"
                anchors.fill: parent
                radius: height / 2
                color: s.action === "out" ? "#FFB547" : "#D4F479"
                opacity: s.busy ? 0.8 : 1

                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    BusySpinner {
                        objectName: "punchSpinner"
                        visible: s.busy
                        width: 20
                        height: 20
                        stroke: 2.4
                        color: AppColors.nightDeep
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    IconGlyph {
                        visible: !s.busy
                        icon: s.action === "out" ? HrGlyphs.checkOut : HrGlyphs.checkIn
                        size: 20
                        bold: true
                        color: AppColors.nightDeep
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        objectName: "punchLabel"
                        text: s.buttonLabel
                        color: AppColors.nightDeep
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                Pressable {
                    objectName: "punchPress"
                    target: punchButton
                    focusColor: "#FFFFFF"
                    tap: function () { s.punch() } // a punch while one runs does nothing
                }
            }

            Row {
                id: note
                visible: !punchButton.visible
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                IconGlyph {
                    visible: s.action === "done"
                    icon: HrGlyphs.check
                    size: 20
                    bold: true
                    color: "#D4F479"
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    objectName: "attendanceNote"
                    text: s.action === "manager" ? AppTranslations.t("hr.pc_manager_only", card.rev)
                                                 : AppTranslations.t("hr.pc_all_done", card.rev)
                    color: "#FFFFFF"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
