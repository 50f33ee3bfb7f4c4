import QtQuick

// The column grid of the wide repair list (header and rows): weights 2, 4, 4, 3, 3, 3 and
// a 32 px column for the chevron, 12 px apart.
QtObject {
    property real width: 0
    readonly property var weights: [2, 4, 4, 3, 3, 3]
    readonly property real gap: 12
    readonly property real unit: Math.max(0, width - 32 - gap * weights.length) / 19

    function at(i) {
        return weights[i] * unit
    }
}
