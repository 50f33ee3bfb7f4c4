import QtQuick
import Morvelta

// Importing a shared brand with all its models into one device kind: the brand search and
// the list of shared brands, each with its Import button. Closes with true once a brand is in.
Item {
    id: sheet
    objectName: "catalogImportSheet"
    property catalogEntry device
    readonly property alias controller: st
    readonly property int rev: AppTranslations.revision

    implicitHeight: (sheet.Window.window ? sheet.Window.window.height : 800) * 0.78 - 22

    CatalogImportController {
        id: st
        device: sheet.device
        onImported: AppNav.close(sheet, true)
        Component.onCompleted: start()
        Component.onDestruction: stop()
    }

    Column {
        id: head
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: parent.width - 40
        spacing: 12
        KitText {
            objectName: "catalogImportTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.tp("cat.import_to", ["d", sheet.device.name], sheet.rev)
            font.pixelSize: 18
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        AppTextField {
            objectName: "catalogImportSearch"
            width: parent.width
            hint: AppTranslations.t("cat.search_brand", sheet.rev)
            icon: KitGlyphs.search
            autofocus: true
            onEdited: t => st.edit(t)
        }
    }

    BusySpinner {
        anchors.centerIn: list
        visible: !st.answered
        width: 28
        height: 28
    }
    KitText {
        objectName: "catalogImportNone"
        anchors.centerIn: list
        visible: st.answered && st.brands.length === 0
        text: AppTranslations.t("common.no_results", sheet.rev)
        color: AppColors.muted
    }

    ListView {
        id: list
        objectName: "catalogImportList"
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; topMargin: 10 }
        clip: true
        // Each brand carries the sheet's words and the import's answers about it.
        model: st.brands.map(b => ({
            brand: b,
            countText: () => AppTranslations.tn("cat.n_models", b.models, sheet.rev),
            buttonText: () => AppTranslations.t("cat.import_btn", sheet.rev),
            importing: () => st.busy && st.importing === b.id,
            busy: () => st.busy, bring: () => st.importBrand(b)
        }))
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item {
            id: brandRow
            required property var modelData
            readonly property sharedBrand brand: modelData.brand
            objectName: "catalogImportRow"
            width: ListView.view ? ListView.view.width : 0
            height: 64
            Row {
                anchors { fill: parent; leftMargin: 20; rightMargin: 20 }
                spacing: 12
                Rectangle {
                    width: 40
                    height: 40
                    radius: 10
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppColors.alpha(AppColors.brand, 0.08)
                    DeviceIcon {
                        id: logo
                        anchors.fill: parent
                        anchors.margins: 3
                        source: brandRow.brand.imageUrl
                        visible: loaded
                    }
                    IconGlyph {
                        anchors.centerIn: parent
                        visible: !logo.loaded
                        icon: CatalogGlyphs.brand
                        size: 20
                        mirror: false
                        color: AppColors.brand
                    }
                }
                Column {
                    width: parent.width - 40 - 12 - action.width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        width: parent.width
                        text: brandRow.brand.name
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    KitText {
                        width: parent.width
                        text: brandRow.modelData.countText()
                        font.pixelSize: 12
                        color: AppColors.muted
                    }
                }
                Item {
                    id: action
                    width: Math.max(importButton.implicitWidth, 40)
                    height: parent.height
                    BusySpinner {
                        objectName: "catalogImportSpinner"
                        anchors.centerIn: parent
                        visible: brandRow.modelData.importing()
                    }
                    AppButton {
                        id: importButton
                        objectName: "catalogImportButton"
                        anchors.centerIn: parent
                        visible: !brandRow.modelData.importing()
                        kind: "outline"
                        compact: true
                        label: brandRow.modelData.buttonText()
                        action: brandRow.modelData.busy() ? null : brandRow.modelData.bring
                    }
                }
            }
        }
    }
}
