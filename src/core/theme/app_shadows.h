/*
 * Computes the parameters of a glow shadow from a colour and draws nothing itself. The C++ side
 * returns a plain struct, and the QML singleton repacks that struct as a map, so the numbers are
 * set in one place.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

// The glow shadow: one shadow of the colour at 35 % opacity, blur radius 24, offset 0 / 8,
// no spread.
class AppShadows
{
public:
    struct Shadow
    {
        QColor color;
        qreal blurRadius = 0;
        qreal dx = 0;
        qreal dy = 0;
        qreal spread = 0;
    };
    static Shadow glow(const QColor &color)
    {
        QColor c = color;
        // Replaces the alpha the colour came with: a half-transparent input also ends at 0.35.
        c.setAlphaF(0.35);
        // Filled by position, so reordering the fields of Shadow would silently swap these
        // numbers.
        return {c, 24, 0, 8, 0};
    }
};

// QML face: `AppShadows.glow(color)` gives {color, blurRadius, dx, dy, spread}.
class AppShadowsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppShadows)
    QML_SINGLETON
public:
    static AppShadowsQml &I()
    {
        static auto *instance = new AppShadowsQml();
        return *instance;
    }
    static AppShadowsQml *create(QQmlEngine *, QJSEngine *)
    {
        // Keeps the engine from deleting the static instance.
        QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
        return &I();
    }
    Q_INVOKABLE QVariantMap glow(const QColor &color) const
    {
        // The keys below are what QML reads; a renamed key gives undefined there, not a build
        // error.
        const auto s = AppShadows::glow(color);
        return {{QStringLiteral("color"), s.color},
                {QStringLiteral("blurRadius"), s.blurRadius},
                {QStringLiteral("dx"), s.dx},
                {QStringLiteral("dy"), s.dy},
                {QStringLiteral("spread"), s.spread}};
    }

private:
    // Private, so the engine has to use create() and gets the shared instance.
    explicit AppShadowsQml(QObject *parent = nullptr) : QObject(parent) {}
};
