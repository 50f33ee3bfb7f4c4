pragma Singleton
import QtQuick

// Icons of the purchasing screens.
QtObject {
    readonly property string purchase: "\ue4b4"
    readonly property string supplier: "\ue470"
    readonly property string edit: "\ue3b4"
    readonly property string barcode: "\uebb6"
}
