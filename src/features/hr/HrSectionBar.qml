import QtQuick
import Morvelta

// The staff area's chips: team, today (only while attendance is on), payroll, settings.
Flickable {
    id: bar
    objectName: "hrSectionBar"
    property string current
    // On the staff page itself: a chip of its tabs is reported through `tab` instead of
    // opening the page.
    property bool switchesTabs: false
    signal tab(string key)
    readonly property int rev: AppTranslations.revision

    // Room around the chips for the focus ring.
    readonly property real ring: 4
    readonly property bool rtl: LayoutMirroring.enabled

    width: parent ? parent.width : 300
    height: 40 + 2 * ring
    contentWidth: chips.width + 2 * ring
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // The row starts at the reading start.
    function toStart() { contentX = Kit.rowStart(contentWidth, width, rtl) }
    onContentWidthChanged: Qt.callLater(toStart)
    onWidthChanged: Qt.callLater(toStart)
    onRtlChanged: Qt.callLater(toStart)

    RowFades {
        parent: bar
        flick: bar
    }

    WheelHandler {
        enabled: bar.contentWidth > bar.width
        onWheel: event => {
            bar.contentX = Kit.rowWheel(bar.contentX, event.angleDelta, event.pixelDelta, bar.contentWidth,
                                        bar.width, bar.LayoutMirroring.enabled)
        }
    }

    Row {
        id: chips
        y: bar.ring
        x: bar.rtl ? Math.max(bar.ring, bar.width - width - bar.ring) : bar.ring
        spacing: 8
        Repeater {
            // Each chip carries what a tap on it does.
            model: HrViews.sectionChips(bar.current, HrState.attendanceOn, bar.rev).map(c => Object.assign({
                       pick: () => { if (HrViews.tapChip(bar.current, c.key, bar.switchesTabs)) bar.tab(c.key) } }, c))
            delegate: FilterChoiceChip {
                required property var modelData
                objectName: "hrChip_" + modelData.key
                label: modelData.label
                selected: modelData.selected
                action: modelData.pick
            }
        }
    }
}
