/*
 * Defines the palette as compile-time pairs of ARGB values and hands the colour in force to C++
 * and QML. A getter of the QML class converts its token to QColor when it is called, so no
 * resolved colour is stored here. QML learns that earlier results are out of date through one
 * changed signal shared by the properties. A token that QML should see needs three matching
 * pieces: the constant, a getter and a Q_PROPERTY line.
 */
#pragma once

#include "core/theme/mv_color.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The palette: every design colour as a token with a light and a dark value.
class AppColors
{
public:
    // Values are 0xAARRGGBB, the light appearance first. Here both are opaque (FF) and the dark
    // appearance gets the brighter green, 379683 instead of 124E4A.
    static constexpr MvColor brand{0xFF124E4A, 0xFF379683};
    static constexpr MvColor brandSoft{0xFFEAF2EE, 0xFF173A33};
    static constexpr MvColor lime{0xFFD4F479, 0xFFD4F479};
    static constexpr MvColor limeDeep{0xFFB9E35A, 0xFFB9E35A};
    // Equal values keep a colour fixed across appearances. AppTheme puts deep on lime as its
    // onSecondary, and that pair stays readable because neither of the two changes.
    static constexpr MvColor deep{0xFF0B332F, 0xFF0B332F};
    // Equal to deep in the light appearance and darker than it in the dark one.
    static constexpr MvColor night{0xFF0B332F, 0xFF0C201D};
    static constexpr MvColor nightDeep{0xFF072420, 0xFF091714};
    static constexpr MvColor surface{0xFFFFFFFF, 0xFF151E1B};
    static constexpr MvColor surfaceAlt{0xFFF1F3EE, 0xFF202B27};
    static constexpr MvColor canvas{0xFFF5F6F1, 0xFF0E1513};
    static constexpr MvColor line{0xFFE7EAE4, 0xFF2A3632};
    // Turns from near-black to near-white with the appearance, so it suits text on surface or
    // canvas. Used as a background it would turn pale in the dark appearance, which is why
    // AppTheme chooses the snack bar colours separately.
    static constexpr MvColor ink{0xFF16302B, 0xFFE4EBE8};
    static constexpr MvColor muted{0xFF5F6E69, 0xFFA1AFA9};
    static constexpr MvColor hint{0xFF96A29C, 0xFF6F7D77};
    static constexpr MvColor danger{0xFFC2413A, 0xFFEE6F68};
    static constexpr MvColor success{0xFF1F9D6B, 0xFF3CC48A};
    static constexpr MvColor warning{0xFFC27A12, 0xFFE0A23A};
    static constexpr MvColor info{0xFF3B6FB6, 0xFF6F9EE8};
    static constexpr MvColor chat{0xFF1FAF5A, 0xFF34C46E};
    static constexpr MvColor white{0xFFFFFFFF, 0xFFFFFFFF};
    // Translucent: the alpha C7 is 199 of 255, about 78 %, so the result depends on what is
    // painted beneath.
    static constexpr MvColor mint{0xC7EAFFF6, 0xC7EAFFF6};
    // The same colour as mint at alpha 8C, 140 of 255 or about 55 %.
    static constexpr MvColor mintFaint{0x8CEAFFF6, 0x8CEAFFF6};
    // White at about 12 % (1F is 31 of 255) in the light appearance and about 8 % (14 is 20 of
    // 255) in the dark one.
    static constexpr MvColor glass{0x1FFFFFFF, 0x14FFFFFF};

    // The colour of a repair status; an unknown status gives `muted`.
    static MvColor status(const QString &status);
};

