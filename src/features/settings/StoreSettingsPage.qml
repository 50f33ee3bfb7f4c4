import QtQuick
import Morvelta

// Shop details ("/settings/store"): the logo (picked, shown at once, sent with the next
// save) and the public page button; name, phone and e-mail; country, city, address and the
// currency. StoreSettingsController loads both answers, picks and saves.
PageScaffold {
    id: page
    objectName: "storeSettingsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.store")
    scrollable: true
    maxWidth: 760

    function tr(key) { return AppTranslations.t(key, page.rev) }
    function save() { ctl.save(nameField.text, phoneField.text, emailField.text, cityField.text, addressField.text) }

    bottomBar: SaveBar {
        visible: ctl.loaded
        height: ctl.loaded ? barHeight : 0
        active: true
        busy: ctl.busy
        action: function () { page.save() }
    }

    StoreSettingsController {
        id: ctl
        Component.onCompleted: load()
        onFieldsReset: fields => {
            nameField.text = fields.name
            phoneField.text = fields.phone
            emailField.text = fields.email
            cityField.text = fields.city
            addressField.text = fields.address
        }
    }

    Item {
        width: page.bodyWidth
        height: ctl.loaded ? form.height : (ctl.error ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "storeSkeleton"
            width: parent.width
            visible: !ctl.loaded && !ctl.error
            count: 6
            rowHeight: 64
        }
        ErrorView {
            objectName: "storeError"
            width: parent.width
            height: 420
            visible: !ctl.loaded && Boolean(ctl.error)
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: form
            objectName: "storeForm"
            visible: ctl.loaded
            width: parent.width
            spacing: 14

            AppCard {
                id: header
                width: parent.width
                height: headerRow.implicitHeight + 2 * inset
                Enter { index: 0; target: header }

                Row {
                    id: headerRow
                    width: parent.width
                    spacing: 16

                    Item {
                        id: logoBox
                        objectName: "storeLogo"
                        width: 84
                        height: 84
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: AppColors.surfaceAlt
                            border.width: 1
                            border.color: AppColors.line
                        }
                        IconGlyph {
                            anchors.centerIn: parent
                            visible: !ctl.pickedLogo && !logo.loaded
                            icon: "\ue470"
                            size: 34
                            mirror: false
                            color: AppColors.muted
                        }
                        RemotePicture {
                            id: logo
                            objectName: "storeLogoImage"
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: 21
                            fit: true
                            visible: !ctl.pickedLogo
                            source: ctl.store.logoUrl
                        }
                        Image {
                            objectName: "storePickedLogo"
                            anchors.fill: parent
                            anchors.margins: 6
                            visible: ctl.pickedLogo.length > 0
                            source: ctl.pickedLogo
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Rectangle {
                            width: 26
                            height: 26
                            radius: 13
                            anchors.right: parent.right
                            anchors.rightMargin: -4
                            y: parent.height - height + 4
                            color: AppColors.brand
                            border.width: 2
                            border.color: AppColors.surface
                            IconGlyph {
                                anchors.centerIn: parent
                                icon: "\ue10e"
                                size: 13
                                mirror: false
                                color: "#FFFFFF"
                            }
                        }
                        Pressable {
                            target: logoBox
                            focusRadius: 22
                            tap: function () { ctl.pickLogo() }
                        }
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - logoBox.width - parent.spacing
                        spacing: 8
                        KitText {
                            objectName: "storeHeaderName"
                            width: parent.width
                            text: ctl.store.name
                            font.pixelSize: 18
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                        }
                        AppButton {
                            objectName: "storePublicPage"
                            anchors.left: parent.left
                            visible: ctl.hasPublicPage
                            kind: "ghost"
                            compact: true
                            icon: "\ue5de"
                            label: page.tr("set.public_page")
                            action: function () { ctl.openPublicPage() }
                        }
                    }
                }
            }

            AppCard {
                id: contact
                width: parent.width
                height: contactColumn.implicitHeight + 2 * inset
                Enter { index: 1; target: contact }

                Column {
                    id: contactColumn
                    width: parent.width
                    spacing: 12
                    AppTextField {
                        id: nameField
                        objectName: "storeName"
                        width: parent.width
                        label: page.tr("set.store_name")
                        icon: "\ue470"
                        errorText: ctl.errors.name
                        onSubmitted: phoneField.editor.forceActiveFocus()
                    }
                    AppTextField {
                        id: phoneField
                        objectName: "storePhone"
                        width: parent.width
                        label: page.tr("set.store_phone")
                        icon: KitGlyphs.phone
                        keyboardType: "phone"
                        ltr: true
                        onSubmitted: emailField.editor.forceActiveFocus()
                    }
                    AppTextField {
                        id: emailField
                        objectName: "storeEmail"
                        width: parent.width
                        label: page.tr("set.store_email")
                        icon: "\ue214"
                        keyboardType: "email"
                        ltr: true
                        optional: true
                        onSubmitted: cityField.editor.forceActiveFocus()
                    }
                }
            }

            AppCard {
                id: place
                width: parent.width
                height: placeColumn.implicitHeight + 2 * inset
                Enter { index: 2; target: place }

                Column {
                    id: placeColumn
                    width: parent.width
                    spacing: 12
                    PickerField {
                        objectName: "storeCountry"
                        width: parent.width
                        label: page.tr("reg.country")
                        icon: KitGlyphs.globe
                        value: ctl.countryLabel
                        hint: page.tr("val.choose")
                        tap: function () { ctl.pickCountry() }
                    }
                    AppTextField {
                        id: cityField
                        objectName: "storeCity"
                        width: parent.width
                        label: page.tr("set.city")
                        icon: "\ue100"
                        onSubmitted: addressField.editor.forceActiveFocus()
                    }
                    AppTextField {
                        id: addressField
                        objectName: "storeAddress"
                        width: parent.width
                        label: page.tr("set.address")
                        icon: "\ue316"
                        maxLines: 2
                    }
                    PickerField {
                        objectName: "storeCurrency"
                        width: parent.width
                        label: page.tr("set.currency")
                        icon: KitGlyphs.money
                        value: ctl.currency
                        tap: function () { ctl.pickCurrency() }
                    }
                    KitText {
                        width: parent.width
                        text: page.tr("set.currency_hint")
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
