import QtQuick
import Morvelta

// Buys a device (root route "/trading/form" without argument) or edits one (the device record
// as argument): photo, device, specs (buying), pricing with the expected profit, the public
// store and the seller. Saving closes the route with the new id, or true after an edit.
PageScaffold {
    id: page
    objectName: "tradingFormPage"
    // A new device starts at its name.
    openFocus: st.edit ? null : nameField.editor
    property var routeArgs
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    title: AppTranslations.t(st.edit ? "trading.edit_title" : "trading.buy", rev)
    scrollable: true
    maxWidth: 760
    bottomBar: SaveBar {
        objectName: "tradingSave"
        active: st.canSave
        busy: st.saving
        action: function () { st.save() }
    }

    TradingFormController {
        id: st
        initial: page.routeArgs
        onSaved: result => AppNav.close(page, result)
        Component.onCompleted: open()
    }

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            st.save()
        }
    }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    Column {
        id: body
        width: page.bodyWidth
        spacing: 14

        Rectangle {
            id: photoArea
            objectName: "tradingPhoto"
            width: parent.width
            height: width * 9 / 16
            radius: 22
            color: AppColors.surfaceAlt
            border.width: 1
            border.color: AppColors.line
            readonly property bool hasPicture: st.file.length > 0 || st.imageUrl.length > 0

            Pressable {
                objectName: "tradingPhotoPick"
                tap: st.uploading ? null : function () { st.pickPhoto() }
            }

            Column {
                anchors.centerIn: parent
                visible: !photoArea.hasPicture
                spacing: 6
                IconGlyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: TradingLook.addPhoto
                    size: 40
                    color: AppColors.brand
                    mirror: false
                }
                KitText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.tr("trading.photo")
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                KitText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.tr("trading.photo_hint")
                    color: AppColors.muted
                    font.pixelSize: 12
                }
            }
            RemotePicture {
                anchors.fill: parent
                visible: photoArea.hasPicture
                radius: 22
                file: st.file
                source: st.file.length > 0 ? "" : st.imageUrl
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                visible: st.uploading
                color: Qt.rgba(0, 0, 0, 0.45)
                BusySpinner { anchors.centerIn: parent; color: "#FFFFFF" }
            }
            Rectangle {
                visible: photoArea.hasPicture && !st.uploading
                width: 34
                height: 34
                radius: 17
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.line
                anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
                IconGlyph { anchors.centerIn: parent; icon: TradingLook.pencil; size: 16; mirror: false }
            }
        }

        TradingFormCard {
            objectName: "tradingDeviceCard"
            index: 0
            title: page.tr("trading.device_info")
            icon: TradingLook.device

            AppTextField {
                id: nameField
                objectName: "tradingName"
                width: parent.width
                label: page.tr("trading.name")
                text: st.name
                inputAction: "next"
                errorText: st.errors.name || ""
                onEdited: t => st.name = t
            }
            AppTextField {
                objectName: "tradingCategory"
                width: parent.width
                label: page.tr("trading.category")
                hint: page.tr("trading.category_hint")
                optional: true
                text: st.category
                inputAction: "next"
                onEdited: t => st.category = t
            }
            AppTextField {
                objectName: "tradingSerial"
                width: parent.width
                label: page.tr("trading.serial")
                optional: true
                ltr: true
                text: st.serial
                inputAction: "next"
                onEdited: t => st.serial = t
            }
            KitText {
                text: page.tr("trading.condition")
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    // Each chip with its label and its choice: the chips read only their row.
                    model: ["", "new", "used"].map(v => ({ value: v, label: page.tr("trading.cond_" + (v || "none")),
                                                           selected: () => st.condition === v,
                                                           pick: () => { st.condition = v } }))
                    delegate: ProductChip {
                        required property var modelData
                        objectName: "tradingCond_" + (modelData.value || "none")
                        label: modelData.label
                        selected: modelData.selected()
                        action: modelData.pick
                    }
                }
            }
            KitText {
                visible: st.condition === "used"
                text: page.tr("prod.grade")
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Flow {
                objectName: "tradingGrades"
                visible: st.condition === "used"
                width: parent.width
                spacing: 8
                Repeater {
                    model: TradingLook.gradeValues().map(v => ({ value: v, label: page.tr("prod.grade_" + v),
                                                                 selected: () => st.grade === v,
                                                                 pick: () => st.tapGrade(v) }))
                    delegate: ProductChip {
                        required property var modelData
                        objectName: "tradingGrade_" + modelData.value
                        label: modelData.label
                        tint: TradingLook.grade(modelData.value, AppColors.revision)
                        filled: false
                        selected: modelData.selected()
                        action: modelData.pick
                    }
                }
            }
        }

        TradingFormCard {
            objectName: "tradingSpecsCard"
            visible: !st.edit && st.specCats.length > 0
            index: 1
            title: page.tr("trading.specs")
            icon: TradingLook.list

            Flow {
                width: parent.width
                spacing: 8
                ProductChip {
                    objectName: "tradingSpecNone"
                    label: page.tr("trading.no_spec")
                    selected: st.specCat === null
                    action: function () { st.chooseSpecCat(null) }
                }
                Repeater {
                    model: st.specCats.map(cat => ({ cat: cat,
                                                     selected: () => st.specCat !== null && String(st.specCat.cat_id) === String(cat.cat_id),
                                                     pick: () => st.chooseSpecCat(cat) }))
                    delegate: ProductChip {
                        required property var modelData
                        objectName: "tradingSpecCat_" + modelData.cat.cat_id
                        label: String(modelData.cat.cat_name || "")
                        selected: modelData.selected()
                        action: modelData.pick
                    }
                }
            }
            Repeater {
                model: (st.specCat ? st.specCat.fields || [] : []).map(f => ({ field: f,
                                                                         initial: () => st.specValues[String(f.field_id)] || "",
                                                                         edit: text => st.setSpecValue(f.field_id, text) }))
                delegate: TradingSpecField {
                    required property var modelData
                    objectName: "spec_" + modelData.field.field_id
                    width: parent ? parent.width : 0
                    field: modelData.field
                    initial: modelData.initial()
                    onEdited: text => modelData.edit(text)
                }
            }
        }

        TradingFormCard {
            objectName: "tradingPricingCard"
            index: 2
            title: page.tr("trading.pricing")
            icon: TradingLook.coins

            AppTextField {
                objectName: "tradingBuyPrice"
                visible: st.showBuyFields
                width: parent.width
                label: page.tr("trading.buy_price")
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: st.buy
                inputAction: "next"
                errorText: st.errors.buy || ""
                onEdited: t => st.buy = t
                suffix: KitText { text: st.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            }
            AppTextField {
                objectName: "tradingRepairCost"
                visible: st.showBuyFields
                width: parent.width
                label: page.tr("trading.repair_cost")
                hint: page.tr("trading.repair_cost_hint")
                optional: true
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: st.prep
                inputAction: "next"
                errorText: st.errors.prep || ""
                onEdited: t => st.prep = t
                suffix: KitText { text: st.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            }
            AppTextField {
                objectName: "tradingSellPrice"
                width: parent.width
                label: page.tr("trading.sell_price")
                optional: true
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: st.sell
                inputAction: "next"
                errorText: st.errors.sell || ""
                onEdited: t => st.sell = t
                suffix: KitText { text: st.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            }
            AppTextField {
                objectName: "tradingOriginalPrice"
                width: parent.width
                label: page.tr("trading.original_price")
                hint: page.tr("trading.original_hint")
                optional: true
                keyboardType: "number"
                ltr: true
                formatters: Kit.moneyFormatters
                text: st.original
                inputAction: "next"
                errorText: st.errors.original || ""
                onEdited: t => st.original = t
                suffix: KitText { text: st.currency; color: AppColors.muted; font.pixelSize: 13; font.weight: Font.Bold }
            }
            Rectangle {
                objectName: "tradingProfit"
                visible: st.showProfit
                readonly property color tone: st.expectedProfit >= 0 ? AppColors.success : AppColors.danger
                width: parent.width
                height: 62
                radius: 16
                color: AppColors.alpha(tone, 0.1)
                border.width: 1
                border.color: AppColors.alpha(tone, 0.35)
                IconGlyph {
                    id: profitIcon
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    icon: st.expectedProfit >= 0 ? TradingLook.trendUp : TradingLook.trendDown
                    size: 22
                    color: parent.tone
                }
                KitText {
                    anchors { left: profitIcon.right; leftMargin: 10; right: profitValue.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    text: page.tr("trading.expected_profit")
                    color: parent.tone
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    id: profitValue
                    objectName: "tradingProfitValue"
                    anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    text: "\u200E" + st.expectedProfitText + "\u200E"
                    color: parent.tone
                    font.pixelSize: 18
                    font.weight: Font.ExtraBold
                }
            }
            ProductSwitchRow {
                objectName: "tradingFeatured"
                icon: TradingLook.star
                iconColor: AppColors.warning
                title: page.tr("trading.featured_toggle")
                checked: st.featured
                onToggled: on => st.featured = on
            }
        }

        TradingFormCard {
            objectName: "tradingStoreCard"
            index: 3
            title: page.tr("prod.store")
            icon: TradingLook.store

            StoreCardFields {
                width: parent.width
                showPublic: st.showPublic
                section: st.storeSection
                onPublicToggled: on => st.showPublic = on
                onSectionPicked: id => st.storeSection = id
            }
        }

        TradingFormCard {
            objectName: "tradingSellerCard"
            index: 4
            title: page.tr("trading.seller")
            icon: TradingLook.seller

            AppTextField {
                objectName: "tradingSellerName"
                width: parent.width
                label: page.tr("trading.seller_name")
                optional: true
                text: st.seller
                inputAction: "next"
                onEdited: t => st.seller = t
            }
            AppTextField {
                objectName: "tradingSellerPhone"
                width: parent.width
                label: page.tr("trading.seller_phone")
                optional: true
                keyboardType: "phone"
                ltr: true
                text: st.sellerPhone
                onEdited: t => st.sellerPhone = t
                onSubmitted: st.save()
            }
        }
    }
}
