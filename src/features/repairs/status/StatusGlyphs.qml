pragma Singleton
import QtQuick
import Morvelta

// The icons of the status sheets.
QtObject {
    readonly property string whatsapp: "\ue5d0"
    readonly property string chat: "\ue16c"
    readonly property string external: "\ue5de"
    readonly property string link: "\ue2e2"
    readonly property string check: "\ue182"
    readonly property string money: "\ue588"
    readonly property string user: "\ue4c2"
    readonly property string deliver: "\ue184"
}
