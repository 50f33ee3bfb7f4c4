import QtQuick
import Morvelta

// Adds a stock item (with `barcode` in its barcode field) or edits `initial`; closes with the
// saved record. "Save and print label" opens the label sheet shortly after it closed.
Item {
    id: sheet
    objectName: "partFormSheet"
    property part initial
    property string barcode: ""
    property var labelSettings: ({})
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision
    function tr(key) { return AppTranslations.t(key, sheet.rev) }

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, Save (without the label), as its button does.
    function accept() { st.save(false) }

    PartFormState {
        id: st
        barcode: sheet.barcode
        initial: sheet.initial
        labelSettings: sheet.labelSettings || ({})
        onSaved: record => AppNav.close(sheet, record)
        Component.onCompleted: start()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 12

            KitText {
                objectName: "partFormTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: sheet.tr(st.edit ? "parts.edit" : "parts.add")
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            Row {
                width: parent.width
                spacing: 8
                AppTextField {
                    objectName: "partBarcode"
                    width: parent.width - scanButton.width - 8
                    label: sheet.tr("parts.barcode")
                    hint: sheet.tr("parts.barcode_hint")
                    ltr: true
                    optional: true
                    text: st.code
                    errorText: st.barcodeError
                    inputAction: "next"
                    onEdited: t => st.code = t
                }
                CircleBtn {
                    id: scanButton
                    objectName: "partScan"
                    y: 26
                    icon: "\ue0e4"
                    tooltip: sheet.tr("parts.scan")
                    action: function () { st.scan() }
                }
            }
            AppTextField {
                objectName: "partName"
                width: parent.width
                label: sheet.tr("parts.name")
                hint: sheet.tr("parts.name_hint")
                text: st.name
                errorText: st.nameError
                autofocus: !st.edit && sheet.barcode.length > 0
                inputAction: "next"
                onEdited: t => st.name = t
            }
            AppTextField {
                objectName: "partPrice"
                width: parent.width
                label: sheet.tr("parts.price")
                keyboardType: "decimal"
                formatters: ["latin", "money"]
                ltr: true
                text: st.price
                onEdited: t => st.price = t
                suffix: KitText { text: st.currency; color: AppColors.muted }
            }
            Rectangle {
                objectName: "partMore"
                width: parent.width
                height: 58
                radius: 14
                color: AppColors.surfaceAlt
                Pressable { tap: function () { st.more = !st.more } }
                Column {
                    anchors { left: parent.left; right: chevron.left; leftMargin: 14; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    KitText { text: sheet.tr("parts.more"); font.weight: Font.Bold }
                    KitText {
                        width: parent.width
                        text: sheet.tr("parts.more_hint")
                        font.pixelSize: 12
                        color: AppColors.muted
                        elide: Text.ElideRight
                    }
                }
                IconGlyph {
                    id: chevron
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    icon: KitGlyphs.caret
                    rotation: st.more ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 180 } }
                }
            }

            Column {
                objectName: "partMoreBlock"
                width: parent.width
                spacing: 12
                visible: st.more

                Row {
                    width: parent.width
                    spacing: 10
                    AppTextField {
                        objectName: "partQty"
                        visible: !st.edit
                        width: (parent.width - 10) / 2
                        label: sheet.tr("parts.qty")
                        keyboardType: "number"
                        formatters: ["latin", "digits"]
                        ltr: true
                        text: st.qty
                        onEdited: t => st.qty = t
                    }
                    AppTextField {
                        objectName: "partCost"
                        width: st.edit ? parent.width : (parent.width - 10) / 2
                        label: sheet.tr("parts.cost")
                        keyboardType: "decimal"
                        formatters: ["latin", "money"]
                        ltr: true
                        text: st.cost
                        onEdited: t => st.cost = t
                        suffix: KitText { text: st.currency; color: AppColors.muted }
                    }
                }
                BuyFields {
                    visible: st.canBook
                    width: parent.width
                    mode: st.buyMode
                    supplierId: st.buySupplier
                    onModeChosen: m => st.buyMode = m
                    onSupplierChosen: id => st.buySupplier = id
                }
                AppTextField {
                    objectName: "partCategory"
                    width: parent.width
                    label: sheet.tr("parts.category")
                    hint: sheet.tr("parts.category_hint")
                    optional: true
                    text: st.cat
                    onEdited: t => st.cat = t
                }
                KitText { text: sheet.tr("parts.kind"); font.pixelSize: 14; font.weight: Font.Bold }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // Each chip carries the form's answers about its kind.
                        model: ["both", "product", "part"].map(k => ({ key: k, label: () => sheet.tr("parts.kind_" + k),
                                                                      chosen: () => st.kind === k, choose: () => { st.kind = k } }))
                        delegate: ProductChip {
                            required property var modelData
                            objectName: "partKind_" + modelData.key
                            label: modelData.label()
                            selected: modelData.chosen()
                            action: modelData.choose
                        }
                    }
                }
                ConditionPicker {
                    value: st.cond
                    onPicked: v => st.cond = v
                }
                KitText {
                    visible: ProductsMeta.specs.length > 0
                    text: sheet.tr("prod.sec_specs")
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                DeviceDetailsPicker {
                    width: parent.width
                    value: st.specs
                }
                StoreCardFields {
                    width: parent.width
                    showPublic: st.showPublic
                    section: st.section
                    beforeDiscount: st.original
                    onPublicToggled: on => st.showPublic = on
                    onSectionPicked: id => st.section = id
                    onBeforeDiscountEdited: t => st.original = t
                }
                AppTextField {
                    objectName: "partSku"
                    width: parent.width
                    label: sheet.tr("parts.sku")
                    ltr: true
                    optional: true
                    text: st.sku
                    onEdited: t => st.sku = t
                }
                AppTextField {
                    objectName: "partThreshold"
                    width: parent.width
                    label: sheet.tr("parts.threshold")
                    keyboardType: "number"
                    formatters: ["latin", "digits"]
                    ltr: true
                    text: st.th
                    onEdited: t => st.th = t
                }
                KitText {
                    width: parent.width
                    text: sheet.tr("parts.threshold_hint")
                    font.pixelSize: 12
                    color: AppColors.muted
                    wrapMode: Text.WordWrap
                }
                Row {
                    spacing: 14
                    Rectangle {
                        width: 64
                        height: 64
                        radius: 14
                        color: AppColors.surfaceAlt
                        clip: true
                        IconGlyph {
                            anchors.centerIn: parent
                            visible: !photo.loaded
                            icon: TradingLook.addPhoto
                            color: AppColors.muted
                        }
                        RemotePicture {
                            id: photo
                            objectName: "partPhoto"
                            anchors.fill: parent
                            radius: 14
                            file: st.photoFile
                            source: st.photoFile.length > 0 ? "" : st.imageUrl
                        }
                    }
                    AppButton {
                        objectName: "partPhotoButton"
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "outline"
                        compact: true
                        icon: TradingLook.addPhoto
                        busy: st.uploading
                        label: sheet.tr("parts.photo")
                        action: function () { st.photo() }
                    }
                }
            }

            Rectangle {
                objectName: "partMetaFailed"
                visible: st.edit && st.meta === "failed"
                width: parent.width
                height: 52
                radius: 12
                color: AppColors.alpha(AppColors.danger, 0.08)
                KitText {
                    anchors { left: parent.left; right: retry.left; leftMargin: 12; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: sheet.tr("err.generic")
                    color: AppColors.danger
                    elide: Text.ElideRight
                }
                AppButton {
                    id: retry
                    objectName: "partMetaRetry"
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    kind: "outline"
                    compact: true
                    label: sheet.tr("common.retry")
                    action: function () { st.retryMeta() }
                }
            }
            AppButton {
                objectName: "partSave"
                expand: true
                icon: KitGlyphs.check
                busy: st.saving
                label: sheet.tr("common.save")
                action: function () { sheet.accept() }
            }
            AppButton {
                objectName: "partSaveLabel"
                expand: true
                kind: "ghost"
                label: sheet.tr("parts.save_label")
                action: st.saving ? null : function () { st.save(true) }
            }
        }
    }
}
