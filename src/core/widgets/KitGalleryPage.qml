import QtQuick
import Morvelta

// Every control of the kit on one page, for development builds: a person checks the look
// here in light and dark and in both directions.
PageScaffold {
    id: gallery
    objectName: "kitGalleryPage"
    title: "UI kit"
    subtitle: "Morvelta " + (ThemeService.dark ? "dark" : "light") + " · " + AppTranslations.language
    scrollable: true
    showBack: false
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true

    function t(key) { return AppTranslations.t(key, AppTranslations.revision) }
    property string tab: "pending"
    property string payMethod: "cash"
    property string pickedCountry: ""

    readonly property var countries: [
        { value: 964, label: "Iraq", subtitle: "+964", code: "IQ" },
        { value: 90, label: "Türkiye", subtitle: "+90", code: "TR" },
        { value: 49, label: "Deutschland", subtitle: "+49", code: "DE" },
        { value: 33, label: "France", subtitle: "+33", code: "FR" },
        { value: 1, label: "United States", subtitle: "+1", code: "US" }
    ]

    actions: [
        CircleBtn {
            objectName: "galleryTheme"
            icon: ThemeService.dark ? KitGlyphs.sun : KitGlyphs.moon
            tooltip: "Theme"
            action: function () { ThemeService.chooseMode(ThemeService.dark ? "light" : "dark") }
        },
        CircleBtn {
            objectName: "galleryLanguage"
            icon: KitGlyphs.language
            tooltip: "Language"
            action: function () { AppTranslations.switchLanguage(AppTranslations.rtl ? "en" : "ar") }
        }
    ]

    component Section: AppCard {
        id: section
        property string heading
        default property alias items: sectionColumn.data
        width: parent ? parent.width : 400
        implicitHeight: sectionColumn.implicitHeight + 2 * inset
        Column {
            id: sectionColumn
            width: parent.width
            spacing: 14
            SectionTitle { title: section.heading }
        }
    }

    Column {
        width: parent.width
        spacing: 16

        Section {
            heading: "Buttons"
            Flow {
                width: parent.width
                spacing: 12
                AppButton { label: gallery.t("common.save"); icon: KitGlyphs.check; action: function () { Toast.success(gallery.t("common.save")) } }
                AppButton { label: "Ghost"; kind: "ghost"; action: function () {} }
                AppButton { label: "Outline"; kind: "outline"; icon: KitGlyphs.plus; action: function () {} }
                AppButton { label: gallery.t("common.delete"); kind: "danger"; action: function () {} }
                AppButton { objectName: "galleryDisabled"; label: "Disabled" }
                AppButton { label: "Busy"; busy: true; action: function () {} }
                AppButton { label: "Compact"; compact: true; icon: KitGlyphs.refresh; iconAfter: true; action: function () {} }
            }
            Rectangle {
                width: parent.width
                height: 86
                radius: 18
                color: AppColors.night
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    AppButton { label: "Lime"; kind: "lime"; icon: KitGlyphs.check; action: function () {} }
                    AppButton { label: "Glass"; kind: "glass"; action: function () {} }
                    CircleBtn { icon: KitGlyphs.close; dark: true; tooltip: gallery.t("common.close"); action: function () {} }
                }
            }
            Row {
                width: parent.width
                spacing: 12
                CircleBtn { icon: KitGlyphs.back; tooltip: gallery.t("common.back"); action: function () {} }
                CircleBtn { icon: KitGlyphs.search; tooltip: gallery.t("common.search"); action: function () {} }
                CircleBtn { icon: KitGlyphs.gear; size: 36; tooltip: gallery.t("nav.settings"); action: function () {} }
            }
            AppButton { label: "Expanded, with a very long label that does not fit"; expand: true; action: function () {} }
        }

        Section {
            heading: "Fields"
            AppTextField { label: "Customer name"; hint: "Full name"; icon: KitGlyphs.user; text: "Layla Haddad" }
            AppTextField { label: "Phone"; hint: "0770 000 0000"; icon: KitGlyphs.phone; prefixText: "+964"; ltr: true; optional: true; keyboardType: "phone" }
            AppTextField { label: "Password"; password: true; text: "secret1"; icon: KitGlyphs.lock }
            AppTextField { label: "Amount"; hint: "0.00"; formatters: Kit.moneyFormatters; keyboardType: "number"; text: Kit.moneyInput(1250) }
            AppTextField { label: "E-mail"; text: "not-an-address"; errorText: gallery.t("val.email") }
            AppTextField { label: "Notes"; maxLines: 3; text: "Screen cracked on the left side.\nCustomer keeps the case." }
            SearchField { width: parent.width; showClear: true; text: "iPhone 13" }
        }

        Section {
            heading: "Small controls"
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["pending", "progress", "ready", "delivered", "cancelled", "overdue", "awaiting", "rejected", "unrepairable"]
                    delegate: StatusChip { required property string modelData; status: modelData }
                }
                StatusChip { status: "ready"; small: true }
            }
            PillTabs {
                width: parent.width
                values: ["pending", "progress", "ready", "delivered"]
                selected: gallery.tab
                labelOf: function (v) { return gallery.t("status." + v) }
                countOf: function (v) { return v === "delivered" ? null : (v === "ready" ? 0 : 12) }
                colorOf: function (v) { return AppColors.status(v, ThemeService.revision) }
                iconOf: function (v) { return AppIcons.status(v) }
                onPicked: v => gallery.tab = v
            }
            PayMethodPicker {
                width: parent.width
                value: gallery.payMethod
                onPicked: key => gallery.payMethod = key
            }
            PickerField {
                label: "Country"
                value: gallery.pickedCountry
                hint: "Choose a country"
                icon: KitGlyphs.globe
                tap: function () {
                    SheetHost.openSheet(Sheets.searchPickerSheet,
                                        { options: gallery.countries, title: "Country", selected: 964 },
                                        function (v) { if (v !== undefined) gallery.pickedCountry = String(v) })
                }
            }
            PickerField { label: "Supplier"; hint: "Choose a supplier"; error: gallery.t("val.required") }
            Row {
                width: parent.width
                spacing: 8
                AppButton { label: "Sheet"; kind: "outline"; compact: true
                    action: function () { SheetHost.openSheet(Sheets.searchPickerSheet, { options: gallery.countries, title: "Country" }) } }
                AppButton { label: "Confirm"; kind: "outline"; compact: true
                    action: function () { SheetHost.openConfirm("Delete this part?", true, "", "It leaves the stock list.") } }
                AppButton { label: "Toast"; kind: "outline"; compact: true
                    action: function () { Toast.error({ code: "no_connection" }) } }
            }
        }

        Section {
            heading: "Figures"
            Grid {
                width: parent.width
                columns: width > 560 ? 3 : 1
                spacing: 12
                StatTile { width: (parent.width - 24) / (parent.columns); icon: KitGlyphs.wrench; label: "Open repairs"; value: 42; accent: AppColors.info }
                StatTile { width: (parent.width - 24) / (parent.columns); icon: KitGlyphs.money; label: "Sales today"; value: 1250; currency: "usd"; accent: AppColors.success }
                StatTile { width: (parent.width - 24) / (parent.columns); icon: KitGlyphs.receipt; label: "Owed"; value: 987654321; currency: "iqd"; accent: AppColors.warning }
            }
            AnimatedCount { value: 12500.5; money: true; currency: "eur"; font.pixelSize: 20; font.weight: Font.Bold }
        }

        Section {
            heading: "States"
            Row {
                width: parent.width
                height: 300
                EmptyView { width: parent.width / 3; height: parent.height; title: gallery.t("common.empty"); message: "Add the first customer to see them here." }
                ErrorView { width: parent.width / 3; height: parent.height; error: ({ code: "timeout" }); retry: function () {} }
                ErrorView { width: parent.width / 3; height: parent.height; error: "boom" }
            }
            SkeletonList { width: parent.width; count: 3; rowHeight: 72 }
        }

        Section {
            heading: "Charts"
            TrendChart {
                width: parent.width
                height: 220
                labelA: "Income"
                labelB: "Expenses"
                currency: "usd"
                points: [
                    { label: "Mon", value: 120, value2: 60 }, { label: "Tue", value: 340, value2: 90 },
                    { label: "Wed", value: 260, value2: 150 }, { label: "Thu", value: 480, value2: 120 },
                    { label: "Fri", value: 390, value2: 210 }, { label: "Sat", value: 620, value2: 180 },
                    { label: "Sun", value: 540, value2: 140 }
                ]
            }
            DonutChart {
                width: parent.width
                slices: [
                    { label: "Screens", value: 4200, color: AppColors.brand },
                    { label: "Batteries", value: 1800, color: AppColors.success },
                    { label: "Charging ports", value: 900, color: AppColors.warning },
                    { label: "Other", value: 400, color: AppColors.info }
                ]
            }
            BarList {
                width: parent.width
                rows: [
                    { label: "Ali", value: 32 }, { label: "Sara", value: 24 },
                    { label: "Omar", value: 17 }, { label: "Noor", value: 6 }
                ]
            }
        }
    }
}
