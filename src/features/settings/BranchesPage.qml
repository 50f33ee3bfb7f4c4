import QtQuick
import Morvelta

// Branches ("/settings/branches"): the linked branches (tap to switch, unlink), linking
// another account by its code, and this account's own code (copy, renew).
// BranchesController sends the actions; every answer replaces what is shown.
PageScaffold {
    id: page
    objectName: "branchesPage"
    readonly property int rev: AppTranslations.revision

    title: tr("branches.title")
    subtitle: tr("branches.subtitle")
    scrollable: true
    maxWidth: 820
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    BranchesController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
        onLinkSent: codeField.text = ""
    }

    component CardTitle: Column {
        property string title
        property string hint
        width: parent ? parent.width : 0
        spacing: 4
        KitText {
            width: parent.width
            text: parent.title
            font.pixelSize: 16
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            width: parent.width
            visible: parent.hint.length > 0
            text: parent.hint
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? content.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "branchesSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 3
            rowHeight: 72
        }
        ErrorView {
            objectName: "branchesError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: content
            objectName: "branchesContent"
            visible: ctl.hasReply
            width: parent.width
            spacing: 14

            AppCard {
                id: listCard
                width: parent.width
                height: listColumn.implicitHeight + 2 * inset

                Column {
                    id: listColumn
                    width: parent.width
                    spacing: 10
                    CardTitle { title: page.tr("branches.list") }

                    Column {
                        objectName: "branchesEmpty"
                        visible: ctl.branches.length === 0
                        width: parent.width
                        spacing: 6
                        topPadding: 8
                        bottomPadding: 8
                        IconGlyph {
                            anchors.horizontalCenter: parent.horizontalCenter
                            icon: "\ue470"
                            size: 36
                            mirror: false
                            color: AppColors.muted
                        }
                        KitText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: page.tr("branches.empty")
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: page.tr("branches.empty_d")
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }

                    Repeater {
                        // Each tile carries the page's words and what unlinking it does.
                        model: ctl.branches.map(b => ({
                            branch: b,
                            busy: () => ctl.busy, unlinkText: () => page.tr("branches.unlink"),
                            unlink: () => ctl.unlink(b)
                        }))
                        delegate: BranchTile {
                            id: tile
                            required property var modelData
                            required property int index
                            objectName: "branch_" + tile.branch.sCode
                            width: parent ? parent.width : 0
                            branch: tile.modelData.branch
                            tap: tile.branch.current ? null : function () { Branches.switchTo(tile.branch) }
                            Enter { index: tile.index; target: tile }

                            Item {
                                objectName: "branchUnlink_" + tile.branch.sCode
                                width: 38
                                height: 38
                                opacity: tile.modelData.busy() ? 0.4 : 1
                                IconGlyph {
                                    anchors.centerIn: parent
                                    icon: "\ue2e4"
                                    size: 20
                                    mirror: false
                                    color: AppColors.danger
                                }
                                HoverHandler { id: unlinkHover }
                                KitToolTip {
                                    shown: unlinkHover.hovered
                                    text: tile.modelData.unlinkText()
                                }
                                Pressable {
                                    focusRadius: 19
                                    tap: tile.modelData.busy() ? null : tile.modelData.unlink
                                }
                            }
                        }
                    }
                }
            }

            AppCard {
                id: linkCard
                width: parent.width
                height: linkColumn.implicitHeight + 2 * inset

                Column {
                    id: linkColumn
                    width: parent.width
                    spacing: 12
                    CardTitle {
                        title: page.tr("branches.link_title")
                        hint: page.tr("branches.link_hint")
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        AppTextField {
                            id: codeField
                            objectName: "branchCode"
                            width: parent.width - linkButton.width - parent.spacing
                            hint: "XXXX-XXXX"
                            ltr: true
                            formatters: ["latin"]
                            onSubmitted: ctl.link(codeField.text)
                        }
                        AppButton {
                            id: linkButton
                            objectName: "branchLink"
                            anchors.verticalCenter: codeField.verticalCenter
                            icon: "\ue2e2"
                            busy: ctl.busy
                            label: page.tr("branches.link")
                            action: function () { ctl.link(codeField.text) }
                        }
                    }
                }
            }

            AppCard {
                id: codeCard
                width: parent.width
                height: codeColumn.implicitHeight + 2 * inset

                Column {
                    id: codeColumn
                    width: parent.width
                    spacing: 12
                    CardTitle {
                        title: page.tr("branches.my_code")
                        hint: page.tr("branches.my_code_hint")
                    }
                    Rectangle {
                        id: codeBox
                        objectName: "branchMyCode"
                        width: parent.width
                        height: 64
                        radius: 16
                        color: AppColors.alpha(AppColors.brand, 0.07)
                        Row {
                            anchors.centerIn: parent
                            spacing: 12
                            LayoutMirroring.enabled: false
                            KitText {
                                objectName: "branchMyCodeText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: ctl.code
                                color: AppColors.brand
                                font.pixelSize: 24
                                font.weight: Font.ExtraBold
                                font.letterSpacing: 3
                            }
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: "\ue1ca"
                                size: 20
                                mirror: false
                                color: AppColors.brand
                            }
                        }
                        Pressable {
                            target: codeBox
                            focusRadius: 16
                            pressScale: 0.99
                            tap: function () { ctl.copyCode() }
                        }
                    }
                    AppButton {
                        objectName: "branchRegen"
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: "ghost"
                        compact: true
                        icon: KitGlyphs.refresh
                        label: page.tr("branches.regen")
                        action: ctl.busy ? null : function () { ctl.regen() }
                    }
                }
            }

            KitText {
                objectName: "branchesHow"
                width: parent.width
                text: page.tr("branches.how")
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
