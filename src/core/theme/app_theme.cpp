/*
 * Assembles a complete set of fonts and control colours from the palette each time light() is
 * called. The tokens become plain QColor values during that call, so the result is a snapshot that
 * does not follow a later change of appearance. AppThemeQml forwards ThemeService's revision
 * signal so that QML asks for a new snapshot.
 */
#include "core/theme/app_theme.h"

#include "core/theme/theme_service.h"

namespace {
// Sizes are in pixels, not points, so they do not vary with the font resolution of the screen.
QFont _font(int pixelSize, QFont::Weight weight, qreal letterSpacing = 0)
{
    QFont f(AppTheme::fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    // Absolute spacing is in pixels: -0.2 draws the letters slightly closer. At 0 the font's
    // default spacing setting is left untouched.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}
} // namespace

AppTheme::Data AppTheme::light()
{
    // Radii, paddings and border widths keep the defaults declared in Data; the lines below set
    // what comes from the typeface and the palette.
    Data d;
    d.dark = ThemeService::isDark();
    d.fontFamily = fontFamily();
    d.headlineMedium = _font(28, QFont::Bold, -0.2);
    d.titleLarge = _font(22, QFont::Bold);
    d.titleMedium = _font(16, QFont::DemiBold);
    d.bodyMedium = _font(14, QFont::Normal);
    d.labelLarge = _font(14, QFont::Medium);
    d.text = AppColors::ink;
    d.primary = AppColors::brand;
    d.onPrimary = AppColors::white;
    d.secondary = AppColors::lime;
    // Fixed dark text, because lime is equally bright in both appearances.
    d.onSecondary = AppColors::deep;
    d.surface = AppColors::surface;
    d.onSurface = AppColors::ink;
    d.error = AppColors::danger;
    d.surfaceHighest = AppColors::surfaceAlt;
    d.outline = AppColors::line;
    d.background = AppColors::canvas;
    d.fieldBorderColor = AppColors::line;
    d.fieldFocusColor = AppColors::brand;
    d.fieldErrorColor = AppColors::danger;
    d.fieldLabel = AppColors::muted;
    d.fieldHint = AppColors::hint;
    // In the light appearance the bar is inverted, with dark ink behind surface-coloured text. Ink
    // is pale in the dark appearance, so there the bar takes surfaceAlt and ink becomes the text.
    d.snackBackground = d.dark ? QColor(AppColors::surfaceAlt) : QColor(AppColors::ink);
    d.snackText = d.dark ? QColor(AppColors::ink) : QColor(AppColors::surface);
    d.switchThumbOn = AppColors::white;
    d.switchThumbOff = AppColors::hint;
    d.switchTrackOn = AppColors::brand;
    d.switchTrackOff = AppColors::surfaceAlt;
    d.selected = AppColors::brand;
    d.unselected = AppColors::hint;
    d.cursor = AppColors::brand;
    // A quarter of full opacity, so selected text stays visible through the highlight.
    d.selection = AppColors::brand.withAlpha(0.25);
    d.navBackground = AppColors::surface;
    d.navIndicator = AppColors::brandSoft;
    d.tabIndicator = AppColors::brand;
    d.tabSelected = AppColors::brand;
    d.tabUnselected = AppColors::muted;
    d.divider = AppColors::line;
    d.listIcon = AppColors::muted;
    d.icon = AppColors::ink;
    d.progress = AppColors::brand;
    return d;
}

AppThemeQml::AppThemeQml(QObject *parent) : QObject(parent)
{
    connect(&ThemeService::I(), &ThemeService::revisionChanged, this, &AppThemeQml::changed);
}

AppThemeQml &AppThemeQml::I()
{
    static auto *instance = new AppThemeQml();
    return *instance;
}

AppThemeQml *AppThemeQml::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}
