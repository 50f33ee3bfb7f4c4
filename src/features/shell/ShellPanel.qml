import QtQuick
import Morvelta

// The section panel: the page surface with rounded corners (the bottom ones square in the
// phone frame), a faint ring and a large soft shadow. Its content is clipped to it; the
// rounded corners are cut by covers in the backdrop's colours.
Item {
    id: panel
    property real radius: 26
    property bool roundBottom: true
    // The page's backdrop: the corner covers take its colour where they stand.
    property Item backdrop: null
    readonly property alias slot: slot

    SoftShadow {
        z: -1
        margin: 60
        anchors.fill: parent
        anchors.margins: -margin
        radius: panel.radius
        shadows: [{ color: Qt.rgba(0, 0, 0, 0.35), blur: 40, dx: 0, dy: 16 }]
    }

    Rectangle {
        anchors.fill: parent
        radius: panel.radius
        color: AppColors.canvas
        Rectangle {
            visible: !panel.roundBottom
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: panel.radius
            color: parent.color
        }
    }

    Item {
        id: slot
        objectName: "shellPanelSlot"
        anchors.fill: parent
        clip: true
    }

    // A corner at the panel's start or end side (`atRight` is the end side in right-to-left
    // layouts); its cover is drawn for the side it lands on.
    component Corner: Item {
        id: corner
        property bool atRight: false
        readonly property bool onRight: atRight !== LayoutMirroring.enabled
        property bool atBottom: false
        property real r
        property Item backdrop
        // What moves the corner over the backdrop: the cover follows it.
        property var geometry
        // The backdrop's colour just outside the corner; follows the panel's geometry.
        readonly property color cover: {
            const b = corner.backdrop
            if (!b)
                return AppColors.night
            const keys = [corner.geometry, corner.x, corner.y, b.width, b.height, ThemeService.revision]
            const p = corner.mapToItem(b, corner.onRight ? corner.width : 0, corner.atBottom ? corner.height : 0)
            return Shell.backdropAt(p.x, p.y, b.width, b.height, ThemeService.dark)
        }
        readonly property real band: 40
        width: r
        height: r
        anchors.left: atRight ? undefined : parent.left
        anchors.right: atRight ? parent.right : undefined
        y: atBottom ? (parent ? parent.height : 0) - r : 0
        clip: true
        Rectangle {
            // Inside the corner: physical placement (the corner's children are not mirrored).
            LayoutMirroring.enabled: false
            x: (corner.onRight ? -corner.r : 0) - corner.band
            y: (corner.atBottom ? -corner.r : 0) - corner.band
            width: 2 * (corner.r + corner.band)
            height: 2 * (corner.r + corner.band)
            radius: corner.r + corner.band
            color: "transparent"
            border.width: corner.band
            border.color: corner.cover
        }
    }

    readonly property var _placement: [x, y, width, height, parent ? parent.y : 0,
                                       parent && parent.parent ? parent.parent.y : 0]
    Corner { r: panel.radius; backdrop: panel.backdrop; geometry: panel._placement }
    Corner { atRight: true; r: panel.radius; backdrop: panel.backdrop; geometry: panel._placement }
    Corner { atBottom: true; visible: panel.roundBottom; r: panel.radius; backdrop: panel.backdrop; geometry: panel._placement }
    Corner { atBottom: true; atRight: true; visible: panel.roundBottom; r: panel.radius; backdrop: panel.backdrop; geometry: panel._placement }

    // The faint ring, above the content.
    Rectangle {
        anchors.fill: parent
        radius: panel.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        visible: panel.roundBottom
    }
}
