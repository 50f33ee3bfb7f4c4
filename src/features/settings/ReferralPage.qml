import QtQuick
import Morvelta

// "Earn with Morvelta" ("/referral"): the code and link to hand out (copy, share, and the
// QR code on a wide enough window), the commission figures, the withdrawal request, the
// people referred and the withdrawals. Figures and rules are ReferralController's.
PageScaffold {
    id: page
    objectName: "referralPage"
    readonly property int rev: AppTranslations.revision
    readonly property referralView v: ctl.shown

    title: tr("nav.referral")
    scrollable: true
    maxWidth: 900
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    ReferralController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    component StatusIcon: IconGlyph {
        property bool done: false
        icon: done ? KitGlyphs.checkCircle : "\ue2b2"
        size: 22
        mirror: false
        color: done ? AppColors.success : AppColors.warning
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? mainColumn.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "referralSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 4
            rowHeight: 110
        }
        ErrorView {
            objectName: "referralError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: mainColumn
            visible: ctl.hasReply
            width: parent.width
            spacing: 14

            Rectangle {
                id: hero
                objectName: "referralHero"
                width: parent.width
                height: heroRow.implicitHeight + 44
                radius: 24
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: AppColors.deep }
                    GradientStop { position: 1; color: AppColors.nightDeep }
                }
                Enter { index: 0; target: hero }
                Row {
                    id: heroRow
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 22 }
                    spacing: 18
                    Column {
                        width: parent.width - (qrPlate.visible ? qrPlate.width + 18 : 0)
                        spacing: 12
                        KitText {
                            width: parent.width
                            text: page.tr("ref.title")
                            color: "#FFFFFF"
                            font.pixelSize: 24
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            width: parent.width
                            text: page.tr("ref.sub")
                            color: AppColors.alpha("#FFFFFF", 0.78)
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            id: codeBox
                            objectName: "referralCode"
                            anchors.left: parent.left
                            width: Math.min(parent.width, codeRow.implicitWidth + 32)
                            height: 52
                            radius: 14
                            color: AppColors.alpha("#FFFFFF", 0.08)
                            border.width: 1
                            border.color: AppColors.alpha(AppColors.lime, 0.45)
                            Row {
                                id: codeRow
                                anchors.centerIn: parent
                                spacing: 12
                                LayoutMirroring.enabled: false
                                KitText {
                                    objectName: "referralCodeText"
                                    text: page.v.code
                                    color: AppColors.lime
                                    font.pixelSize: 22
                                    font.weight: Font.Bold
                                    font.letterSpacing: 3
                                }
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: "\ue1ca"
                                    size: 18
                                    mirror: false
                                    color: AppColors.lime
                                }
                            }
                            Pressable {
                                target: codeBox
                                tap: function () { ctl.copyCode() }
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 10
                            AppButton {
                                objectName: "referralShare"
                                compact: true
                                kind: "lime"
                                icon: "\ue408"
                                label: page.tr("repair.share")
                                action: function () { ctl.share() }
                            }
                            AppButton {
                                objectName: "referralCopyLink"
                                compact: true
                                kind: "glass"
                                icon: "\ue2e2"
                                label: page.tr("repair.copy_link")
                                action: function () { ctl.copyLink() }
                            }
                        }
                    }
                    Rectangle {
                        id: qrPlate
                        objectName: "referralQrPlate"
                        visible: page.Window.width > 420
                        width: 110 + 16
                        height: 110 + 16
                        radius: 14
                        color: "#FFFFFF"
                        QrCode {
                            objectName: "referralQr"
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            y: 8
                            width: 110
                            height: 110
                            text: page.v.link
                            color: AppColors.deep
                        }
                    }
                }
            }

            Row {
                id: stats
                width: parent.width
                spacing: 10
                Repeater {
                    // Each tile carries its words and its figure from the page.
                    model: [
                        { label: "ref.earned", icon: "\ue78e", accent: AppColors.success },
                        { label: "ref.withdrawn", icon: "\ue68a", accent: AppColors.info },
                        { label: "ref.available", icon: "\uea8c", accent: AppColors.brand }
                    ].map((s, i) => Object.assign({ labelText: () => page.tr(s.label),
                                                    value: () => page.v.figures.length > i ? page.v.figures[i] : 0,
                                                    currency: () => page.v.currency }, s))
                    delegate: StatTile {
                        id: stat
                        required property var modelData
                        required property int index
                        objectName: "referralStat:" + index
                        width: parent ? (parent.width - 20) / 3 : 0
                        icon: modelData.icon
                        label: modelData.labelText()
                        value: modelData.value()
                        currency: modelData.currency()
                        accent: modelData.accent
                        Enter { index: stat.index + 1; target: stat }
                    }
                }
            }

            AppButton {
                objectName: "referralWithdraw"
                expand: true
                label: page.tr("ref.withdraw")
                action: page.v.canWithdraw ? function () { ctl.withdraw() } : null
            }
            KitText {
                objectName: "referralMinimum"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.tp("ref.minimum", ["a", page.v.minimum], page.rev)
                color: AppColors.muted
                font.pixelSize: 12
            }

            SectionTitle {
                width: parent.width
                icon: "\ue68e"
                title: page.tr("ref.referred")
            }
            KitText {
                visible: page.v.people.length === 0
                width: parent.width
                text: page.tr("ref.none")
                color: AppColors.muted
                font.pixelSize: 13
            }
            Repeater {
                model: page.v.people
                delegate: AppCard {
                    id: person
                    required property referredShop modelData
                    required property int index
                    objectName: "referralPerson:" + index
                    width: parent ? parent.width : 0
                    inset: 14
                    height: personRow.implicitHeight + 2 * inset
                    Row {
                        id: personRow
                        width: parent.width
                        spacing: 12
                        StatusIcon {
                            objectName: "personStatus"
                            anchors.verticalCenter: parent.verticalCenter
                            done: person.modelData.confirmed
                        }
                        Column {
                            width: parent.width - 34 - commission.width - 12
                            anchors.verticalCenter: parent.verticalCenter
                            KitText {
                                width: parent.width
                                text: person.modelData.name
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            KitText {
                                width: parent.width
                                text: person.modelData.joined
                                color: AppColors.muted
                                font.pixelSize: 12
                            }
                        }
                        KitText {
                            id: commission
                            anchors.verticalCenter: parent.verticalCenter
                            text: person.modelData.commission
                            color: AppColors.success
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            LayoutMirroring.enabled: false
                        }
                    }
                }
            }

            SectionTitle {
                visible: withdrawalRows.count > 0
                width: parent.width
                icon: "\ue68a"
                title: page.tr("ref.withdrawals")
            }
            Repeater {
                id: withdrawalRows
                // Each request carries its status in the page's words.
                model: page.v.withdrawals.map(w => ({ request: w, statusText: () => page.tr(w.status) }))
                delegate: AppCard {
                    id: request
                    required property var modelData
                    required property int index
                    readonly property referralWithdrawal item: modelData.request
                    objectName: "referralWithdrawal:" + index
                    width: parent ? parent.width : 0
                    inset: 14
                    height: requestRow.implicitHeight + 2 * inset
                    Row {
                        id: requestRow
                        width: parent.width
                        spacing: 12
                        StatusIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            done: request.item.paid
                        }
                        Column {
                            width: parent.width - 34
                            KitText {
                                text: request.item.amount
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                            KitText {
                                width: parent.width
                                text: Bidi.join([request.modelData.statusText(), request.item.requested])
                                color: AppColors.muted
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
