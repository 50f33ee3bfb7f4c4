/*
 * Paints the trend curves and the donut ring for QML. A setter stores its value, emits a signal
 * and asks for a repaint; Qt later calls paint, which gets positions, paths and arcs from Charts
 * and turns them into painter calls. The trend parses its list once, when it is set, while the
 * donut keeps the QML list and reads values and colours from it at each paint.
 */
#include "core/widgets/chart_items.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantMap>

#include <numbers>

namespace {
QColor _alpha(QColor c, qreal a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}
} // namespace

TrendPainter::TrendPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The style properties write straight to members and have no setter that could ask for a
    // repaint, so their shared signal does it.
    connect(this, &TrendPainter::styleChanged, this, [this] { update(); });
}

void TrendPainter::setPoints(const QVariantList &points)
{
    m_raw = points;
    // Parsed before the signal goes out, because count is notified by it too and reads m_points.
    m_points = Charts::pointsFrom(points);
    emit pointsChanged();
    update();
}

void TrendPainter::setProgress(qreal p)
{
    // The comparison is relative, so 0 equals only 0 and a reset from 1 to 0 gets through.
    if (qFuzzyCompare(p, m_progress))
        return;
    m_progress = p;
    emit progressChanged();
    update();
}

void TrendPainter::setSelected(int i)
{
    if (i == m_selected)
        return;
    m_selected = i;
    emit selectedChanged();
    update();
}

void TrendPainter::drawSeries(QPainter *p, const QList<QPointF> &pts, const QColor &color, bool area, double bottom)
{
    // A single point encloses no area. The fill fades from 28 % at the top of the plot to nothing
    // at its bottom.
    if (area && pts.size() > 1) {
        QLinearGradient g(0, Charts::kTop, 0, bottom);
        g.setColorAt(0, _alpha(color, 0.28));
        g.setColorAt(1, _alpha(color, 0));
        p->fillPath(Charts::areaPath(pts, bottom), g);
    }
    p->setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(Charts::linePath(pts));
    if (!Charts::showDots(static_cast<int>(pts.size())))
        return;
    p->setPen(Qt::NoPen);
    for (qsizetype i = 0; i < pts.size(); ++i) {
        const bool sel = i == m_selected;
        p->setBrush(color);
        const double r = sel ? 5 : 2.6;
        p->drawEllipse(pts[i], r, r);
        if (sel) {
            p->setBrush(_alpha(color, 0.2));
            p->drawEllipse(pts[i], 9, 9);
        }
    }
}

void TrendPainter::paint(QPainter *p)
{
    const double W = width();
    const double H = height();
    const int n = count();
    // From here on there is at least one point, which first() and last() below rely on.
    if (n == 0 || W <= 0 || H <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    const Charts::Range range = Charts::trendRange(m_points);
    const double left = Charts::kSide;
    const double right = W - Charts::kSide;
    const double bottom = Charts::plotBottom(H);

    p->setPen(QPen(m_gridColor, 1));
    for (double y : Charts::gridYs(H))
        p->drawLine(QPointF(left, y), QPointF(right, y));
    if (Charts::hasZeroLine(range)) {
        // Takes the same progress as the curves, so the line keeps in step with them during the
        // reveal.
        const double y0 = Charts::trendY(0, range, H, m_progress);
        p->setPen(QPen(_alpha(m_mutedColor, 0.4), 1));
        p->drawLine(QPointF(left, y0), QPointF(right, y0));
    }

    // Drawn before the first series, so that one and its area end up on top.
    if (Charts::hasSecondSeries(m_points))
        drawSeries(p, Charts::seriesPoints(m_points, true, range, W, H, m_progress), m_colorB, false, bottom);
    drawSeries(p, Charts::seriesPoints(m_points, false, range, W, H, m_progress), m_colorA, true, bottom);

    // setSelected takes any index and setPoints keeps the old one, so it can lie past the end;
    // then no line is drawn.
    if (m_selected >= 0 && m_selected < n) {
        const double x = Charts::trendX(m_selected, n, W);
        p->setPen(QPen(_alpha(m_mutedColor, 0.35), 1));
        p->drawLine(QPointF(x, Charts::kTop), QPointF(x, bottom));
    }

    QFont font(m_fontFamily.isEmpty() ? p->font().family() : m_fontFamily);
    font.setPixelSize(11); // 10.5 px, rounded to whole pixels
    font.setWeight(QFont::DemiBold);
    p->setFont(font);
    p->setPen(m_mutedColor);
    const QFontMetricsF fm(font);
    const double baseline = H - fm.descent();
    const QString first = m_points.first().label;
    p->drawText(QPointF(left, baseline), first);
    // With one point both labels would be the same text.
    if (n > 1) {
        const QString last = m_points.last().label;
        p->drawText(QPointF(right - fm.horizontalAdvance(last), baseline), last);
    }
}

DonutPainter::DonutPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DonutPainter::styleChanged, this, [this] { update(); });
}

void DonutPainter::setSlices(const QVariantList &slices)
{
    m_slices = slices;
    emit slicesChanged();
    update();
}

void DonutPainter::setProgress(qreal p)
{
    if (qFuzzyCompare(p, m_progress))
        return;
    m_progress = p;
    emit progressChanged();
    update();
}

void DonutPainter::paint(QPainter *p)
{
    const double s = std::min(width(), height());
    if (s <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    const double b = Charts::donutRingWidth(s);
    // The pen is centred on the outline, so the square is inset by half the ring width. For a 100
    // by 140 item and b = 20 it starts at (10, 30) and is 80 wide; the stroke covers radii 30 to
    // 50.
    const QRectF ring((width() - s) / 2 + b / 2, (height() - s) / 2 + b / 2, s - b, s - b);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(m_trackColor, b, Qt::SolidLine, Qt::FlatCap));
    p->drawEllipse(ring);

    // Kept in the order of m_slices, because arc.slice indexes that list below.
    QList<double> values;
    for (const QVariant &v : m_slices)
        values.append(v.toMap().value(QStringLiteral("value")).toDouble());
    const double toDeg = 180.0 / std::numbers::pi;
    for (const Charts::Arc &arc : Charts::donutArcs(values, m_progress)) {
        if (arc.sweep <= 0)
            continue;
        const QColor color = m_slices[arc.slice].toMap().value(QStringLiteral("color")).value<QColor>();
        p->setPen(QPen(color, b, Qt::SolidLine, Qt::FlatCap));
        // Qt counts counter-clockwise from 3 o'clock in 1/16 degree.
        const int start = qRound((90.0 - arc.start * toDeg) * 16);
        // A negative span runs clockwise: start 0 and sweep pi / 2 give 1440 and -1440, from 12
        // o'clock to 3 o'clock.
        const int span = -qRound(arc.sweep * toDeg * 16);
        p->drawArc(ring, start, span);
    }
}
