import QtQuick
import Morvelta

// Role permissions ("/settings/permissions"): one row per permission key with a switch for
// cashiers and one for technicians, the technicians' repairs scope, and the save bar once
// loaded. PermissionsController loads, keeps the matrix and saves.
PageScaffold {
    id: page
    objectName: "permissionsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.permissions")
    subtitle: tr("set.permissions_sub")
    scrollable: true
    maxWidth: 820

    function tr(key) { return AppTranslations.t(key, page.rev) }

    bottomBar: SaveBar {
        visible: ctl.loaded
        height: ctl.loaded ? barHeight : 0
        active: ctl.dirty
        busy: ctl.busy
        action: function () { if (ctl.dirty) ctl.save() }
    }

    PermissionsController {
        id: ctl
        Component.onCompleted: load()
    }

    readonly property var columns: ["cashier", "technician"]

    // A switch that Tab reaches and Space or Enter flips, in the role's colour when on.
    component RoleSwitch: Item {
        id: sw
        property bool on: false
        property color tone: AppColors.brand
        signal flipped(bool value)
        width: 86
        height: 30
        Rectangle {
            id: track
            anchors.centerIn: parent
            width: 44
            height: 26
            radius: 13
            color: sw.on ? sw.tone : AppColors.line
            Behavior on color { ColorAnimation { duration: 160 } }
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 3
                x: sw.on !== sw.LayoutMirroring.enabled ? parent.width - width - 3 : 3
                color: "#FFFFFF"
                Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
            }
            Pressable {
                target: track
                focusRadius: 13
                tap: function () { sw.flipped(!sw.on) }
            }
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.loaded ? content.height : (ctl.error ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "permissionsSkeleton"
            width: parent.width
            visible: !ctl.loaded && !ctl.error
            count: 7
            rowHeight: 56
        }
        ErrorView {
            objectName: "permissionsError"
            width: parent.width
            height: 420
            visible: !ctl.loaded && Boolean(ctl.error)
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: content
            objectName: "permissionsContent"
            visible: ctl.loaded
            width: parent.width
            spacing: 14

            AppCard {
                id: matrixCard
                objectName: "permissionsMatrix"
                width: parent.width
                height: matrixColumn.height + 2 * inset
                radius: 22
                inset: 16

                Column {
                    id: matrixColumn
                    width: parent.width
                    spacing: 4

                    Row {
                        width: parent.width
                        Item { width: parent.width - 2 * 86; height: 1 }
                        Repeater {
                            // Each column carries its role's colour and name in the page's language.
                            model: page.columns.map(c => ({ role: c, tone: () => RoleLook.color(c, page.rev),
                                                            label: () => RoleLook.label(c, page.rev) }))
                            delegate: Column {
                                id: head
                                required property var modelData
                                width: 86
                                spacing: 4
                                IconGlyph {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    icon: RoleLook.icon(head.modelData.role)
                                    size: 20
                                    mirror: false
                                    color: head.modelData.tone()
                                }
                                KitText {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: head.modelData.label()
                                    color: head.modelData.tone()
                                    font.pixelSize: 12
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppColors.line
                    }

                    Repeater {
                        // Each row carries its words, its icon and a switch per role with the
                        // controller's answers about it.
                        model: ctl.keys.map(k => ({
                            key: k, icon: () => ctl.icon(k), title: () => page.tr("perm." + k),
                            sub: () => page.tr("perm." + k + "_sub"),
                            switches: page.columns.map(c => ({ name: "perm_" + k + "_" + c, tone: () => RoleLook.color(c, page.rev),
                                                               on: () => ctl.value(c, k, ctl.revision),
                                                               flip: v => ctl.setValue(c, k, v) }))
                        }))
                        delegate: Item {
                            id: permRow
                            required property var modelData
                            required property int index
                            readonly property string key: modelData.key
                            objectName: "perm_" + key
                            width: parent ? parent.width : 0
                            height: Math.max(52, texts.implicitHeight + 16)
                            Enter { index: permRow.index; target: permRow }

                            IconGlyph {
                                id: keyIcon
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                icon: permRow.modelData.icon()
                                size: 20
                                mirror: false
                                color: AppColors.brand
                            }
                            Column {
                                id: texts
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.left: parent.left
                                anchors.leftMargin: 32
                                width: parent.width - 32 - 2 * 86 - 8
                                spacing: 2
                                KitText {
                                    width: parent.width
                                    text: permRow.modelData.title()
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                }
                                KitText {
                                    width: parent.width
                                    text: permRow.modelData.sub()
                                    color: AppColors.muted
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.right: parent.right
                                Repeater {
                                    model: permRow.modelData.switches
                                    delegate: RoleSwitch {
                                        id: roleSwitch
                                        required property var modelData
                                        objectName: modelData.name
                                        tone: modelData.tone()
                                        on: modelData.on()
                                        onFlipped: value => roleSwitch.modelData.flip(value)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            AppCard {
                id: scopeCard
                objectName: "permissionsScope"
                visible: ctl.hasScope
                width: parent.width
                height: scopeColumn.height + 2 * inset
                radius: 22
                inset: 16

                Column {
                    id: scopeColumn
                    width: parent.width
                    spacing: 10

                    Row {
                        width: parent.width
                        spacing: 10
                        IconGlyph {
                            icon: "\ue5d4"
                            size: 22
                            mirror: false
                            color: AppColors.brand
                        }
                        KitText {
                            width: parent.width - 32
                            text: page.tr("perm.scope_title")
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                    }
                    KitText {
                        width: parent.width
                        text: page.tr("perm.scope_hint")
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }

                    Repeater {
                        // Each scope carries its words, its icon and the controller's answers about it.
                        model: ["own", "view", "all"].map(o => ({
                            key: o, chosen: () => ctl.scope === o, icon: () => ctl.iconOfScope(o),
                            title: () => page.tr("perm.scope_" + o), sub: () => page.tr("perm.scope_" + o + "_sub"),
                            choose: () => ctl.chooseScope(o)
                        }))
                        delegate: Rectangle {
                            id: option
                            required property var modelData
                            objectName: "scope_" + modelData.key
                            readonly property bool chosen: modelData.chosen()
                            width: parent ? parent.width : 0
                            height: optionRow.implicitHeight + 24
                            radius: 16
                            color: chosen ? AppColors.alpha(AppColors.brand, 0.06) : AppColors.surface
                            border.width: chosen ? 1.6 : 1
                            border.color: chosen ? AppColors.brand : AppColors.line
                            Behavior on color { ColorAnimation { duration: 280 } }
                            Behavior on border.color { ColorAnimation { duration: 280 } }

                            Row {
                                id: optionRow
                                anchors.left: parent.left
                                anchors.leftMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 28
                                spacing: 12
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: option.modelData.icon()
                                    size: 20
                                    mirror: false
                                    color: AppColors.brand
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 20 - 22 - 2 * parent.spacing
                                    spacing: 2
                                    KitText {
                                        width: parent.width
                                        text: option.modelData.title()
                                        font.pixelSize: 14
                                        font.weight: Font.Bold
                                        wrapMode: Text.Wrap
                                    }
                                    KitText {
                                        width: parent.width
                                        text: option.modelData.sub()
                                        color: AppColors.muted
                                        font.pixelSize: 12
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 22
                                    height: 22
                                    radius: 11
                                    color: option.chosen ? AppColors.brand : "transparent"
                                    border.width: option.chosen ? 0 : 1.5
                                    border.color: AppColors.line
                                    IconGlyph {
                                        anchors.centerIn: parent
                                        visible: option.chosen
                                        icon: KitGlyphs.check
                                        size: 14
                                        bold: true
                                        mirror: false
                                        color: "#FFFFFF"
                                    }
                                }
                            }
                            Pressable {
                                target: option
                                focusRadius: 16
                                pressScale: 0.99
                                tap: option.modelData.choose
                            }
                        }
                    }

                    Row {
                        width: parent.width
                        spacing: 8
                        IconGlyph {
                            icon: KitGlyphs.info
                            size: 14
                            mirror: false
                            color: AppColors.muted
                        }
                        KitText {
                            width: parent.width - 22
                            text: page.tr("perm.scope_note")
                            color: AppColors.muted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
