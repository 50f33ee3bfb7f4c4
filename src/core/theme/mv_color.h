#pragma once

#include <QColor>
#include <QtGlobal>

// A colour with a light and a dark ARGB value. It reads as an ordinary colour: every read
// takes the dark value while ThemeService::isDark() is set and the light value otherwise,
// so anything drawn after the flag changes shows the other variant.
class MvColor
{
public:
    constexpr MvColor() = default;
    constexpr MvColor(quint32 light, quint32 dark) : m_light(light), m_dark(dark) {}
    // The same value in both variants.
    constexpr explicit MvColor(quint32 both) : m_light(both), m_dark(both) {}

    constexpr quint32 light() const { return m_light; }
    constexpr quint32 dark() const { return m_dark; }
    quint32 argb() const;

    QColor color() const { return QColor::fromRgba(argb()); }
    operator QColor() const { return color(); }

    int alpha() const { return qAlpha(argb()); }
    int red() const { return qRed(argb()); }
    int green() const { return qGreen(argb()); }
    int blue() const { return qBlue(argb()); }

    // The effective colour with its alpha replaced (0..1).
    QColor withAlpha(qreal a) const
    {
        QColor c = color();
        c.setAlphaF(a);
        return c;
    }

    constexpr bool operator==(const MvColor &o) const { return m_light == o.m_light && m_dark == o.m_dark; }

private:
    quint32 m_light = 0xFF000000;
    quint32 m_dark = 0xFF000000;
};
