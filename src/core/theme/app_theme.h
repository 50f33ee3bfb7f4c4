/*
 * Describes the look of the standard controls as one value type and exposes part of it to QML.
 * Sizes are default member values of Data and do not depend on the appearance; colours and fonts
 * are filled in by AppTheme::light(). The QML getters follow the same split: sizes come from a
 * default Data and are CONSTANT, while the rest call light() and are announced by changed. A value
 * that starts to depend on the appearance has to move from the first group to the second.
 */
#pragma once

#include "core/theme/app_colors.h"
#include "core/theme/font_family.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The theme settings built from the colour tokens for the current appearance: typeface,
// text styles, corner radii and the colours of the standard controls.
class AppTheme
{
public:
    // A default-constructed Data has valid sizes but invalid colours and default fonts, so code
    // that needs those has to start from light().
    struct Data
    {
        // Set from ThemeService by light(); false in a default-constructed Data, whatever the
        // appearance.
        bool dark = false;
        QString fontFamily;
        // Text styles.
        QFont headlineMedium; // bold, letter spacing -0.2
        QFont titleLarge;     // bold
        QFont titleMedium;    // semi-bold
        QFont bodyMedium;
        QFont labelLarge;     // chips
        // Not part of the QFont, which has no line height setting, so text items have to apply it
        // separately from bodyMedium.
        qreal bodyLineHeight = 1.5;
        QColor text;     // body and display text
        QColor primary;  // brand
        QColor onPrimary;
        QColor secondary; // lime
        QColor onSecondary;
        QColor surface;
        QColor onSurface;
        QColor error;
        QColor surfaceHighest;
        QColor outline;
        QColor background; // page background
        // Text fields: filled, outlined.
        qreal fieldRadius = 14;
        qreal fieldPadX = 16;
        qreal fieldPadY = 15;
        qreal fieldBorder = 1;
        // Wider than fieldBorder by 0.6, so focus shows in the outline's thickness as well as in
        // its colour.
        qreal fieldBorderFocused = 1.6;
        QColor fieldBorderColor;
        QColor fieldFocusColor;
        QColor fieldErrorColor;
        QColor fieldLabel;
        QColor fieldHint;
        // Containers.
        qreal cardRadius = 22;
        qreal dialogRadius = 22;
        qreal menuRadius = 14;
        qreal sheetRadius = 26;
        // Snack bars.
        QColor snackBackground;
        // Chosen together with snackBackground in light(); changing one alone can leave the text
        // unreadable in one appearance.
        QColor snackText;
        // Switches, check boxes, radios.
        QColor switchThumbOn;
        QColor switchThumbOff;
        QColor switchTrackOn;
        QColor switchTrackOff;
        QColor selected;
        QColor unselected;
        qreal checkBorder = 1.5;
        // Text selection.
        QColor cursor;
        // Translucent brand colour, unlike the opaque cursor.
        QColor selection;
        // Navigation and tabs.
        QColor navBackground;
        QColor navIndicator;
        QColor tabIndicator;
        QColor tabSelected;
        QColor tabUnselected;
        QColor divider;
        QColor listIcon;
        QColor icon;
        QColor progress;
    };

    // The interface typeface and the wordmark's.
    static QString fontFamily() { return FontFamily::text(); }
    // Does not depend on the appearance, which lets its QML property be CONSTANT, as with
    // fontFamily().
    static QString wordmarkFamily() { return FontFamily::wordmark(); }

    // The one theme for the current appearance (used as both the light and the dark theme).
    static Data light();
};

