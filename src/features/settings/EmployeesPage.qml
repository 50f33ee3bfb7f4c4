import QtQuick
import Morvelta

// The team ("/employees"): the staff chips, then one card per account with its photo and
// status dot, role pill, and the open-account, call and block buttons. The add button and a
// tap on a card open the user form. TeamController decides and sends.
PageScaffold {
    id: page
    objectName: "employeesPage"
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: tr("nav.employees")
    scrollable: true
    maxWidth: 900
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    actions: AppButton {
        objectName: "teamAdd"
        compact: true
        icon: KitGlyphs.plus
        label: page.tr("team.add")
        action: function () { ctl.openForm() }
    }

    TeamController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    // A round icon button in the glyph's own colour.
    component IconAction: Item {
        id: btn
        property string icon
        property string tooltip
        property color tone: AppColors.brand
        property var action: null
        width: 38
        height: 38
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppColors.alpha(btn.tone, hover.hovered ? 0.14 : 0.08)
        }
        IconGlyph {
            anchors.centerIn: parent
            icon: btn.icon
            size: 18
            mirror: false
            color: btn.tone
        }
        HoverHandler { id: hover }
        KitToolTip {
            shown: hover.hovered
            text: btn.tooltip
        }
        Pressable {
            target: btn
            focusRadius: 19
            tap: function () { btn.action() }
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? list.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "teamSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 5
            rowHeight: 72
        }
        ErrorView {
            objectName: "teamError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: list
            objectName: "teamList"
            visible: ctl.hasReply
            width: parent.width
            spacing: 10

            HrSectionBar {
                current: "team"
            }

            Repeater {
                // Each card carries the page's words and mirroring and what its buttons do.
                model: ctl.users.map(u => ({
                    member: u,
                    roleColor: () => RoleLook.color(u.role, page.rev), adminColor: () => RoleLook.color("admin", page.rev), roleLabel: () => RoleLook.label(u.role, page.rev),
                    tr: k => page.tr(k), mirrored: () => page.LayoutMirroring.enabled,
                    open: () => ctl.openForm(u), photo: () => ctl.photo(u),
                    enter: () => ctl.enter(u), toggle: () => ctl.toggle(u)
                }))
                delegate: AppCard {
                    id: card
                    objectName: "teamCard_" + card.member.id
                    required property var modelData
                    required property int index
                    readonly property teamMember member: modelData.member
                    readonly property color roleColor: modelData.roleColor()
                    width: parent ? parent.width : 0
                    height: row.implicitHeight + 2 * inset
                    radius: 16
                    inset: 14
                    tap: card.modelData.open
                    Enter { index: card.index; target: card }

                    Row {
                        id: row
                        width: parent.width
                        spacing: 12

                        Item {
                            id: avatarBox
                            width: 46
                            height: 46
                            anchors.verticalCenter: parent.verticalCenter
                            UserAvatar {
                                objectName: "teamAvatar_" + card.member.id
                                size: 46
                                name: card.member.name
                                photoUrl: card.member.photoUrl
                                color: card.roleColor
                            }
                            Pressable {
                                objectName: "teamPhoto_" + card.member.id
                                target: avatarBox
                                focusRadius: 23
                                tap: card.modelData.photo
                            }
                            Rectangle {
                                objectName: "teamStatusDot_" + card.member.id
                                width: 13
                                height: 13
                                radius: 6.5
                                anchors.right: parent.right
                                y: parent.height - height
                                color: card.member.active ? "#1F9D6B" : "#C2413A"
                                border.width: 2
                                border.color: "#FFFFFF"
                            }
                        }

                        Column {
                            width: row.width - avatarBox.width - buttons.width - 2 * row.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            Row {
                                width: parent.width
                                spacing: 6
                                KitText {
                                    id: nameText
                                    width: Math.min(implicitWidth, parent.width - (you.visible ? you.width + 6 : 0))
                                    text: card.member.name
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                KitText {
                                    id: you
                                    objectName: "teamYou_" + card.member.id
                                    visible: card.member.isMe
                                    text: card.modelData.tr("team.you")
                                    color: card.modelData.adminColor()
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                }
                            }
                            KitText {
                                objectName: "teamEmail_" + card.member.id
                                width: parent.width
                                text: card.member.email
                                color: AppColors.muted
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Row {
                                // The column's width: a mirrored row then starts at its right.
                                width: parent.width
                                spacing: 8
                                Rectangle {
                                    objectName: "teamRole_" + card.member.id
                                    height: 22
                                    width: pill.implicitWidth + 16
                                    radius: 11
                                    color: AppColors.alpha(card.roleColor, 0.10)
                                    Row {
                                        id: pill
                                        anchors.centerIn: parent
                                        spacing: 4
                                        IconGlyph {
                                            anchors.verticalCenter: parent.verticalCenter
                                            icon: RoleLook.icon(card.member.role)
                                            size: 12
                                            mirror: false
                                            color: card.roleColor
                                        }
                                        KitText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: card.modelData.roleLabel()
                                            color: card.roleColor
                                            font.pixelSize: 11
                                            font.weight: Font.Bold
                                        }
                                    }
                                }
                                KitText {
                                    objectName: "teamBlocked_" + card.member.id
                                    visible: !card.member.active
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: card.modelData.tr("team.blocked")
                                    color: AppColors.danger
                                    font.pixelSize: 12
                                    font.weight: Font.Bold
                                }
                            }
                        }

                        Row {
                            id: buttons
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            IconAction {
                                objectName: "teamEnter_" + card.member.id
                                visible: card.member.canEnter
                                icon: "\ue42a"
                                tooltip: card.modelData.tr("staff_switch.enter")
                                action: card.modelData.enter
                            }
                            IconAction {
                                objectName: "teamCall_" + card.member.id
                                visible: card.member.phone.length > 0
                                icon: KitGlyphs.phone
                                tooltip: card.member.phone
                                action: function () { Launch.call(card.member.phone) }
                            }
                            IconAction {
                                objectName: "teamToggle_" + card.member.id
                                visible: !card.member.isMe
                                icon: card.member.active ? "\ue4f8" : KitGlyphs.checkCircle
                                tone: card.member.active ? AppColors.danger : AppColors.success
                                tooltip: card.modelData.tr(card.member.active ? "team.block" : "team.unblock")
                                action: card.modelData.toggle
                            }
                        }
                    }
                }
            }
        }
    }
}
