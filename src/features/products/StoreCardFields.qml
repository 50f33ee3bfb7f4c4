import QtQuick
import Morvelta

// The "public store" block of a product form: the show-in-store switch, then (while it is
// on) the store section when the store has sections, and the price before discount when the
// form gives a field for it. The form holds the values; the signals report changes.
Column {
    id: card
    property bool showPublic: false
    property var section: null
    // The price-before-discount text, or undefined to hide that field.
    property var beforeDiscount: undefined
    signal publicToggled(bool on)
    // The chosen section id, or null for "No section".
    signal sectionPicked(var id)
    signal beforeDiscountEdited(string text)
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property var items: StoreCard.sections(AppTranslations.t("prod.section_none", rev), rev + (ProductsMeta.loaded ? 1 : 0))
    readonly property real shownSection: StoreCard.shown(section, items.length)

    width: parent ? parent.width : 300
    spacing: 12

    ProductSwitchRow {
        objectName: "storePublic"
        icon: TradingLook.store
        iconColor: card.showPublic ? AppColors.brand : AppColors.muted
        title: AppTranslations.t("prod.show_public", card.rev)
        subtitle: AppTranslations.t("prod.show_public_hint", card.rev)
        checked: card.showPublic
        onToggled: on => card.publicToggled(on)
    }

    PickerField {
        objectName: "storeSection"
        visible: card.showPublic && card.items.length > 1
        label: AppTranslations.t("prod.section", card.rev)
        icon: TradingLook.section
        value: {
            for (let i = 0; i < card.items.length; ++i)
                if (card.items[i].value === card.shownSection)
                    return card.items[i].label
            return ""
        }
        tap: function () {
            SheetHost.openSheet(Sheets.searchPickerSheet,
                                { options: card.items, title: AppTranslations.t("prod.section", card.rev), selected: card.shownSection },
                                function (v) {
                                    if (v !== undefined && v !== null)
                                        card.sectionPicked(StoreCard.chosen(v))
                                })
        }
    }

    AppTextField {
        objectName: "storeBeforeDiscount"
        visible: card.showPublic && card.beforeDiscount !== undefined
        width: parent.width
        label: AppTranslations.t("prod.original_price", card.rev)
        optional: true
        keyboardType: "number"
        ltr: true
        formatters: Kit.moneyFormatters
        text: card.beforeDiscount !== undefined ? card.beforeDiscount : ""
        onEdited: t => card.beforeDiscountEdited(t)
        suffix: KitText {
            text: SessionService.currency
            color: AppColors.muted
            font.weight: Font.Bold
        }
    }
}
