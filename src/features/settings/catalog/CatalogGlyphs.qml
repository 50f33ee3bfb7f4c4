pragma Singleton
import QtQuick

// The device catalogue's glyphs in the application's icon font.
QtObject {
    readonly property string device: "\ue1e0"
    readonly property string brand: "\ue478"
    readonly property string model: "\ue1e0"
    readonly property string chevron: "\ue13a"
    readonly property string dots: "\ue1fe"
    readonly property string importing: "\ue20c"
    readonly property string sparkle: "\ue6a2"
    readonly property string store: "\ue470"
    readonly property string noIcon: "\ue4f6"
    readonly property string check: "\ue182"
    readonly property string save: "\ue184"
}