// QML face of the palette (`AppColors.brand`, `AppColors.status(s)`): each property is the
// effective colour of the current appearance and changes with it.
class AppColorsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppColors)
    QML_SINGLETON
    Q_PROPERTY(QColor brand READ brandColor NOTIFY changed)
    Q_PROPERTY(QColor brandSoft READ brandSoftColor NOTIFY changed)
    Q_PROPERTY(QColor lime READ limeColor NOTIFY changed)
    Q_PROPERTY(QColor limeDeep READ limeDeepColor NOTIFY changed)
    Q_PROPERTY(QColor deep READ deepColor NOTIFY changed)
    Q_PROPERTY(QColor night READ nightColor NOTIFY changed)
    Q_PROPERTY(QColor nightDeep READ nightDeepColor NOTIFY changed)
    Q_PROPERTY(QColor surface READ surfaceColor NOTIFY changed)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAltColor NOTIFY changed)
    Q_PROPERTY(QColor canvas READ canvasColor NOTIFY changed)
    Q_PROPERTY(QColor line READ lineColor NOTIFY changed)
    Q_PROPERTY(QColor ink READ inkColor NOTIFY changed)
    Q_PROPERTY(QColor muted READ mutedColor NOTIFY changed)
    Q_PROPERTY(QColor hint READ hintColor NOTIFY changed)
    Q_PROPERTY(QColor danger READ dangerColor NOTIFY changed)
    Q_PROPERTY(QColor success READ successColor NOTIFY changed)
    Q_PROPERTY(QColor warning READ warningColor NOTIFY changed)
    Q_PROPERTY(QColor info READ infoColor NOTIFY changed)
    Q_PROPERTY(QColor chat READ chatColor NOTIFY changed)
    Q_PROPERTY(QColor white READ whiteColor NOTIFY changed)
    Q_PROPERTY(QColor mint READ mintColor NOTIFY changed)
    Q_PROPERTY(QColor mintFaint READ mintFaintColor NOTIFY changed)
    Q_PROPERTY(QColor glass READ glassColor NOTIFY changed)
    // Changes with the appearance (the same counter as ThemeService.revision).
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    // Made on first use and shared by C++ and QML; create() hands the engine this same object.
    static AppColorsQml &I();
    static AppColorsQml *create(QQmlEngine *, QJSEngine *);

    // Read straight from ThemeService, with no copy kept here, so it cannot fall behind that
    // counter.
    int revision() const;
    // This getter and those below resolve the token on each call. A caller that stores the QColor
    // keeps the old appearance's colour until it asks again.
    QColor brandColor() const { return AppColors::brand; }
    QColor brandSoftColor() const { return AppColors::brandSoft; }
    QColor limeColor() const { return AppColors::lime; }
    QColor limeDeepColor() const { return AppColors::limeDeep; }
    QColor deepColor() const { return AppColors::deep; }
    QColor nightColor() const { return AppColors::night; }
    QColor nightDeepColor() const { return AppColors::nightDeep; }
    QColor surfaceColor() const { return AppColors::surface; }
    QColor surfaceAltColor() const { return AppColors::surfaceAlt; }
    QColor canvasColor() const { return AppColors::canvas; }
    QColor lineColor() const { return AppColors::line; }
    QColor inkColor() const { return AppColors::ink; }
    QColor mutedColor() const { return AppColors::muted; }
    QColor hintColor() const { return AppColors::hint; }
    QColor dangerColor() const { return AppColors::danger; }
    QColor successColor() const { return AppColors::success; }
    QColor warningColor() const { return AppColors::warning; }
    QColor infoColor() const { return AppColors::info; }
    QColor chatColor() const { return AppColors::chat; }
    QColor whiteColor() const { return AppColors::white; }
    QColor mintColor() const { return AppColors::mint; }
    QColor mintFaintColor() const { return AppColors::mintFaint; }
    QColor glassColor() const { return AppColors::glass; }
    // `revision` is only there so bindings re-run: AppColors.status(s, ThemeService.revision).
    Q_INVOKABLE QColor status(const QString &status, int revision = 0) const;
    // A token's colour with another opacity (0..1), e.g. AppColors.alpha(AppColors.brand, 0.25).
    Q_INVOKABLE QColor alpha(const QColor &color, qreal opacity) const;

signals:
    // Carries no value: it tells bindings to read again. Results of the invokable methods are not
    // refreshed by it unless the binding also reads a property such as revision.
    void changed();

private:
    // Private, so the QML engine cannot construct a second object itself and has to go through
    // create().
    explicit AppColorsQml(QObject *parent = nullptr);
};
