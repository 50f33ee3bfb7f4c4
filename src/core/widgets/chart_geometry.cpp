/*
 * Works out where charts draw, without painting: data lists become points, points become pixel
 * positions within the plot margins, and positions become curves, arcs or bar fractions. For a
 * trend, `trendRange` comes first, and its range must be passed to every later step so that both
 * series share one scale. The functions keep no state, and the `progress` arguments scale the
 * result for an animation, from 0 for its start to 1 for the full shape.
 */
#include "core/widgets/chart_geometry.h"

#include "core/utils/bounded.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>

QVariantMap ChartPoint::toMap() const
{
    // The second value gets a key only when it is set, so `pointsFrom` can tell a missing value
    // from 0.
    QVariantMap m{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    if (value2)
        m.insert(QStringLiteral("value2"), *value2);
    return m;
}

QVariantMap DonutSlice::toMap() const
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("color"), color}};
}

namespace Charts {

QList<ChartPoint> pointsFrom(const QVariantList &list)
{
    QList<ChartPoint> out;
    out.reserve(list.size());
    for (const QVariant &v : list) {
        const QVariantMap m = v.toMap();
        ChartPoint p;
        p.label = m.value(QStringLiteral("label")).toString();
        p.value = m.value(QStringLiteral("value")).toDouble();
        const QVariant v2 = m.value(QStringLiteral("value2"));
        if (v2.isValid() && !v2.isNull())
            p.value2 = v2.toDouble();
        out.append(p);
    }
    return out;
}

bool hasSecondSeries(const QList<ChartPoint> &points)
{
    return std::any_of(points.cbegin(), points.cend(), [](const ChartPoint &p) { return p.value2.has_value(); });
}

Range trendRange(const QList<ChartPoint> &points)
{
    // Starting at 0 keeps zero inside the range, so a missing second value counted as 0 does not
    // widen it.
    Range r{0, 0};
    for (const ChartPoint &p : points) {
        const double v2 = p.value2.value_or(0);
        r.lo = std::min({r.lo, p.value, v2});
        r.hi = std::max({r.hi, p.value, v2});
    }
    // Happens only when everything is 0 or the list is empty; the range 0 to 1 keeps `trendY` from
    // dividing by zero.
    if (r.hi == r.lo)
        r.hi = r.lo + 1;
    return r;
}

double plotWidth(double width) { return width - 2 * kSide; }
double plotHeight(double height) { return height - kTop - kBelow; }
double plotBottom(double height) { return kTop + plotHeight(height); }

double trendX(int i, int n, double width)
{
    const double w = plotWidth(width);
    // A lone point sits in the middle, which also avoids dividing by n - 1 = 0.
    if (n <= 1)
        return kSide + w / 2;
    return kSide + w * i / (n - 1);
}

double trendY(double v, const Range &range, double height, double progress)
{
    const double h = plotHeight(height);
    // Pixel y grows downwards, so the value's share of the range is taken off the bottom edge. In
    // a range of -50 to 150, the value 50 lies halfway up. At progress 0 every point rests on the
    // bottom edge, not on the zero line.
    return kTop + h - (v - range.lo) / (range.hi - range.lo) * h * progress;
}

QList<double> gridYs(double height)
{
    const double h = plotHeight(height);
    return {kTop, kTop + h / 3, kTop + 2 * h / 3, kTop + h};
}

bool hasZeroLine(const Range &range) { return range.lo < 0; }

bool showDots(int n) { return n < kDotLimit; }

int pickIndex(double x, int n, double width)
{
    if (n <= 0)
        return -1;
    if (n == 1)
        return 0;
    const double step = plotWidth(width) / (n - 1);
    // Rounding gives each point half a step on either side: with steps of 100 px, 149 px into the
    // plot picks point 1 and 151 px picks point 2. Positions in the margins go to the nearest end.
    const int i = Bounded::toInt(std::round((x - kSide) / step));
    return std::clamp(i, 0, n - 1);
}

double tooltipLeft(int i, int n, double width)
{
    const double xi = n == 1 ? width / 2 : trendX(i, n, width);
    // In a chart narrower than the tooltip the upper limit becomes 0, which keeps the clamp's
    // bounds in order.
    return std::clamp(xi - kTooltipWidth / 2, 0.0, std::max(0.0, width - kTooltipWidth));
}

QList<QPointF> seriesPoints(const QList<ChartPoint> &points, bool second, const Range &range, double width,
                            double height, double progress)
{
    QList<QPointF> out;
    const int n = static_cast<int>(points.size());
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // A missing second value is drawn at 0, as `trendRange` counts it.
        const double v = second ? points[i].value2.value_or(0) : points[i].value;
        out.append({trendX(i, n, width), trendY(v, range, height, progress)});
    }
    return out;
}

