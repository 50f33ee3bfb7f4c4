/*
 * Picks colours at the moment they are read: a token carries both values, and argb() asks
 * ThemeService which appearance is in force. The QML singleton passes ThemeService's
 * revisionChanged on as its own changed signal, so bindings fetch their colours again after a
 * switch.
 */
#include "core/theme/app_colors.h"

#include "core/theme/theme_service.h"

#include <QHash>

quint32 MvColor::argb() const { return ThemeService::isDark() ? m_dark : m_light; }

MvColor AppColors::status(const QString &status)
{
    // Built once, on the first call. Keys match exactly, case included, so "Ready" misses and
    // falls back.
    static const QHash<QString, MvColor> table{
        {QStringLiteral("pending"), {0xFFE8590C, 0xFFF08A4B}},
        {QStringLiteral("progress"), {0xFF0E8FC9, 0xFF4CB8E8}},
        {QStringLiteral("ready"), {0xFF4F46E5, 0xFF8C86F0}},
        {QStringLiteral("delivered"), {0xFF10A673, 0xFF3CC48A}},
        {QStringLiteral("cancelled"), {0xFFDC3B3B, 0xFFEE6F68}},
        {QStringLiteral("overdue"), {0xFFE11D48, 0xFFF0587A}},
        {QStringLiteral("awaiting"), {0xFFD97706, 0xFFE9A13B}},
        {QStringLiteral("rejected"), {0xFFDB2777, 0xFFEC6AA6}},
        {QStringLiteral("unrepairable"), {0xFF64748B, 0xFF94A3B8}},
    };
    return table.value(status, muted);
}

AppColorsQml::AppColorsQml(QObject *parent) : QObject(parent)
{
    connect(&ThemeService::I(), &ThemeService::revisionChanged, this, &AppColorsQml::changed);
}

AppColorsQml &AppColorsQml::I()
{
    static auto *instance = new AppColorsQml();
    return *instance;
}

AppColorsQml *AppColorsQml::create(QQmlEngine *, QJSEngine *)
{
    // Without this the engine could take ownership and delete the static object that I() keeps
    // returning.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

int AppColorsQml::revision() const { return ThemeService::I().revision(); }

QColor AppColorsQml::status(const QString &status, int) const { return AppColors::status(status); }

QColor AppColorsQml::alpha(const QColor &color, qreal opacity) const
{
    QColor c = color;
    // The given opacity replaces the colour's own alpha, it does not multiply it. An input of 1.4
    // becomes 1.0 and -0.2 becomes 0.
    c.setAlphaF(qBound(0.0, opacity, 1.0));
    return c;
}
