import QtQuick
import Morvelta

// Nothing to show: a StateView in brand green.
StateView {
    objectName: "emptyView"
    tone: AppColors.brand
    icon: KitGlyphs.tray
}
