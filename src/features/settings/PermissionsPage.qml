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
                            model: page.columns
                            delegate: Column {
                                required property string modelData
                                width: 86
                                spacing: 4
                                IconGlyph {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    icon: RoleLook.icon(parent.modelData)
                                    size: 20
                                    mirror: false
                                    color: RoleLook.color(parent.modelData, page.rev)
                                }
                                KitText {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: RoleLook.label(parent.modelData, page.rev)
                                    color: RoleLook.color(parent.modelData, page.rev)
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
                        model: ctl.keys
                        delegate: Item {
                            id: permRow
                            objectName: "perm_" + modelData
                            required property string modelData
                            required property int index
                            width: parent ? parent.width : 0
                            height: Math.max(52, texts.implicitHeight + 16)
                            Enter { index: permRow.index; target: permRow }

                            IconGlyph {
                                id: keyIcon
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                icon: ctl.icon(permRow.modelData)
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
                                    text: page.tr("perm." + permRow.modelData)
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                }
                                KitText {
                                    width: parent.width
                                    text: page.tr("perm." + permRow.modelData + "_sub")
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
                                    model: page.columns
                                    delegate: RoleSwitch {
                                        required property string modelData
                                        objectName: "perm_" + permRow.modelData + "_" + modelData
                                        tone: RoleLook.color(modelData, page.rev)
                                        on: ctl.value(modelData, permRow.modelData, ctl.revision)
                                        onFlipped: value => ctl.setValue(modelData, permRow.modelData, value)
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
                        model: ["own", "view", "all"]
                        delegate: Rectangle {
                            id: option
                            objectName: "scope_" + modelData
                            required property string modelData
                            readonly property bool chosen: ctl.scope === modelData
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
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 28
                                spacing: 12
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: ctl.iconOfScope(option.modelData)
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
                                        text: page.tr("perm.scope_" + option.modelData)
                                        font.pixelSize: 14
                                        font.weight: Font.Bold
                                        wrapMode: Text.Wrap
                                    }
                                    KitText {
                                        width: parent.width
                                        text: page.tr("perm.scope_" + option.modelData + "_sub")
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
                                tap: function () { ctl.chooseScope(option.modelData) }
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
