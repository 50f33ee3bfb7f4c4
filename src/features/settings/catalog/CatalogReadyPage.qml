import QtQuick
import Morvelta

// The ready-made catalogue (pushed from the catalogue's banner): step 1 picks and saves the
// shop types, step 2 ticks models and brand-only brands of one type's ready tree and adds
// them all at once.
PageScaffold {
    id: page
    objectName: "catalogReadyPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("catalog_ready.title", rev)
    subtitle: AppTranslations.t("catalog_ready.subtitle", rev)
    scrollable: true
    maxWidth: 900

    CatalogReadyController {
        id: c
        Component.onCompleted: start()
    }

    component TypeIcon: Item {
        id: typeIcon
        property string source
        property real size: 22
        property color tone: AppColors.brand
        width: size
        height: size
        DeviceIcon {
            id: typePicture
            anchors.fill: parent
            source: typeIcon.source
            visible: loaded
        }
        IconGlyph {
            anchors.centerIn: parent
            visible: !typePicture.loaded
            icon: CatalogGlyphs.device
            size: typeIcon.size * 0.8
            mirror: false
            color: typeIcon.tone
        }
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        SkeletonList {
            width: parent.width
            visible: c.showSkeleton
            count: 6
            rowHeight: 64
        }
        ErrorView {
            objectName: "catalogReadyError"
            width: parent.width
            height: 420
            visible: c.showError
            error: c.error
            retry: function () { c.load(c.current) }
        }

        AppCard {
            objectName: "catalogReadyStep1"
            visible: c.types.length > 0
            width: parent.width
            implicitHeight: step1.implicitHeight + 36
            Column {
                id: step1
                width: parent.width
                spacing: 14
                CatalogReadyStep {
                    number: 1
                    title: AppTranslations.t("catalog_ready.step1", page.rev)
                    hint: AppTranslations.t("catalog_ready.step1_hint", page.rev)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // Each type carries the controller's answers about it.
                        model: c.types.map(t => Object.assign({ picked: () => c.pickedTypes.indexOf(String(t.key)) >= 0,
                                                                toggle: () => c.toggleType(String(t.key)) }, t))
                        delegate: Rectangle {
                            id: typeChip
                            required property var modelData
                            readonly property bool picked: modelData.picked()
                            objectName: "catalogReadyType_" + modelData.key
                            width: typeRow.implicitWidth + 24
                            height: 38
                            radius: 19
                            color: picked ? AppColors.alpha(AppColors.brand, 0.08) : AppColors.surface
                            border.width: picked ? 2 : 1
                            border.color: picked ? AppColors.brand : AppColors.line
                            Row {
                                id: typeRow
                                anchors.centerIn: parent
                                spacing: 8
                                TypeIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: String(typeChip.modelData.icon || "")
                                    size: 22
                                }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: String(typeChip.modelData.label || "")
                                    font.weight: typeChip.picked ? Font.Bold : Font.Medium
                                }
                            }
                            Pressable { pressScale: 0.96; tap: typeChip.modelData.toggle }
                        }
                    }
                }
                AppButton {
                    objectName: "catalogReadySaveTypes"
                    compact: true
                    icon: CatalogGlyphs.save
                    label: AppTranslations.t("catalog_ready.save_types", page.rev)
                    busy: c.savingTypes
                    action: c.canSaveTypes ? function () { c.saveTypes() } : null
                }
            }
        }

        AppCard {
            objectName: "catalogReadyStep2"
            visible: c.types.length > 0
            width: parent.width
            implicitHeight: step2.implicitHeight + 36
            Column {
                id: step2
                width: parent.width
                spacing: 14
                CatalogReadyStep {
                    number: 2
                    title: AppTranslations.t("catalog_ready.step2", page.rev)
                    hint: AppTranslations.t("catalog_ready.step2_hint", page.rev)
                }
                ListView {
                    id: chipRow
                    objectName: "catalogReadyTypeRow"
                    width: parent.width
                    height: 42
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: c.chipTypes
                    boundsBehavior: Flickable.StopAtBounds
                    WheelHandler {
                        onWheel: event => {
                            chipRow.flick(-event.angleDelta.y * 8, 0)
                        }
                    }
                    delegate: Rectangle {
                        id: choice
                        required property var modelData
                        readonly property bool selected: String(modelData.key) === c.current
                        objectName: "catalogReadyChoice_" + modelData.key
                        width: choiceRow.implicitWidth + 24
                        height: 38
                        y: 2
                        radius: 19
                        color: selected ? AppColors.brand : AppColors.surfaceAlt
                        Row {
                            id: choiceRow
                            anchors.centerIn: parent
                            spacing: 8
                            TypeIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                source: String(choice.modelData.icon || "")
                                size: 20
                                tone: choice.selected ? "#FFFFFF" : AppColors.brand
                            }
                            KitText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(choice.modelData.label || "")
                                color: choice.selected ? "#FFFFFF" : AppColors.ink
                                font.weight: Font.DemiBold
                            }
                        }
                        Pressable { pressScale: 0.96; tap: function () { c.load(String(choice.modelData.key)) } }
                    }
                }
                AppTextField {
                    objectName: "catalogReadySearch"
                    width: parent.width
                    hint: AppTranslations.t("catalog_ready.search", page.rev)
                    icon: KitGlyphs.search
                    text: c.search
                    onEdited: t => c.search = t
                }
                SkeletonList {
                    width: parent.width
                    visible: c.loading && !c.showSkeleton
                    count: 4
                    rowHeight: 56
                }
                EmptyView {
                    objectName: "catalogReadyEmpty"
                    width: parent.width
                    height: 240
                    visible: !c.loading && c.treeEmpty
                    icon: CatalogGlyphs.device
                    title: AppTranslations.t("catalog_ready.empty_type", page.rev)
                }
                CatalogReadyTree {
                    objectName: "catalogReadyTree"
                    width: parent.width
                    visible: !c.loading
                    controller: c
                    spacing: 8
                    Repeater {
                        model: c.rows
                        delegate: Item {
                            id: treeRow
                            required property readyRow row
                            readonly property bool isDevice: row.kind === "device"
                            readonly property CatalogReadyController controller: parent ? (parent as CatalogReadyTree).controller : null
                            width: parent ? parent.width : 0
                            height: isDevice ? 40 : brandItem.height
                            Row {
                                objectName: "catalogReadyDevice"
                                visible: treeRow.isDevice
                                spacing: 8
                                height: 40
                                IconGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: CatalogGlyphs.device
                                    size: 18
                                    mirror: false
                                    color: AppColors.brand
                                }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: treeRow.row.name
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                }
                                CatalogHaveTag {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: treeRow.row.have
                                }
                            }
                            CatalogReadyBrand {
                                id: brandItem
                                visible: !treeRow.isDevice
                                row: treeRow.row
                                controller: treeRow.controller
                            }
                        }
                    }
                }
            }
        }
    }

    bottomBar: Rectangle {
        objectName: "catalogReadyBar"
        visible: c.pickedCount > 0
        width: page.width
        height: visible ? 68 : 0
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
        Row {
            anchors { fill: parent; leftMargin: 20; rightMargin: 20 }
            spacing: 12
            KitText {
                objectName: "catalogReadyPicked"
                width: parent.width - importButton.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: AppTranslations.tn("catalog_ready.picked", c.pickedCount, page.rev)
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            AppButton {
                id: importButton
                objectName: "catalogReadyImport"
                anchors.verticalCenter: parent.verticalCenter
                icon: KitGlyphs.plus
                label: AppTranslations.t("catalog_ready.import_btn", page.rev)
                busy: c.importing
                action: function () { c.importPicked() }
            }
        }
    }
}
