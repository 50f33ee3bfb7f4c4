pragma Singleton
import QtQuick
import Morvelta

// The repair desk's glyphs in the application's icon font, and the wrapper that keeps a
// figure, code or phone number left to right inside right-to-left text.
QtObject {
    readonly property string device: "\ue1e0"
    readonly property string calendar: "\ue108"
    readonly property string filters: "\ue268"
    readonly property string scan: "\ue3e6"
    readonly property string chevron: "\ue13a"
    readonly property string chevronBack: "\ue138"
    readonly property string repairs: "\ue5d4"

    function ltr(text) {
        return text && text.length > 0 ? "\u202a" + text + "\u202c" : ""
    }
}
