import QtQuick
import Morvelta

// The ring around the result a search field's Up and Down have reached: a ListView's
// `highlight`, drawn over the rows; its ResultCursor shows it once a row is reached.
Rectangle {
    objectName: "resultRing"
    visible: false
    z: 2
    radius: 14
    color: "transparent"
    border.width: 2
    border.color: AppColors.brand
}
