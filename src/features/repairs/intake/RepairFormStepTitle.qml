import QtQuick
import Morvelta

// A step shown by its title only (the problem and money steps until their views come).
Column {
    id: step
    property string titleKey
    spacing: 14
    KitText {
        width: parent.width
        text: AppTranslations.t(step.titleKey, AppTranslations.revision)
        font.pixelSize: 22
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
}
