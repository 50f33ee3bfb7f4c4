import QtQuick
import Morvelta

// Today's board: four figures, one card per tracked employee with check in / out for him,
// the staff without attendance, and the hint.
Column {
    id: board
    objectName: "hrBoard"
    property HrPageController controller
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 10

    Row {
        width: parent.width
        spacing: 10
        Repeater {
            model: board.controller ? board.controller.figures : []
            delegate: AppCard {
                width: (board.width - 30) / 4
                height: 84
                inset: 12
                Column {
                    width: parent.width
                    spacing: 6
                    KitText {
                        width: parent.width
                        text: modelData.label
                        color: AppColors.muted
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    KitText {
                        objectName: "hrFigure_" + index
                        text: modelData.count
                        color: HrViews.toneColor(modelData.tone, board.rev)
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }

    EmptyView {
        objectName: "hrBoardEmpty"
        visible: !!board.controller && board.controller.boardRows.length === 0
                 && board.controller.noAttendance.length === 0
        width: parent.width
        height: visible ? 260 : 0
        title: AppTranslations.t("hr.empty_staff", board.rev)
    }

    Repeater {
        model: board.controller ? board.controller.boardRows : []
        delegate: AppCard {
            objectName: "hrBoardRow"
            width: board.width
            height: Math.max(avatar.height, info.height) + 2 * inset
            inset: 14
            tap: function () { board.controller.openEmployee({ id: modelData.id, tab: "att" }) }
            HrAvatar {
                id: avatar
                name: modelData.name
                dot: HrViews.statusColor(modelData.status, board.rev)
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: info
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: punch.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                KitText {
                    width: parent.width
                    text: modelData.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    HrBadge { status: modelData.status }
                    KitText {
                        objectName: "hrBoardTimes"
                        visible: text.length > 0
                        text: modelData.times
                        color: AppColors.muted
                        font.pixelSize: 12
                        LayoutMirroring.enabled: false
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                    }
                    KitText {
                        visible: text.length > 0
                        text: modelData.late
                        color: HrViews.toneColor("red", board.rev)
                        font.pixelSize: 12
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                    }
                    Row {
                        visible: modelData.dist.length > 0
                        spacing: 3
                        height: 24
                        IconGlyph {
                            icon: HrGlyphs.pin
                            size: 13
                            color: AppColors.muted
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KitText {
                            objectName: "hrBoardDist"
                            text: modelData.dist
                            color: AppColors.muted
                            font.pixelSize: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            AppButton {
                id: punch
                objectName: "hrPunch_" + modelData.id
                visible: modelData.next.length > 0
                width: visible ? implicitWidth : 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                kind: modelData.next === "out" ? "lime" : "primary"
                label: AppTranslations.t(modelData.next === "out" ? "hr.btn_out" : "hr.btn_in", board.rev)
                action: function () { board.controller.punchFor(modelData.employee, modelData.next) }
            }
        }
    }

    KitText {
        visible: !!board.controller && board.controller.noAttendance.length > 0
        text: AppTranslations.t("hr.no_attendance_staff", board.rev)
        color: AppColors.brand
        font.pixelSize: 15
        font.weight: Font.Bold
        topPadding: 8
    }
    Repeater {
        model: board.controller ? board.controller.noAttendance : []
        delegate: AppCard {
            objectName: "hrNoAttendanceRow"
            width: board.width
            height: 42 + 2 * inset
            inset: 12
            tap: function () { board.controller.openEmployee({ id: modelData.id }) }
            HrAvatar {
                id: plain
                name: modelData.name
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                anchors.left: plain.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.name
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            IconGlyph {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: KitGlyphs.user
                size: 16
                color: AppColors.hint
            }
        }
    }

    KitText {
        width: parent.width
        text: AppTranslations.t("hr.help_users", board.rev)
        color: AppColors.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        topPadding: 6
    }
}
