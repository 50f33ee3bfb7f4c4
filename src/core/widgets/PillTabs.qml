import QtQuick
import Morvelta

// A scrolling row of pill-shaped filter tabs. `labelOf`, `countOf`, `colorOf` and `iconOf`
// are functions of a value; a count of 0 still shows its badge, none (null/undefined)
// shows none. A tap calls `picked`, also on the selected tab. A vertical mouse wheel
// scrolls the row along the reading direction; the selected tab and the tab with the
// keyboard focus are kept in view; fades show that the row goes on past an end. The row
// leaves room around the tabs for the focus ring.
Flickable {
    id: tabs
    property var values: []
    property var selected
    property var labelOf: function (v) { return String(v) }
    property var countOf: null
    property var colorOf: null
    property var iconOf: null

    property color fadeColor: AppColors.canvas

    signal picked(var value)

    // Room for the focus ring (3 px outside a tab) on every side.
    readonly property real ring: 4

    height: 40 + 2 * ring
    implicitHeight: 40 + 2 * ring
    contentWidth: row.width + 2 * ring
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // Brings the selected tab into view (in right-to-left languages the row starts at its
    // right end).
    function reveal() {
        const rtl = tabs.LayoutMirroring.enabled
        const pill = tabs.pillOf(tabs.selected)
        if (!pill) {
            tabs.contentX = rtl ? Math.max(0, tabs.contentWidth - tabs.width) : 0
            return
        }
        tabs.show(pill)
    }
    function show(pill) {
        tabs.contentX = Kit.rowReveal(tabs.contentX, row.x + pill.x - ring, pill.width + 2 * ring, tabs.width,
                                      tabs.contentWidth)
    }
    function pillOf(value) {
        for (let i = 0; i < repeater.count; ++i) {
            const p = repeater.itemAt(i)
            if (p && p.value === value)
                return p
        }
        return null
    }
    onSelectedChanged: revealLater.restart()
    onWidthChanged: revealLater.restart()
    onContentWidthChanged: revealLater.restart()
    LayoutMirroring.onEnabledChanged: revealLater.restart()
    // After the row has laid out its pills.
    Timer {
        id: revealLater
        interval: 0
        onTriggered: tabs.reveal()
    }

    WheelHandler {
        objectName: "tabsWheel"
        enabled: tabs.contentWidth > tabs.width
        onWheel: event => {
            tabs.contentX = Kit.rowWheel(tabs.contentX, event.angleDelta, event.pixelDelta, tabs.contentWidth,
                                         tabs.width, tabs.LayoutMirroring.enabled)
        }
    }

    RowFades {
        parent: tabs
        flick: tabs
        color: tabs.fadeColor
    }

    Row {
        id: row
        spacing: 8
        y: tabs.ring
        height: tabs.height - 2 * tabs.ring
        // Short rows start at the start edge in both directions.
        x: tabs.LayoutMirroring.enabled ? Math.max(tabs.ring, tabs.width - width - tabs.ring) : tabs.ring

        Repeater {
            id: repeater
            // Each tab carries its value and the row's functions of it: the tabs read only their row.
            model: tabs.values.map(v => ({
                value: v,
                selected: () => v === tabs.selected,
                color: () => typeof tabs.colorOf === "function" ? tabs.colorOf(v) : null,
                count: () => typeof tabs.countOf === "function" ? tabs.countOf(v) : null,
                icon: () => typeof tabs.iconOf === "function" ? tabs.iconOf(v) : null,
                label: () => tabs.labelOf(v),
                pick: () => tabs.picked(v),
                show: item => tabs.show(item)
            }))
            delegate: Rectangle {
                id: pill
                required property var modelData
                required property int index
                readonly property var value: modelData.value
                readonly property bool isSelected: modelData.selected()
                readonly property color accent: {
                    const c = modelData.color()
                    return c ? c : AppColors.brand
                }
                readonly property var count: modelData.count()
                readonly property string glyph: {
                    const i = modelData.icon()
                    return i ? i : ""
                }
                objectName: "pill_" + index

                width: content.implicitWidth + 28
                height: parent ? parent.height : 40
                radius: 99
                color: isSelected ? accent : AppColors.surface
                border.width: 1
                border.color: isSelected ? accent : AppColors.line
                Behavior on color { ColorAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1] } }
                Behavior on border.color { ColorAnimation { duration: 280; easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1] } }

                SoftShadow {
                    z: -1
                    anchors.fill: parent
                    anchors.margins: -margin
                    margin: 24
                    radius: parent.radius
                    opacity: pill.isSelected ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 280 } }
                    shadows: [{ color: AppColors.alpha(pill.accent, 0.28), blur: 14, dx: 0, dy: 5 }]
                }

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 6
                    IconGlyph {
                        visible: pill.glyph.length > 0
                        icon: pill.glyph
                        size: 15
                        color: pill.isSelected ? "#FFFFFF" : pill.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        text: pill.modelData.label()
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: pill.isSelected ? "#FFFFFF" : AppColors.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        objectName: "pillBadge"
                        visible: pill.count !== null && pill.count !== undefined
                        anchors.verticalCenter: parent.verticalCenter
                        radius: height / 2
                        width: badge.implicitWidth + 14
                        height: badge.implicitHeight + 2
                        color: pill.isSelected ? Qt.rgba(1, 1, 1, 0.22) : AppColors.alpha(pill.accent, 0.10)
                        KitText {
                            id: badge
                            anchors.centerIn: parent
                            text: Fmt.number(pill.count === null || pill.count === undefined ? 0 : pill.count)
                            font.pixelSize: 12
                            font.weight: Font.ExtraBold
                            color: pill.isSelected ? "#FFFFFF" : pill.accent
                        }
                    }
                }

                Pressable {
                    target: null
                    haptic: true
                    tap: function () { pill.modelData.pick() }
                    onActiveFocusChanged: if (activeFocus) pill.modelData.show(pill)
                }
            }
        }
    }
}
