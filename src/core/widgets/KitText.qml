import QtQuick
import Morvelta

// Text in the interface typeface and the ink colour.
Text {
    font.family: AppTheme.fontFamily
    font.pixelSize: 14
    color: AppColors.ink
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
}
