import QtQuick
import Morvelta

// One icon of the application's icon font. Only glyphs with a direction (AppIcons.turnsInRtl)
// are mirrored in right-to-left languages; `mirror` overrides.
Text {
    id: glyph
    property string icon
    property real size: 20
    property bool bold: false
    property bool mirror: AppTranslations.rtl && AppIcons.turnsInRtl(icon)
    text: icon
    font.family: bold ? AppIcons.bold : AppIcons.regular
    font.pixelSize: size
    color: AppColors.ink
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    transform: Scale {
        origin.x: glyph.width / 2
        xScale: glyph.mirror ? -1 : 1
    }
}
