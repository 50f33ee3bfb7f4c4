import QtQuick
import Morvelta

// A pale grey placeholder block.
Rectangle {
    implicitHeight: 14
    radius: 8
    color: AppColors.surfaceAlt
}
