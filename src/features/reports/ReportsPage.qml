import QtQuick
import Morvelta

// The reports screen (shell route "/reports"): the period chips and the custom range, the
// section chips, then the placeholder on the first load, the error view while nothing was
// ever loaded, or the shown section. The export button opens the export sheet; a spinner
// stands in its place while an export runs.
PageScaffold {
    id: page
    objectName: "reportsPage"
    readonly property ReportsController controller: Reports.controller()
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("nav.reports", page.rev)
    subtitle: page.controller.subtitle
    showBack: false
    scrollable: true
    maxWidth: 1240
    refresh: function () { page.controller.load() }

    actions: [
        CircleBtn {
            objectName: "rpCalendar"
            size: 42
            icon: Reports.calendarIcon()
            mirrorIcon: false
            tooltip: AppTranslations.t("rp.custom", page.rev)
            action: function () { page.controller.pickRange() }
        },
        Item {
            width: 42
            height: 42
            CircleBtn {
                objectName: "rpExport"
                visible: page.controller.busy === ""
                size: 42
                icon: Reports.exportIcon()
                mirrorIcon: false
                tooltip: AppTranslations.t("rp.export", page.rev)
                action: page.controller.hasData ? function () { page.controller.openExport() } : null
            }
            BusySpinner {
                objectName: "rpBusy"
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: page.controller.busy !== ""
            }
        }
    ]

    Column {
        id: content
        width: page.bodyWidth
        spacing: 0

        ChipRow {
            objectName: "rpPresets"
            width: parent.width
            model: page.controller.presetChips
            chip: Component {
                FilterChoiceChip {
                    required property rpChip modelData
                    objectName: "rpPreset_" + modelData.key
                    label: modelData.title
                    selected: modelData.selected
                    action: modelData.key === "custom" ? null : function () { page.controller.setPreset(modelData.key) }
                }
            }
        }

        Item { width: 1; height: 10 }

        ChipRow {
            objectName: "rpSections"
            width: parent.width
            visible: page.controller.hasData
            model: page.controller.sectionChips
            chip: Component {
                SectionChip {
                    required property rpChip modelData
                    objectName: "rpSection_" + modelData.key
                    entry: modelData
                    action: function () { page.controller.setSection(modelData.key) }
                }
            }
        }

        Item { width: 1; height: 16 }

        ReportsPlaceholder {
            width: parent.width
            visible: page.controller.loading
        }

        ErrorView {
            objectName: "rpError"
            width: parent.width
            height: 420
            visible: !page.controller.loading && !page.controller.hasData && page.controller.hasError
            error: page.controller.error
            retry: function () { page.controller.load() }
        }

        Loader {
            id: body
            objectName: "rpBodyLoader"
            width: parent.width
            active: !page.controller.loading && page.controller.hasData
            sourceComponent: ReportSection {}
        }
        Binding { target: body.item; property: "controller"; value: page.controller }
    }

    // A row of chips that scrolls sideways when it does not fit: it starts at the reading
    // start, fades show that it goes on, the wheel and the keyboard focus move it, and it
    // leaves room around the chips for the focus ring.
    component ChipRow: Flickable {
        id: flick
        property var model: []
        property Component chip
        readonly property real ring: 4
        readonly property bool rtl: LayoutMirroring.enabled
        height: 38 + 2 * ring
        contentWidth: chips.width + 2 * ring
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentWidth > width
        function toStart() { contentX = Kit.rowStart(contentWidth, width, rtl) }
        onContentWidthChanged: Qt.callLater(toStart)
        onWidthChanged: Qt.callLater(toStart)
        onRtlChanged: Qt.callLater(toStart)
        WheelHandler {
            enabled: flick.contentWidth > flick.width
            onWheel: event => {
                flick.contentX = Kit.rowWheel(flick.contentX, event.angleDelta, event.pixelDelta, flick.contentWidth,
                                              flick.width, flick.LayoutMirroring.enabled)
            }
        }
        RowFades {
            parent: flick
            flick: flick
        }
        Row {
            id: chips
            y: flick.ring
            x: flick.rtl ? Math.max(flick.ring, flick.width - width - flick.ring) : flick.ring
            spacing: 8
            Repeater {
                model: flick.model
                delegate: flick.chip
            }
        }
        // The chip with the keyboard focus comes into view.
        Connections {
            target: flick.Window.window
            function onActiveFocusItemChanged() {
                const w = flick.Window.window
                const f = w ? w.activeFocusItem : null
                for (let it = f; it; it = it.parent) {
                    if (it.parent === chips) {
                        flick.contentX = Kit.rowReveal(flick.contentX, chips.x + it.x - flick.ring,
                                                       it.width + 2 * flick.ring, flick.width, flick.contentWidth)
                        return
                    }
                }
            }
        }
    }

    component SectionChip: Rectangle {
        id: sc
        property rpChip entry
        property var action: null
        readonly property bool selected: entry.selected
        implicitWidth: row.implicitWidth + 26
        implicitHeight: 36
        radius: 99
        color: selected ? AppColors.brand : AppColors.surface
        border.width: 1
        border.color: selected ? AppColors.brand : AppColors.line
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                icon: sc.entry.icon
                size: 16
                mirror: false
                color: sc.selected ? "#FFFFFF" : AppColors.brand
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: sc.entry.title
                color: sc.selected ? "#FFFFFF" : AppColors.ink
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
        Pressable {
            haptic: true
            tap: typeof sc.action === "function" ? function () { sc.action() } : null
        }
    }
}