// QML face: `AppTheme.fontFamily`, `AppTheme.cardRadius`, `AppTheme.snackBackground`, ...
class AppThemeQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString wordmarkFamily READ wordmarkFamily CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY changed)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY changed)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY changed)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY changed)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY changed)
    Q_PROPERTY(qreal bodyLineHeight READ bodyLineHeight CONSTANT)
    Q_PROPERTY(qreal fieldRadius READ fieldRadius CONSTANT)
    Q_PROPERTY(qreal fieldPadX READ fieldPadX CONSTANT)
    Q_PROPERTY(qreal fieldPadY READ fieldPadY CONSTANT)
    Q_PROPERTY(qreal fieldBorder READ fieldBorder CONSTANT)
    Q_PROPERTY(qreal fieldBorderFocused READ fieldBorderFocused CONSTANT)
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(qreal dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(qreal menuRadius READ menuRadius CONSTANT)
    Q_PROPERTY(qreal sheetRadius READ sheetRadius CONSTANT)
    Q_PROPERTY(qreal checkBorder READ checkBorder CONSTANT)
    Q_PROPERTY(QColor snackBackground READ snackBackground NOTIFY changed)
    Q_PROPERTY(QColor snackText READ snackText NOTIFY changed)
    Q_PROPERTY(QColor selection READ selection NOTIFY changed)
    Q_PROPERTY(QColor switchThumbOff READ switchThumbOff NOTIFY changed)
    Q_PROPERTY(QColor switchTrackOff READ switchTrackOff NOTIFY changed)
public:
    // Creates the object on first use, and its constructor then subscribes to ThemeService.
    static AppThemeQml &I();
    // Gives the engine the object from I() and marks it as owned by C++, so the engine does not
    // delete it.
    static AppThemeQml *create(QQmlEngine *, QJSEngine *);

    // Builds a whole Data, five fonts included, to return one member, as do the other getters that
    // call light(). Nothing is cached, so the answer fits the current appearance, but C++ code
    // that needs several values does better to call light() once.
    bool dark() const { return AppTheme::light().dark; }
    QString fontFamily() const { return AppTheme::fontFamily(); }
    QString wordmarkFamily() const { return AppTheme::wordmarkFamily(); }
    // Announced by changed although light() uses the same sizes and weights in both appearances.
    QFont headlineMedium() const { return AppTheme::light().headlineMedium; }
    QFont titleLarge() const { return AppTheme::light().titleLarge; }
    QFont titleMedium() const { return AppTheme::light().titleMedium; }
    QFont bodyMedium() const { return AppTheme::light().bodyMedium; }
    QFont labelLarge() const { return AppTheme::light().labelLarge; }
    // Taken from a default Data, which skips the fonts and the palette. This works for members
    // with an initial value in the struct; a colour read this way would be invalid.
    qreal bodyLineHeight() const { return AppTheme::Data().bodyLineHeight; }
    qreal fieldRadius() const { return AppTheme::Data().fieldRadius; }
    qreal fieldPadX() const { return AppTheme::Data().fieldPadX; }
    qreal fieldPadY() const { return AppTheme::Data().fieldPadY; }
    qreal fieldBorder() const { return AppTheme::Data().fieldBorder; }
    qreal fieldBorderFocused() const { return AppTheme::Data().fieldBorderFocused; }
    qreal cardRadius() const { return AppTheme::Data().cardRadius; }
    qreal dialogRadius() const { return AppTheme::Data().dialogRadius; }
    qreal menuRadius() const { return AppTheme::Data().menuRadius; }
    qreal sheetRadius() const { return AppTheme::Data().sheetRadius; }
    qreal checkBorder() const { return AppTheme::Data().checkBorder; }
    QColor snackBackground() const { return AppTheme::light().snackBackground; }
    QColor snackText() const { return AppTheme::light().snackText; }
    // The alpha is already applied, so QML can use it directly as a highlight colour.
    QColor selection() const { return AppTheme::light().selection; }
    QColor switchThumbOff() const { return AppTheme::light().switchThumbOff; }
    QColor switchTrackOff() const { return AppTheme::light().switchTrackOff; }

signals:
    // Emitted when ThemeService's revision changes. One signal serves the properties that are not
    // CONSTANT, so their bindings all run again, even where the value stays the same.
    void changed();

private:
    // Private, so that QML gets its object from create() and not from a default constructor, which
    // would give the engine an instance separate from I().
    explicit AppThemeQml(QObject *parent = nullptr);
};
