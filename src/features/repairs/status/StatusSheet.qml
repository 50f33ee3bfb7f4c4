import QtQuick
import Morvelta

// The status sheet: the statuses the shop shows in their fixed order, the current one marked;
// a tap closes the sheet with the row's status. The switch below it keeps whether the
// customer's message opens after a change.
Item {
    id: sheet
    objectName: "statusSheet"
    readonly property string glyphCheck: "\ue182"
    readonly property string glyphWhatsapp: "\ue5d0"
    property string current: "pending"
    property string clientName
    property bool waAfter: RepairStatusFlow.waAfterStatus()
    readonly property var keys: RepairStatusFlow.statuses(current, AppTranslations.revision)

    implicitHeight: body.implicitHeight + 28

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 18
            y: 4
            width: sheet.width - 36
            spacing: 8

            KitText {
                objectName: "statusTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t("repair.change_status", AppTranslations.revision)
                font.pixelSize: 17
                font.weight: Font.Bold
            }
            KitText {
                objectName: "statusClient"
                visible: sheet.clientName.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: sheet.clientName
                color: AppColors.muted
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: 1; height: 4 }

            Repeater {
                // Each option carries its status and the sheet's answers about it.
                model: sheet.keys.map(k => ({
                    status: k,
                    current: () => k === sheet.current,
                    check: sheet.glyphCheck,
                    pick: () => AppNav.close(sheet, k)
                }))
                delegate: Rectangle {
                    id: option
                    required property var modelData
                    required property int index
                    readonly property string status: modelData.status
                    readonly property bool isCurrent: modelData.current()
                    readonly property color tone: AppColors.status(status, AppColors.revision)
                    objectName: "statusOption_" + status
                    width: parent ? parent.width : 0
                    height: 56
                    radius: 14
                    color: isCurrent ? AppColors.alpha(tone, 0.10) : AppColors.surface
                    border.width: isCurrent ? 1.5 : 1
                    border.color: isCurrent ? tone : AppColors.line
                    opacity: 0
                    transform: Translate { id: shift; x: (AppTranslations.rtl ? -1 : 1) * option.width * 0.06 }

                    Component.onCompleted: {
                        if (Motion.on) {
                            enter.start()
                        } else {
                            opacity = 1
                            shift.x = 0
                        }
                    }
                    SequentialAnimation {
                        id: enter
                        PauseAnimation { duration: 40 * option.index }
                        ParallelAnimation {
                            NumberAnimation { target: option; property: "opacity"; to: 1; duration: 220 }
                            NumberAnimation { target: shift; property: "x"; to: 0; duration: 260; easing.type: Easing.OutCubic }
                        }
                    }

                    Rectangle {
                        id: badge
                        width: 38
                        height: 38
                        radius: 11
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        color: AppColors.alpha(option.tone, 0.14)
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: AppIcons.status(option.status)
                            size: 20
                            color: option.tone
                        }
                    }
                    KitText {
                        anchors.left: badge.right
                        anchors.leftMargin: 12
                        anchors.right: mark.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppTranslations.t("status." + option.status, AppTranslations.revision)
                        color: option.isCurrent ? option.tone : AppColors.ink
                        font.pixelSize: 15
                        font.weight: option.isCurrent ? Font.Bold : Font.DemiBold
                        elide: Text.ElideRight
                    }
                    IconGlyph {
                        id: mark
                        objectName: "statusCheck"
                        visible: option.isCurrent
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        icon: option.modelData.check
                        bold: true
                        mirror: false
                        size: 20
                        color: option.tone
                    }
                    Pressable {
                        target: option
                        tap: function () { option.modelData.pick() }
                    }
                }
            }

            Item { width: 1; height: 4 }

            Item {
                id: waRow
                objectName: "waAfterRow"
                width: body.width
                height: 48
                IconGlyph {
                    id: waIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    icon: sheet.glyphWhatsapp
                    mirror: false
                    size: 22
                    color: AppColors.chat
                }
                KitText {
                    anchors.left: waIcon.right
                    anchors.leftMargin: 12
                    anchors.right: track.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t("repair.wa_after_status", AppTranslations.revision)
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Rectangle {
                    id: track
                    objectName: "waSwitch"
                    readonly property bool checked: sheet.waAfter
                    width: 46
                    height: 26
                    radius: 13
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    color: checked ? AppColors.brand : AppColors.line
                    Behavior on color { ColorAnimation { duration: 150 } }
                    Rectangle {
                        width: 20
                        height: 20
                        radius: 10
                        y: 3
                        color: "#FFFFFF"
                        x: track.checked !== AppTranslations.rtl ? track.width - width - 3 : 3
                        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                }
                Pressable {
                    target: waRow
                    pressScale: 1
                    tap: function () {
                        sheet.waAfter = !sheet.waAfter
                        RepairStatusFlow.setWaAfterStatus(sheet.waAfter)
                    }
                }
            }
        }
    }
}
