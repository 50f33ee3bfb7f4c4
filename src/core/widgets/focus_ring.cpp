/*
 * Picks a focus ring colour that can be seen against what lies around an item. The colours are
 * read from the Rectangle items of the scene, not from pixels: behind looks for the fill just
 * outside the item, fillInside for the one at its centre. pick then compares candidates with both
 * by contrast ratio, trying the caller's preferred colour first.
 */
#include "core/widgets/focus_ring.h"

#include "core/theme/app_colors.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Undoes the sRGB curve, because the luminance weights apply to linear light: 0.5 becomes about
// 0.21.
double channel(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

bool isRectangle(const QQuickItem *item)
{
    // Compared by name along the base classes, so QML types built on Rectangle count too.
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (qstrcmp(m->className(), "QQuickRectangle") == 0)
            return true;
    }
    return false;
}

// The children of `item` in the order they are painted (by z, then as made).
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    QList<QQuickItem *> kids = item->childItems();
    // The sort must be stable, or items with equal z would lose their creation order.
    std::stable_sort(kids.begin(), kids.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return kids;
}

// The topmost opaque fill of `item` and what it holds at `scenePoint`.
std::optional<QColor> fillAt(const QQuickItem *item, QPointF scenePoint, int depth)
{
    // A hidden or nearly transparent item takes its whole subtree out of the search.
    if (!item->isVisible() || item->opacity() < 0.01)
        return std::nullopt;
    // Children are asked before the item's own fill, the last painted first. Each level uses up
    // one step of depth, which bounds the search.
    if (depth > 0) {
        const auto kids = paintOrder(item);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            if (auto c = fillAt(*it, scenePoint, depth - 1))
                return c;
        }
    }
    const QColor own = FocusRing::fillOf(item);
    if (own.isValid() && item->contains(item->mapFromScene(scenePoint)))
        return own;
    return std::nullopt;
}
} // namespace

double FocusRing::luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double FocusRing::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the colours does not matter. Equal colours give 1, black and white 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<QColor> FocusRing::candidates()
{
    return {AppColors::brand, AppColors::lime, AppColors::ink, AppColors::white, AppColors::deep};
}

QColor FocusRing::pick(const QColor &preferred, const QColor &background, const QColor &fill)
{
    QList<QColor> all = candidates();
    if (preferred.isValid())
        all.prepend(preferred);
    const auto shows = [&](const QColor &c) { return contrast(c, background) >= kMinContrast; };
    // Without a known fill there is nothing to stand apart from, so each colour passes.
    const auto apart = [&](const QColor &c) { return !fill.isValid() || contrast(c, fill) >= kApartFromFill; };
    for (const QColor &c : std::as_const(all)) {
        if (shows(c) && apart(c))
            return c;
    }
    // No colour meets both conditions, so the one about the fill is dropped: the ring has to show
    // against the background first.
    for (const QColor &c : std::as_const(all)) {
        if (shows(c))
            return c;
    }
    // The last resort is the strongest contrast there is; the fixed candidates keep the list from
    // being empty.
    return *std::max_element(all.cbegin(), all.cend(), [&](const QColor &a, const QColor &b) {
        return contrast(a, background) < contrast(b, background);
    });
}

QColor FocusRing::fillOf(const QQuickItem *item)
{
    if (!item || !isRectangle(item))
        return {};
    // Its own opacity does not count: a sheet or dialog fades in while the keys arrive.
    const QColor c = item->property("color").value<QColor>();
    // A fill under 90 % opacity lets too much through to count as the colour seen.
    if (!c.isValid() || c.alphaF() < 0.9)
        return {};
    return c;
}

QColor FocusRing::fillInside(const QQuickItem *item)
{
    if (!item)
        return {};
    return fillAt(item, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)), 3).value_or(QColor());
}

QColor FocusRing::behind(const QQuickItem *item)
{
    if (!item)
        return {};
    // A point of the ring: just outside the item's edge, half way down.
    const QPointF point = item->mapToScene(QPointF(-2, item->height() / 2));
    // Climbs from the item to the root. At each level the siblings painted before the current
    // branch are searched, nearest first, then the parent's own fill.
    const QQuickItem *child = item;
    for (const QQuickItem *up = item->parentItem(); up; child = up, up = up->parentItem()) {
        const auto kids = paintOrder(up);
        for (qsizetype i = kids.indexOf(const_cast<QQuickItem *>(child)) - 1; i >= 0; --i) {
            if (auto c = fillAt(kids.at(i), point, 6))
                return *c;
        }
        const QColor own = fillOf(up);
        // The point can lie outside the parent: for an item at x = 0 it is at x = -2, so a parent
        // of the same left edge is passed over and the climb goes on.
        if (own.isValid() && up->contains(up->mapFromScene(point)))
            return own;
    }
    // No fill was found, so the window's colour shows, or the canvas colour for an item in no
    // window.
    const QQuickWindow *window = item->window();
    return window ? window->color() : QColor(AppColors::canvas);
}

FocusRingFace::FocusRingFace(QObject *parent) : QObject(parent) {}

FocusRingFace *FocusRingFace::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new FocusRingFace();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QColor FocusRingFace::colorAround(QQuickItem *item, const QColor &preferred) const
{
    if (!item)
        return preferred;
    // Both lookups run on each call, so the answer follows the scene as it is at that moment.
    return FocusRing::pick(preferred, FocusRing::behind(item), FocusRing::fillInside(item));
}
