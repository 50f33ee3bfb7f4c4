/*
 * Computes a popup's corner in two steps: pure geometry in window coordinates, then a QML-facing
 * wrapper that maps items into and out of them. The vertical side is chosen from the free room,
 * and both axes pass through the same clamp at the end.
 */
#include "core/widgets/menu_place.h"

#include <QQuickWindow>

#include <algorithm>

namespace MenuPlacement {

namespace {
// The start of a span of `size` placed at `want`, inside [margin, extent - margin].
double fit(double want, double size, double extent, double margin)
{
    const double last = extent - margin - size;
    // std::clamp needs its lower bound not above the upper one, so an oversized menu returns
    // early. Otherwise, with extent 400, margin 8 and size 100, a wanted 350 becomes 292.
    if (last < margin)
        return margin;
    return std::clamp(want, margin, last);
}
} // namespace

QPointF place(QRectF anchor, QSizeF menu, QSizeF window, bool rightToLeft, double gap, double margin)
{
    const double x = fit(rightToLeft ? anchor.left() : anchor.right() - menu.width(), menu.width(),
                         window.width(), margin);

    const double below = anchor.bottom() + gap;
    const double above = anchor.top() - gap - menu.height();
    const double roomBelow = window.height() - margin - below;
    const double roomAbove = anchor.top() - gap - margin;
    double y;
    // For a window 600 high, a button from 500 to 540 and a menu 200 high, the default gap and
    // margin leave 46 below and 486 above, so the menu starts at 294.
    if (menu.height() <= roomBelow)
        y = below;
    else if (menu.height() <= roomAbove)
        y = above;
    else
        y = roomBelow >= roomAbove ? below : above;
    return {x, fit(y, menu.height(), window.height(), margin)};
}

} // namespace MenuPlacement

QPointF MenuPlace::at(QQuickItem *button, QQuickItem *popupParent, QSizeF size, bool rightToLeft, double gap) const
{
    if (!button || !button->window() || !popupParent)
        return {};
    QQuickItem *root = button->window()->contentItem();
    const QRectF anchor = button->mapRectToItem(root, QRectF(0, 0, button->width(), button->height()));
    const QPointF spot = MenuPlacement::place(anchor, size, root->size(), rightToLeft, gap);
    return popupParent->mapFromItem(root, spot);
}
