import QtQuick
import Morvelta

// The staff area's chips: team, today (only while attendance is on), payroll, settings.
Flickable {
    id: bar
    objectName: "hrSectionBar"
    property string current
    property var onTab: null
    readonly property int rev: AppTranslations.revision

    width: parent ? parent.width : 300
    height: 40
    contentWidth: chips.width
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    WheelHandler {
        enabled: bar.contentWidth > bar.width
        onWheel: event => {
            bar.contentX = Kit.rowWheel(bar.contentX, event.angleDelta, event.pixelDelta, bar.contentWidth,
                                        bar.width, bar.LayoutMirroring.enabled)
        }
    }

    Row {
        id: chips
        spacing: 8
        Repeater {
            model: HrViews.sectionChips(bar.current, HrState.attendanceOn, bar.rev)
            delegate: FilterChoiceChip {
                objectName: "hrChip_" + modelData.key
                label: modelData.label
                selected: modelData.selected
                action: function () {
                    if (HrViews.tapChip(bar.current, modelData.key, typeof bar.onTab === "function"))
                        bar.onTab(modelData.key)
                }
            }
        }
    }
}
