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
                id: figure
                required property hrFigure modelData
                required property int index
                width: parent ? (parent.width - 30) / 4 : 0
                height: 84
                inset: 12
                Column {
                    width: parent.width
                    spacing: 6
                    KitText {
                        width: parent.width
                        text: figure.modelData.label
                        color: AppColors.muted
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    KitText {
                        objectName: "hrFigure_" + figure.index
                        anchors.left: parent.left
                        text: figure.modelData.count
                        color: HrViews.toneColor(figure.modelData.tone, AppTranslations.revision + AppColors.revision)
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
        // Each row carries its ways to the employee and to his punch.
        model: board.controller ? board.controller.boardRows : []
        // A row asks for its employee's attendance or for his punch.
        onItemAdded: (index, item) => {
            item.opened.connect(id => board.controller.openEmployee(id, "att"))
            item.punched.connect((employee, next) => board.controller.punchFor(employee, next))
        }
        delegate: AppCard {
            id: row
            required property hrBoardRow modelData
            signal opened(double id)
            signal punched(hrEmployee employee, string next)
            readonly property int rev: AppTranslations.revision + AppColors.revision
            objectName: "hrBoardRow"
            width: parent ? parent.width : 0
            height: Math.max(avatar.height, info.height) + 2 * inset
            inset: 14
            tap: () => row.opened(row.modelData.id)
            HrAvatar {
                id: avatar
                name: row.modelData.name
                dot: HrViews.statusColor(row.modelData.status, row.rev)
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
                    text: row.modelData.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    HrBadge { status: row.modelData.status }
                    KitText {
                        objectName: "hrBoardTimes"
                        visible: text.length > 0
                        text: row.modelData.times
                        color: AppColors.muted
                        font.pixelSize: 12
                        LayoutMirroring.enabled: false
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                    }
                    KitText {
                        visible: text.length > 0
                        text: row.modelData.late
                        color: HrViews.toneColor("red", row.rev)
                        font.pixelSize: 12
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                    }
                    Row {
                        visible: row.modelData.dist.length > 0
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
                            text: row.modelData.dist
                            color: AppColors.muted
                            font.pixelSize: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            AppButton {
                id: punch
                objectName: "hrPunch_" + row.modelData.id
                visible: row.modelData.next.length > 0
                width: visible ? implicitWidth : 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                kind: row.modelData.next === "out" ? "lime" : "primary"
                label: AppTranslations.t(row.modelData.next === "out" ? "hr.btn_out" : "hr.btn_in", row.rev)
                action: () => row.punched(row.modelData.employee, row.modelData.next)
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
        // Each row carries its way to the employee.
        model: board.controller ? board.controller.noAttendance : []
        onItemAdded: (index, item) => item.opened.connect(id => board.controller.openEmployee(id))
        delegate: AppCard {
            id: plainRow
            required property hrEmployee modelData
            signal opened(double id)
            objectName: "hrNoAttendanceRow"
            width: parent ? parent.width : 0
            height: 42 + 2 * inset
            inset: 12
            tap: () => plainRow.opened(plainRow.modelData.id)
            HrAvatar {
                id: plain
                name: plainRow.modelData.name
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                anchors.left: plain.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: plainRow.modelData.name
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
