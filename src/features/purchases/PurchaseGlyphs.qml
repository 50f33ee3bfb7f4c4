pragma Singleton
import QtQuick

// Icons of the purchasing screens.
QtObject {
    readonly property string purchase: "\ue4b4"
    readonly property string supplier: "\ue6b4"
    readonly property string scan: "\ue0ea"
    readonly property string trash: "\ue4a6"
    readonly property string edit: "\ue3b4"
    readonly property string barcode: "\ue0ea"
}
