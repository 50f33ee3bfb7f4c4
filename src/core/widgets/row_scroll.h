#pragma once

#include <QPointF>

// Scrolling a horizontal row (tabs, chips) the desktop way: by the mouse wheel, and so that
// a chosen item stays in view. Positions are the row's content offset (Flickable.contentX).
namespace RowScroll {
// Pixels per wheel notch (an angle delta of 120).
inline constexpr double kNotch = 60;

// The offset after a wheel turn. A vertical turn moves along the reading direction (down
// goes towards the row's end: right in left-to-right, left in right-to-left); a horizontal
// turn (a tilt wheel, a touchpad) moves the way it points. `pixelDelta`, when a device gives
// one, wins over `angleDelta`. The result stays within 0 and contentWidth - viewWidth.
double wheel(double contentX, QPointF angleDelta, QPointF pixelDelta, double contentWidth, double viewWidth,
             bool rightToLeft);

// The offset at the row's reading start: 0, or its far end (contentWidth - viewWidth) in
// right-to-left.
double start(double contentWidth, double viewWidth, bool rightToLeft);

// The offset nearest to `contentX` that shows the item [itemX, itemX + itemWidth] whole,
// with `margin` beside it where there is room; within 0 and contentWidth - viewWidth.
double reveal(double contentX, double itemX, double itemWidth, double viewWidth, double contentWidth,
              double margin = 16);
}
