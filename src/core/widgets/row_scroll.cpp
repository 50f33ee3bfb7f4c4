/*
 * Computes offsets for a horizontal row from plain numbers and keeps no state, so the caller
 * stores the offset and passes it back in.
 */
#include "core/widgets/row_scroll.h"

#include <algorithm>
#include <cmath>

namespace {
double clampOffset(double x, double contentWidth, double viewWidth)
{
    // The inner max keeps the upper bound at 0 when the content is narrower than the view;
    // std::clamp needs a low bound no greater than the high one.
    return std::clamp(x, 0.0, std::max(0.0, contentWidth - viewWidth));
}
} // namespace

double RowScroll::wheel(double contentX, QPointF angleDelta, QPointF pixelDelta, double contentWidth,
                        double viewWidth, bool rightToLeft)
{
    const bool pixels = !pixelDelta.isNull();
    const QPointF d = pixels ? pixelDelta : angleDelta * (kNotch / 120.0);
    double step = 0;
    // A tie counts as vertical. In left-to-right, one notch down (y = -120) scales to -60 and
    // moves the offset by +60.
    if (std::abs(d.y()) >= std::abs(d.x()))
        step = rightToLeft ? d.y() : -d.y();
    else
        step = -d.x();
    return clampOffset(contentX + step, contentWidth, viewWidth);
}

double RowScroll::reveal(double contentX, double itemX, double itemWidth, double viewWidth, double contentWidth,
                         double margin)
{
    // An item wider than the view shows its start.
    const double room = std::max(0.0, (viewWidth - itemWidth) / 2);
    // A 280 wide item in a 300 wide view leaves room 10, so a margin of 16 shrinks to 10.
    const double m = std::min(margin, room);
    double x = contentX;
    if (itemX + itemWidth + m > x + viewWidth)
        x = itemX + itemWidth + m - viewWidth;
    // Tested after the right edge, so the item's start wins when both edges cannot fit.
    if (itemX - m < x)
        x = itemX - m;
    return clampOffset(x, contentWidth, viewWidth);
}

double RowScroll::start(double contentWidth, double viewWidth, bool rightToLeft)
{
    return rightToLeft ? std::max(0.0, contentWidth - viewWidth) : 0.0;
}
