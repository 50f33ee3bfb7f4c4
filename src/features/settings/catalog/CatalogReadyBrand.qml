import QtQuick
import Morvelta

// One brand of the ready-made tree: its header (letter avatar, name and counts, the picked
// count, "All" or the brand-only check, the chevron) and, while open, its model chips.
Rectangle {
    id: box
    property readyRow row
    property CatalogReadyController controller
    readonly property int rev: AppTranslations.revision
    readonly property bool hasModels: row.hasModels

    objectName: "catalogReadyBrand"
    width: parent ? parent.width : 400
    height: header.height + (chips.visible ? chips.height + 14 : 0)
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: row.picked > 0 ? AppColors.brand : AppColors.line
    clip: true
    Behavior on height { NumberAnimation { duration: Motion.on ? 160 : 0; easing.type: Easing.OutCubic } }

    Item {
        id: header
        width: parent.width
        height: 60

        Pressable {
            objectName: "catalogReadyBrandTap"
            pressScale: 1
            tap: box.hasModels ? function () { box.controller.toggleExpanded(box.row.id) } : null
        }

        Row {
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            spacing: 10

            Rectangle {
                width: 36
                height: 36
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: box.row.allHad ? AppColors.alpha(AppColors.success, 0.16) : AppColors.alpha(AppColors.brand, 0.08)
                KitText {
                    anchors.centerIn: parent
                    text: box.row.letter || "?"
                    color: box.row.allHad ? AppColors.success : AppColors.brand
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
            }
            Column {
                width: parent.width - 36 - 10 - tail.width - 10
                anchors.verticalCenter: parent.verticalCenter
                KitText {
                    width: parent.width
                    text: box.row.name
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    width: parent.width
                    text: Bidi.join([box.hasModels ? AppTranslations.tn("catalog_ready.models_n", box.row.models, box.rev)
                                                   : AppTranslations.t("catalog_ready.brand_only", box.rev),
                                    box.row.had > 0 ? AppTranslations.tn("catalog_ready.have_n", box.row.had, box.rev) : ""])
                    font.pixelSize: 12
                    color: AppColors.muted
                    elide: Text.ElideRight
                }
            }
            Row {
                id: tail
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "catalogReadyPickedPill"
                    visible: box.row.picked > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: pickedText.implicitWidth + 14
                    height: 22
                    radius: 11
                    color: AppColors.brand
                    KitText {
                        id: pickedText
                        anchors.centerIn: parent
                        text: "+" + box.row.picked
                        color: "#FFFFFF"
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                }
                CatalogCheck {
                    objectName: "catalogReadyAll"
                    visible: box.hasModels && box.row.hasAvailable
                    anchors.verticalCenter: parent.verticalCenter
                    checkState: box.row.all
                    label: AppTranslations.t("catalog_ready.all", box.rev)
                    tap: function () { box.controller.toggleAll(box.row.id) }
                }
                IconGlyph {
                    visible: box.hasModels
                    anchors.verticalCenter: parent.verticalCenter
                    icon: KitGlyphs.caret
                    size: 16
                    bold: true
                    mirror: false
                    color: AppColors.muted
                    rotation: box.row.expanded ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 160 } }
                }
                CatalogHaveTag {
                    visible: !box.hasModels && box.row.have
                    anchors.verticalCenter: parent.verticalCenter
                }
                CatalogCheck {
                    objectName: "catalogReadyBrandPick"
                    visible: !box.hasModels && !box.row.have
                    anchors.verticalCenter: parent.verticalCenter
                    checkState: box.row.brandPicked ? 2 : 0
                    tap: function () { box.controller.toggleBrandPick(box.row.id) }
                }
            }
        }
    }

    Flow {
        id: chips
        objectName: "catalogReadyChips"
        visible: box.hasModels && box.row.expanded
        anchors.left: parent.left
        anchors.leftMargin: 12
        y: header.height
        width: parent.width - 24
        spacing: 8
        Repeater {
            model: chips.visible ? box.row.chips : []
            delegate: Rectangle {
                id: chip
                required property readyChip modelData
                readonly property bool on: modelData.have || modelData.picked
                objectName: "catalogReadyChip"
                width: chipRow.implicitWidth + 20
                height: 32
                radius: 16
                color: modelData.have ? AppColors.alpha(AppColors.success, 0.12)
                       : on ? AppColors.alpha(AppColors.brand, 0.12) : AppColors.surface
                border.width: 1
                border.color: modelData.have ? AppColors.alpha(AppColors.success, 0.4) : on ? AppColors.brand : AppColors.line
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    IconGlyph {
                        visible: chip.on
                        anchors.verticalCenter: parent.verticalCenter
                        icon: CatalogGlyphs.check
                        size: 13
                        bold: true
                        mirror: false
                        color: chip.modelData.have ? AppColors.success : AppColors.brand
                    }
                    KitText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.name
                        font.pixelSize: 13
                        color: chip.modelData.have ? AppColors.success : AppColors.ink
                    }
                }
                Pressable {
                    pressScale: 0.95
                    tap: chip.modelData.have ? null : function () { box.controller.toggleModel(chip.modelData.id) }
                }
            }
        }
    }
}
