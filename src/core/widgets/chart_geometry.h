#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// One x position of a trend: the first series' value and, maybe, the second's.
struct ChartPoint
{
    QString label;
    double value = 0;
    std::optional<double> value2;
    // The map TrendChart takes: {"label", "value", "value2" when there is one}.
    QVariantMap toMap() const;
};

// One share of a donut.
struct DonutSlice
{
    QString label;
    double value = 0;
    QColor color;
    // The map DonutChart takes: {"label", "value", "color"}.
    QVariantMap toMap() const;
};

// The geometry of the trend, donut and bar charts, apart from any drawing.
namespace Charts {

// From QML: a list of maps {"label", "value", "value2"}; a missing or null value2 is none.
QList<ChartPoint> pointsFrom(const QVariantList &list);
bool hasSecondSeries(const QList<ChartPoint> &points);

// Trend plot box: x from 8 to W - 8, y from 18 to H - 22 (the 22 px below hold the labels).
inline constexpr double kSide = 8;
inline constexpr double kTop = 18;
inline constexpr double kBelow = 22;
inline constexpr double kTooltipWidth = 150;
// Dots are drawn only for shorter series.
inline constexpr int kDotLimit = 32;

struct Range
{
    double lo = 0;
    double hi = 1;
};
// The smallest and largest of 0 and every value (a missing second value counts as 0); a
// flat range becomes lo .. lo + 1.
Range trendRange(const QList<ChartPoint> &points);
double plotWidth(double width);
double plotHeight(double height);
double plotBottom(double height);
double trendX(int i, int n, double width);
// During the reveal (progress < 1) the curves rise from the bottom of the plot.
double trendY(double v, const Range &range, double height, double progress);
// The four grid lines.
QList<double> gridYs(double height);
bool hasZeroLine(const Range &range);
bool showDots(int n);
// The point under x: none (-1) without points, 0 for one point, else the nearest one.
int pickIndex(double x, int n, double width);
// Left edge of the 150 px tooltip of point i, kept inside the chart.
double tooltipLeft(int i, int n, double width);

// The points of one series (second = the second values, missing ones as 0).
QList<QPointF> seriesPoints(const QList<ChartPoint> &points, bool second, const Range &range, double width,
                            double height, double progress);
// One cubic per gap, both control points at the middle x, at the height of the earlier and
// of the later point: a smooth curve that is flat at every point.
struct Cubic
{
    QPointF from, c1, c2, to;
};
QList<Cubic> smoothSegments(const QList<QPointF> &pts);
QPainterPath linePath(const QList<QPointF> &pts);
// The line path continued down to `bottomY` at the last point, back to the first, closed.
QPainterPath areaPath(const QList<QPointF> &pts, double bottomY);

// Donut: arcs in radians, clockwise from 12 o'clock. Each slice takes |value| / total of the
// circle times the progress; it is drawn 0.03 rad shorter, leaving a gap after it. Slices
// without angle are skipped; a total of 0 gives no arcs.
inline constexpr double kDonutGap = 0.03;
struct Arc
{
    int slice = 0;
    double start = 0;
    double sweep = 0;
};
QList<Arc> donutArcs(const QList<double> &values, double progress);
double donutRingWidth(double side);

// Bars: the largest of 0 and every value; a bar's share of its track (0 when the largest
// is not above 0); the growth time of bar i; the colour of bar i of n.
double barMax(const QList<double> &values);
double barFraction(double value, double max);
int barDurationMs(int i);
QColor barColor(const QColor &base, const QColor &lime, int i, int n);

QColor blend(const QColor &a, const QColor &b, double t);
double easeOutCubic(double t);

} // namespace Charts
