import QtQuick
import QtQuick.Shapes
import Morvelta

// One stock card: a ring around the quantity, name, details and low-stock line; for users who
// edit stock, minus and plus buttons and a menu. A tap opens the movement log.
AppCard {
    id: tile
    objectName: "partTile"
    // The item as its list row holds it.
    property var record: ({})
    property var labelSettings: ({})
    // Run after a change made from the card (the list's reload).
    property var changedAction: null
    readonly property alias state_: st
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property color tone: st.tone === "red" ? AppColors.danger : st.tone === "amber" ? AppColors.warning : AppColors.success
    property real shownFill: 0

    width: parent ? parent.width : 400
    inset: 14
    tap: function () { st.openLog() }

    PartTileState {
        id: st
        record: tile.record || ({})
        labelSettings: tile.labelSettings || ({})
        onChanged: if (typeof tile.changedAction === "function") tile.changedAction()
    }
    Component.onCompleted: shownFill = st.fill
    Behavior on shownFill { NumberAnimation { duration: 600; easing.type: Easing.OutCubic } }
    Connections {
        target: st
        function onPartChanged() { tile.shownFill = st.fill }
    }

    Row {
        width: parent.width
        spacing: 12

        Item {
            width: 52
            height: 52
            anchors.verticalCenter: parent.verticalCenter
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: AppColors.alpha(tile.tone, 0.15)
                    strokeWidth: 5
                    fillColor: "transparent"
                    PathAngleArc { centerX: 26; centerY: 26; radiusX: 23; radiusY: 23; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: tile.tone
                    strokeWidth: 5
                    capStyle: ShapePath.RoundCap
                    fillColor: "transparent"
                    PathAngleArc { centerX: 26; centerY: 26; radiusX: 23; radiusY: 23; startAngle: -90; sweepAngle: 360 * tile.shownFill }
                }
            }
            KitText {
                objectName: "partQuantity"
                anchors.centerIn: parent
                text: String(st.quantity)
                color: tile.tone
                font.pixelSize: Math.abs(st.quantity) >= 1000 ? 12 : 16
                font.weight: Font.ExtraBold
            }
        }

        Column {
            width: parent.width - 52 - 12 - (buttons.visible ? buttons.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Row {
                width: parent.width
                spacing: 6
                KitText {
                    objectName: "partTileName"
                    width: Math.min(implicitWidth, parent.width - (storeIcon.visible ? 24 : 0))
                    text: st.part.name
                    font.weight: Font.Bold
                    maximumLineCount: 2
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                }
                IconGlyph {
                    id: storeIcon
                    visible: st.part.showPublic
                    icon: TradingLook.store
                    size: 16
                    color: AppColors.brand
                    HoverHandler { id: storeHover }
                    KitToolTip { shown: storeHover.hovered; text: AppTranslations.t("prod.tab_public", tile.rev) }
                }
            }
            KitText {
                width: parent.width
                visible: text.length > 0
                text: st.subLine
                font.pixelSize: 12
                color: AppColors.muted
                elide: Text.ElideRight
            }
            KitText {
                objectName: "partLowLine"
                width: parent.width
                visible: text.length > 0
                text: st.lowLine
                font.pixelSize: 12
                font.weight: Font.Bold
                color: tile.tone
                elide: Text.ElideRight
            }
        }

        Row {
            id: buttons
            visible: st.canEdit
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            QtyBtn {
                objectName: "partMinus"
                icon: "\ue32a"
                tooltip: AppTranslations.t("parts.use", AppTranslations.revision)
                tint: AppColors.danger
                action: st.canUse ? function () { st.stock("use") } : null
            }
            QtyBtn {
                objectName: "partPlus"
                icon: KitGlyphs.plus
                tooltip: AppTranslations.t("parts.restock", AppTranslations.revision)
                tint: AppColors.success
                action: function () { st.stock("restock") }
            }
            QtyBtn {
                id: menuButton
                objectName: "partMenu"
                icon: "\ue1fe"
                tooltip: AppTranslations.t("common.more", AppTranslations.revision)
                tint: AppColors.muted
                action: function () { menu.open() }

                AnchoredMenu {
                    id: menu
                    objectName: "partMenuPopup"
                    width: 230
                    contentItem: Column {
                        Repeater {
                            model: st.menu
                            delegate: MenuRow {
                                onPicked: value => { menu.close(); st.act(value) }
                            }
                        }
                    }
                }
            }
        }
    }

    // One entry of the card's menu.
    component MenuRow: Rectangle {
        id: row
        required property partMenuEntry modelData
        signal picked(string value)
        objectName: "partMenu_" + row.modelData.value
        width: parent ? parent.width : 220
        height: 42
        radius: 10
        color: entryHover.hovered || entryPress.activeFocus ? AppColors.surfaceAlt : "transparent"
        HoverHandler { id: entryHover }
        Pressable {
            id: entryPress
            tap: function () { row.picked(row.modelData.value) }
        }
        KitText {
            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: row.modelData.label
            color: row.modelData.danger ? AppColors.danger : AppColors.ink
            elide: Text.ElideRight
        }
    }

    // A small tinted icon button; without `action` it is disabled.
    component QtyBtn: Rectangle {
        id: btn
        property string icon
        property color tint: AppColors.brand
        property var action: null
        property string tooltip
        readonly property bool enabled_: typeof action === "function"
        width: 34
        height: 34
        radius: 10
        color: AppColors.alpha(tint, enabled_ ? 0.12 : 0.05)
        opacity: enabled_ ? 1 : 0.45
        IconGlyph {
            anchors.centerIn: parent
            icon: btn.icon
            size: 18
            color: btn.tint
            mirror: false
        }
        HoverHandler { id: btnHover }
        KitToolTip { shown: btnHover.hovered; text: btn.tooltip }
        Pressable { tap: btn.action; haptic: true }
    }
}
