import QtQuick
import Morvelta

// The shadows of the kit, drawn under their parent: place as a child with `z: -1`.
// "card": two soft shadows (one faint shadow in the dark theme); "glow": AppShadows.glow of
// `tint`; "float": the toast and tooltip shadow.
SoftShadow {
    id: shadow
    property string preset: "card"
    property color tint: AppColors.brand
    // The item under the shadow, whatever it is: its corners when it has any.
    readonly property var _host: parent
    z: -1
    margin: 48
    anchors.fill: parent
    anchors.margins: -margin
    radius: _host ? _host.radius || 0 : 0
    shadows: {
        const deep = Qt.rgba(0x10 / 255, 0x28 / 255, 0x20 / 255, 1)
        function c(base, a) { return Qt.rgba(base.r, base.g, base.b, a) }
        if (preset === "glow") {
            const g = AppShadows.glow(tint)
            return [{ color: g.color, blur: g.blurRadius, dx: g.dx, dy: g.dy, spread: g.spread }]
        }
        if (preset === "float")
            return ThemeService.dark ? [{ color: Qt.rgba(0, 0, 0, 0.45), blur: 28, dx: 0, dy: 10 }]
                                     : [{ color: c(deep, 0.12), blur: 28, dx: 0, dy: 10 }]
        if (preset === "dialog")
            return [{ color: Qt.rgba(0, 0, 0, ThemeService.dark ? 0.5 : 0.18), blur: 16, dx: 0, dy: 6 }]
        return ThemeService.dark ? [{ color: Qt.rgba(0, 0, 0, 0.30), blur: 3, dx: 0, dy: 1 }]
                                 : [{ color: c(deep, 0.04), blur: 3, dx: 0, dy: 1 },
                                    { color: c(deep, 0.04), blur: 14, dx: 0, dy: 4 }]
    }
}
