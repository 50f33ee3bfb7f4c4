pragma Singleton
import QtQuick
import Morvelta

// How the sales history draws a kind: the glyph of a sale's method, a return or a figure, and
// the colour of a figure's accent.
QtObject {
    function glyphOf(kind: string): string {
        if (kind === "return")
            return KitGlyphs.refresh
        if (kind === "account")
            return KitGlyphs.user
        if (kind === "cash" || kind === "total")
            return KitGlyphs.money
        if (kind === "profit")
            return KitGlyphs.chart
        return KitGlyphs.card
    }
    function accentOf(name: string): color {
        return name === "success" ? AppColors.success : name === "lime" ? AppColors.limeDeep
             : name === "amber" ? AppColors.warning : AppColors.brand
    }
}
