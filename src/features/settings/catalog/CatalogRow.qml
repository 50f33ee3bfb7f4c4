import QtQuick
import Morvelta

// One row of the catalogue tree: a device kind, a brand, a model, or the add actions under
// an open device or brand. A device's rows together make one bordered card: the device row
// draws its top, the last row its bottom.
Item {
    id: row
    required property int index
    required property string kind
    required property string type
    required property int depth
    required property string name
    required property int childCount
    required property string iconUrl
    required property bool hidden
    required property bool expanded
    required property double itemId
    required property double deviceId
    required property double brandId
    required property bool lastInCard
    required property int enterIndex
    property CatalogController controller
    readonly property int rev: AppTranslations.revision
    readonly property bool entry: kind === "device" || kind === "brand" || kind === "model"
    readonly property real rowHeight: kind === "device" ? 64 : kind === "brand" ? 54 : 44
    readonly property real indent: depth === 0 ? 12 : depth === 1 ? 28 : 42

    objectName: "catalogRow_" + kind
    width: ListView.view ? ListView.view.width : 400
    height: rowHeight + (lastInCard ? 10 : 0)

    // A device row comes in (its entrance made only for devices); the entrance animates its
    // parent, this row.
    Repeater {
        model: row.kind === "device" ? [row.enterIndex] : []
        Enter {
            required property int modelData
            index: modelData
        }
    }

    // This row's slice of the device card.
    Item {
        width: parent.width
        height: row.rowHeight
        clip: true
        Rectangle {
            width: parent.width
            y: row.kind === "device" ? 0 : -20
            height: parent.height + (row.kind === "device" ? 0 : 20) + (row.lastInCard ? 0 : 20)
            radius: 16
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.line
        }
        Rectangle {
            visible: row.kind === "brand"
            anchors.left: parent.left
            anchors.leftMargin: 12
            width: parent.width - 24
            height: 1
            color: AppColors.line
            opacity: 0.6
        }
    }

    // An entry: chevron, picture, name with its hidden pill, subtitle, menu.
    Item {
        id: line
        visible: row.entry
        width: parent.width
        height: row.rowHeight

        Pressable {
            objectName: "catalogRowTap"
            pressScale: 1
            tap: row.kind === "device" ? function () { row.controller.toggleDevice(row.deviceId) }
                 : row.kind === "brand" ? function () { row.controller.toggleBrand(row.itemId) } : null
        }

        Row {
            anchors { fill: parent; leftMargin: row.indent; rightMargin: 8 }
            spacing: 10

            Item {
                width: 18
                height: parent.height
                IconGlyph {
                    objectName: "catalogChevron"
                    anchors.centerIn: parent
                    visible: row.kind !== "model"
                    icon: CatalogGlyphs.chevron
                    size: 16
                    bold: true
                    color: AppColors.muted
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                }
            }
            Item {
                width: row.kind === "device" ? 36 : row.kind === "brand" ? 28 : 20
                height: parent.height
                Rectangle {
                    anchors.centerIn: parent
                    visible: row.kind === "device"
                    width: 36
                    height: 36
                    radius: 10
                    color: AppColors.alpha(AppColors.brand, 0.08)
                    DeviceIcon {
                        id: picture
                        anchors.fill: parent
                        anchors.margins: 4
                        source: row.iconUrl
                        visible: loaded
                    }
                    IconGlyph {
                        anchors.centerIn: parent
                        visible: !picture.loaded
                        icon: CatalogGlyphs.device
                        size: 20
                        mirror: false
                        color: AppColors.brand
                    }
                }
                IconGlyph {
                    anchors.centerIn: parent
                    visible: row.kind !== "device"
                    icon: row.kind === "brand" ? CatalogGlyphs.brand : CatalogGlyphs.model
                    size: row.kind === "brand" ? 18 : 14
                    mirror: false
                    color: row.kind === "brand" ? AppColors.brand : AppColors.hint
                }
            }
            Column {
                width: parent.width - 18 - 10 - (row.kind === "device" ? 36 : row.kind === "brand" ? 28 : 20) - 10 - 34 - 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 6
                    KitText {
                        objectName: "catalogRowName"
                        width: Math.min(implicitWidth, parent.width - (hiddenPill.visible ? hiddenPill.width + 6 : 0))
                        text: row.name
                        font.pixelSize: row.kind === "model" ? 13 : 14
                        font.weight: Font.Bold
                        color: row.hidden ? AppColors.hint : AppColors.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Rectangle {
                        id: hiddenPill
                        objectName: "catalogHiddenPill"
                        visible: row.hidden
                        anchors.verticalCenter: parent.verticalCenter
                        width: hiddenText.implicitWidth + 12
                        height: 18
                        radius: 9
                        color: AppColors.surfaceAlt
                        KitText {
                            id: hiddenText
                            anchors.centerIn: parent
                            text: AppTranslations.t("cat.hidden", row.rev)
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            color: AppColors.muted
                        }
                    }
                }
                KitText {
                    width: parent.width
                    visible: row.childCount >= 0
                    text: AppTranslations.tn(row.kind === "device" ? "cat.n_brands" : "cat.n_models", row.childCount, row.rev)
                    font.pixelSize: 12
                    color: AppColors.muted
                }
            }
            CatalogRowMenu {
                anchors.verticalCenter: parent.verticalCenter
                controller: row.controller
                type: row.type
                itemId: row.itemId
                deviceId: row.deviceId
                brandId: row.brandId
            }
        }
    }

    // The add actions under an open device or brand.
    Row {
        visible: !row.entry
        height: row.rowHeight
        anchors.left: parent.left
        anchors.leftMargin: row.indent + 28
        spacing: 6
        CatalogTextButton {
            objectName: row.kind === "deviceActions" ? "catalogAddBrand" : "catalogAddModel"
            anchors.verticalCenter: parent.verticalCenter
            icon: KitGlyphs.plus
            label: AppTranslations.t(row.kind === "deviceActions" ? "cat.add_brand" : "cat.add_model", row.rev)
            tap: function () {
                if (row.kind === "deviceActions")
                    row.controller.addBrand(row.deviceId)
                else
                    row.controller.addModel(row.deviceId, row.brandId)
            }
        }
        CatalogTextButton {
            objectName: "catalogImport"
            visible: row.kind === "deviceActions"
            anchors.verticalCenter: parent.verticalCenter
            icon: CatalogGlyphs.importing
            label: AppTranslations.t("cat.import", row.rev)
            tap: function () { row.controller.importInto(row.deviceId) }
        }
    }
}