QList<Cubic> smoothSegments(const QList<QPointF> &pts)
{
    QList<Cubic> out;
    for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
        const QPointF a = pts[i];
        const QPointF b = pts[i + 1];
        // Both control points sit at the middle x, each at the height of its own end, so the curve
        // is level at the points and never rises or dips beyond them. From (0, 10) to (100, 30)
        // they are (50, 10) and (50, 30).
        const double mid = (a.x() + b.x()) / 2;
        out.append({a, {mid, a.y()}, {mid, b.y()}, b});
    }
    return out;
}

QPainterPath linePath(const QList<QPointF> &pts)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts.first());
    for (const Cubic &c : smoothSegments(pts))
        path.cubicTo(c.c1, c.c2, c.to);
    return path;
}

QPainterPath areaPath(const QList<QPointF> &pts, double bottomY)
{
    QPainterPath path = linePath(pts);
    if (pts.isEmpty())
        return path;
    // Runs down to the base under the last point and back under the first, closing the area below
    // the curve.
    path.lineTo(pts.last().x(), bottomY);
    path.lineTo(pts.first().x(), bottomY);
    path.closeSubpath();
    return path;
}

QList<Arc> donutArcs(const QList<double> &values, double progress)
{
    QList<Arc> out;
    double total = 0;
    for (double v : values)
        total += std::abs(v);
    // Written this way round so that a NaN total is refused as well as 0.
    if (!(total > 0))
        return out;
    double start = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double angle = std::abs(values[i]) / total * 2 * std::numbers::pi * progress;
        if (angle <= 0)
            continue;
        // The arc carries the index in `values`, since zero values are skipped: 1, 0, 3 gives arcs
        // 0 and 2, taking a quarter and three quarters of the ring. The gap shortens the arc only,
        // while `start` moves by the full angle, so gaps do not shift later slices.
        out.append({static_cast<int>(i), start, std::max(0.0, angle - kDonutGap)});
        start += angle;
    }
    return out;
}

double donutRingWidth(double side) { return 0.14 * side; }

double barMax(const QList<double> &values)
{
    // Starting at 0 means an empty or all-negative list gives 0, for which `barFraction` returns
    // 0.
    double m = 0;
    for (double v : values)
        m = std::max(m, v);
    return m;
}

double barFraction(double value, double max)
{
    if (!(max > 0))
        return 0;
    return std::clamp(value / max, 0.0, 1.0);
}

int barDurationMs(int i) { return 700 + 90 * i; }

QColor barColor(const QColor &base, const QColor &lime, int i, int n)
{
    // For i below n the share stays under 1, so the last bar stops short of `lime`: four bars use
    // 0, 0.25, 0.5 and 0.75.
    return blend(base, lime, static_cast<double>(i) / std::max(1, n));
}

QColor blend(const QColor &a, const QColor &b, double t)
{
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF())), static_cast<float>(mix(a.greenF(), b.greenF())),
                            static_cast<float>(mix(a.blueF(), b.blueF())), static_cast<float>(mix(a.alphaF(), b.alphaF())));
}

double easeOutCubic(double t)
{
    // Fast at first and slow at the end: halfway through, the result is already 1 - 0.125 = 0.875.
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

} // namespace Charts
