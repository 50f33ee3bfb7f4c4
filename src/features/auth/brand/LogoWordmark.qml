import QtQuick
import Morvelta

// The two-part wordmark of AppLogo. The logo makes it with its colour and size already set,
// so its texts are laid out, and their faces loaded, once, at the size they show.
Row {
    id: mark
    property color tint: "#FFFFFF"
    property real size: 16
    objectName: "logoWordmark"
    Text {
        text: "Morve"
        color: mark.tint
        font.family: AppTheme.wordmarkFamily
        font.pixelSize: mark.size
        font.weight: Font.DemiBold
        font.letterSpacing: -0.012 * mark.size
        lineHeight: 1.1
    }
    Text {
        text: "lta"
        color: BrandKit.wordmarkAccent(mark.tint)
        font.family: AppTheme.wordmarkFamily
        font.pixelSize: mark.size
        font.weight: Font.Bold
        font.letterSpacing: -0.012 * mark.size
        lineHeight: 1.1
    }
}
