import QtQuick
import Morvelta

// Step 1 of the registration: store name, what the shop repairs, country, city, currency
// and the WhatsApp phone. A placeholder while the choices load; the error view with a
// retry when they could not be loaded.
Item {
    id: step
    objectName: "registerStoreStep"
    property var ctl
    implicitHeight: ctl.loadingOptions ? placeholder.height
                  : ctl.optionsError !== undefined && ctl.optionsError !== null ? 260
                  : form.implicitHeight

    function message(key) {
        const check = step.ctl.checks.text(key)
        return check !== "" ? check : step.ctl.errors.text(key)
    }

    Shimmer {
        id: placeholder
        visible: step.ctl.loadingOptions
        width: parent.width
        height: 52 + 14 + 96 + 14 + 52
        SkeletonBox { width: placeholder.width; height: 52; radius: 14 }
        SkeletonBox { y: 66; width: (placeholder.width - 10) / 2; height: 96; radius: 18 }
        SkeletonBox { y: 66; x: (placeholder.width + 10) / 2; width: (placeholder.width - 10) / 2; height: 96; radius: 18 }
        SkeletonBox { y: 176; width: placeholder.width; height: 52; radius: 14 }
    }

    ErrorView {
        objectName: "registerOptionsError"
        visible: !step.ctl.loadingOptions && step.ctl.optionsError !== undefined && step.ctl.optionsError !== null
        width: parent.width
        height: 260
        error: step.ctl.optionsError
        retry: function () { step.ctl.reloadOptions() }
    }

    Column {
        id: form
        visible: !step.ctl.loadingOptions && (step.ctl.optionsError === undefined || step.ctl.optionsError === null)
        width: parent.width
        spacing: 0

        AppTextField {
            objectName: "registerStoreName"
            width: parent.width
            label: AppTranslations.t("reg.store_name", AppTranslations.revision)
            hint: AppTranslations.t("reg.store_name_hint", AppTranslations.revision)
            icon: AuthGlyphs.store
            text: step.ctl.storeName
            errorText: step.message("s_name")
            inputAction: "next"
            onEdited: value => step.ctl.storeName = value
        }
        Item { width: 1; height: 18 }
        KitText {
            width: parent.width
            leftPadding: 4
            text: AppTranslations.t("reg.store_type", AppTranslations.revision)
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 2 }
        KitText {
            width: parent.width
            leftPadding: 4
            text: AppTranslations.t("reg.store_type_hint", AppTranslations.revision)
            font.pixelSize: 12
            color: AppColors.muted
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }

        Flow {
            id: cards
            objectName: "registerTypeCards"
            width: parent.width
            spacing: 10
            readonly property int columns: width > 420 ? 3 : 2
            readonly property real cardWidth: (width - 10 * (columns - 1)) / columns
            Repeater {
                // Each card carries its type and the step's answers about it.
                model: step.ctl.storeTypes.map(t => ({ type: t, width: () => cards.cardWidth,
                                                       selected: () => String(t.key) === step.ctl.storeType,
                                                       choose: () => step.ctl.pickType(String(t.key)) }))
                RegisterTypeCard {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "registerType:" + modelData.type.key
                    width: modelData.width()
                    type: modelData.type
                    selected: modelData.selected()
                    onChosen: modelData.choose()
                    FadeRise { delay: 40 * card.index; duration: 300; rise: 0 }
                }
            }
        }
        KitText {
            objectName: "registerTypeError"
            visible: step.ctl.errors.store_type !== ""
            width: parent.width
            topPadding: 6
            leftPadding: 12
            text: step.ctl.errors.store_type
            color: AppColors.danger
            font.pixelSize: 12
        }
        Item { width: 1; height: 18 }
        PickerField {
            objectName: "registerCountry"
            width: parent.width
            label: AppTranslations.t("reg.country", AppTranslations.revision)
            value: step.ctl.hasCountry ? step.ctl.country.name : ""
            hint: AppTranslations.t("reg.choose_country", AppTranslations.revision)
            leading: step.ctl.hasCountry ? step.ctl.country.flag : ""
            icon: KitGlyphs.globe
            error: step.ctl.errors.s_country
            tap: function () { step.ctl.chooseCountry() }
        }
        Item { width: 1; height: 14 }
        Row {
            width: parent.width
            spacing: 10
            AppTextField {
                objectName: "registerCity"
                width: (parent.width - 10) / 2
                label: AppTranslations.t("reg.city", AppTranslations.revision)
                icon: AuthGlyphs.city
                optional: true
                text: step.ctl.city
                inputAction: "next"
                onEdited: value => step.ctl.city = value
            }
            PickerField {
                objectName: "registerCurrency"
                width: (parent.width - 10) / 2
                label: AppTranslations.t("reg.currency", AppTranslations.revision)
                value: step.ctl.currency
                hint: "—"
                icon: KitGlyphs.money
                error: step.ctl.errors.s_currency
                tap: function () { step.ctl.chooseCurrency() }
            }
        }
        Item { width: 1; height: 14 }
        AppTextField {
            objectName: "registerPhone"
            width: parent.width
            label: AppTranslations.t("reg.phone", AppTranslations.revision)
            icon: KitGlyphs.phone
            keyboardType: "phone"
            ltr: true
            prefixText: step.ctl.phonePrefix
            text: step.ctl.phone
            errorText: step.message("u_phone")
            onEdited: value => step.ctl.phone = value
            onSubmitted: step.ctl.next()
        }
    }
}
