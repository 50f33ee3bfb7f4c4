import QtQuick
import Morvelta

// The device step: the device grid (with the add tile for those who may add to the
// catalogue), then the brand chips once a device is chosen and the model chips once a brand
// is. Everything lives in the form's controller `c`.
Column {
    id: step
    objectName: "deviceStep"
    property var c
    readonly property int rev: AppTranslations.revision
    readonly property var devices: c.lookups ? c.lookups.devices : []
    readonly property int columns: RepairFormView.deviceColumns(width)
    readonly property real tileWidth: (width - (columns - 1) * 10) / columns
    spacing: 0

    KitText {
        width: parent.width
        text: AppTranslations.t("repair_form.device_title", step.rev)
        font.pixelSize: 22
        font.weight: Font.Bold
    }
    Item { width: 1; height: 14 }
    RepairFormLabel { text: AppTranslations.t("repair_form.device", step.rev); icon: RepairGlyphs.device }
    Item { width: 1; height: 10 }
    Flow {
        id: grid
        objectName: "deviceGrid"
        width: parent.width
        spacing: 10
        Repeater {
            // Each tile sizes itself on, and is chosen through, the step handed to it.
            model: step.devices
            onItemAdded: (index, item) => item.host = step
            delegate: RepairFormDeviceTile {
                id: tile
                required property repairDevice modelData
                required property int index
                property RepairFormDeviceStep host: null
                objectName: "deviceTile_" + modelData.id
                width: host ? host.tileWidth : 0
                height: width * 0.95
                row: modelData
                selected: host !== null && host.c.device !== null && host.c.device.id === modelData.id
                action: function () { if (tile.host) tile.host.c.chooseDevice(tile.modelData) }
                opacity: 0
                scale: 0.9
                SequentialAnimation {
                    running: true
                    PauseAnimation { duration: 25 * tile.index }
                    ParallelAnimation {
                        NumberAnimation { target: tile; property: "opacity"; to: 1; duration: 180 }
                        NumberAnimation { target: tile; property: "scale"; to: 1; duration: 180 }
                    }
                }
            }
        }
        RepairFormDeviceTile {
            objectName: "deviceAddTile"
            visible: step.c.canCatalog
            width: step.tileWidth
            height: step.tileWidth * 0.95
            adding: true
            label: AppTranslations.t("repair_form.qa_device_short", step.rev)
            action: function () { step.c.addDevice() }
        }
    }
    RepairFormErr { message: String(step.c.errors.device || "") }

    // Brands.
    Column {
        width: parent.width
        visible: step.c.device !== null
        spacing: 10
        Item { width: 1; height: 10 }
        RepairFormLabel { text: AppTranslations.t("repair_form.brand", step.rev); icon: KitGlyphs.tray }
        ThinProgress { width: parent.width; visible: step.c.brandsLoading }
        RepairFormChipChoice {
            objectName: "brandChoice"
            visible: !step.c.brandsLoading && (step.c.brands.length > 0 || step.c.canCatalog)
            rows: step.c.brands
            idKey: "b_id"
            selectedId: step.c.brand ? step.c.brand.id : null
            pick: function (row) { step.c.chooseBrand(row) }
            title: AppTranslations.t("repair_form.brand", step.rev)
            addLabel: step.c.canCatalog ? AppTranslations.t("repair_form.qa_brand", step.rev) : ""
            add: function (name) { step.c.addBrand(name) }
        }
        KitText {
            width: parent.width
            visible: !step.c.brandsLoading && step.c.brands.length === 0 && !step.c.canCatalog
            text: AppTranslations.t("repair_form.no_brands", step.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        RepairFormErr { message: String(step.c.errors.brand || "") }
    }

    // Models (optional).
    Column {
        width: parent.width
        visible: step.c.brand !== null
        spacing: 10
        Item { width: 1; height: 10 }
        RepairFormLabel {
            text: AppTranslations.t("repair_form.model", step.rev)
            icon: RepairGlyphs.device
            KitText {
                text: AppTranslations.t("common.optional", step.rev)
                color: AppColors.muted
                font.pixelSize: 11
            }
        }
        ThinProgress { width: parent.width; visible: step.c.modelsLoading }
        RepairFormChipChoice {
            objectName: "modelChoice"
            visible: !step.c.modelsLoading && (step.c.models.length > 0 || step.c.canCatalog)
            rows: step.c.models
            idKey: "m_id"
            selectedId: step.c.model ? step.c.model.id : null
            pick: function (row) { step.c.chooseModel(row) }
            title: AppTranslations.t("repair_form.model", step.rev)
            addLabel: step.c.canCatalog ? AppTranslations.t("repair_form.qa_model", step.rev) : ""
            add: function (name) { step.c.addModel(name) }
        }
        KitText {
            width: parent.width
            visible: !step.c.modelsLoading && step.c.models.length === 0 && !step.c.canCatalog
            text: AppTranslations.t("repair_form.no_models", step.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
