#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

// The colour of the keyboard focus ring: one that stands out from what lies behind it, on
// light pages, dark sidebars and backdrops alike.
namespace FocusRing {
// The least contrast a ring needs against what is behind it.
inline constexpr double kMinContrast = 3.0;
// Below this contrast against the fill of the item it surrounds a ring reads as the item's own
// edge (a green ring round a green button).
inline constexpr double kApartFromFill = 1.5;

// Relative luminance of a colour (sRGB, alpha ignored), 0..1.
double luminance(const QColor &c);
// Contrast ratio of two colours, 1..21.
double contrast(const QColor &a, const QColor &b);
// The ring colours tried after the preferred one, in the current theme.
QList<QColor> candidates();
// The ring colour for `preferred` on `background` around an item filled with `fill` (invalid
// when it has no fill of its own): the first of `preferred` and `candidates()` that has
// kMinContrast against the background and stands apart from the fill, else the first that has
// that contrast, else the one with the most.
QColor pick(const QColor &preferred, const QColor &background, const QColor &fill = QColor());
// The opaque fill of `item` itself (a rectangle's colour, whatever the item's opacity: what
// fades in is drawn in full a moment later), invalid when it has none.
QColor fillOf(const QQuickItem *item);
// The topmost opaque fill of `item` or of what it holds, at its middle (a button's pill);
// invalid when there is none.
QColor fillInside(const QQuickItem *item);
// What a ring drawn just outside `item` lies on: the topmost opaque fill painted under it
// there, else the window's colour.
QColor behind(const QQuickItem *item);
} // namespace FocusRing

// QML's face of FocusRing (named FocusRing there).
class FocusRingFace : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FocusRing)
    QML_SINGLETON
public:
    static FocusRingFace *create(QQmlEngine *, QJSEngine *);

    // The ring colour around `item` (the item the ring surrounds), `preferred` when it shows.
    Q_INVOKABLE QColor colorAround(QQuickItem *item, const QColor &preferred) const;

private:
    explicit FocusRingFace(QObject *parent = nullptr);
};
