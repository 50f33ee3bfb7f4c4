pragma Singleton
import QtQuick

// The kit's glyphs in the application's icon font (AppIcons.regular / AppIcons.bold).
QtObject {
    readonly property string warning: "\ue4e0"
    readonly property string check: "\ue182"
    readonly property string info: "\ue2ce"
    readonly property string eye: "\ue220"
    readonly property string eyeSlash: "\ue224"
    readonly property string back: "\ue058"
    readonly property string refresh: "\ue094"
    readonly property string offline: "\ue4f2"
    readonly property string search: "\ue30c"
    readonly property string checkCircle: "\ue184"
    readonly property string caret: "\ue136"
    readonly property string money: "\ue588"
    readonly property string card: "\ue1d2"
    readonly property string bank: "\ue0b4"
    readonly property string chart: "\ue154"
    readonly property string close: "\ue4f6"
    readonly property string plus: "\ue3d4"
    readonly property string user: "\ue4c2"
    readonly property string phone: "\ue3b8"
    readonly property string gear: "\ue270"
    readonly property string wrench: "\ue5d4"
    readonly property string receipt: "\ue3ec"
    readonly property string tray: "\ue4aa"
    readonly property string lock: "\ue2fa"
    readonly property string sun: "\ue472"
    readonly property string moon: "\ue330"
    readonly property string language: "\ue4a2"
    readonly property string globe: "\ue288"
}
