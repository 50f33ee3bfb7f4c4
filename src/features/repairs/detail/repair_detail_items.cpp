#include "features/repairs/detail/repair_detail_items.h"
#include "core/utils/log.h"

#include "features/repairs/detail/repair_detail_view.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// PatternView

PatternView::PatternView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &PatternView::changed, this, [this] { update(); });
}

void PatternView::setPattern(const QString &pattern)
{
    if (m_pattern == pattern)
        return;
    m_pattern = pattern;
    m_dots = RepairDetailView::patternDots(pattern);
    emit changed();
}

void PatternView::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double cell = side / 3;
    auto centre = [cell](int dot) { return QPointF((dot % 3 + 0.5) * cell, (dot / 3 + 0.5) * cell); };
    const double dotR = std::max(2.0, side * 0.045);

    painter->setPen(Qt::NoPen);
    for (int dot = 0; dot < 9; ++dot) {
        painter->setBrush(m_dots.contains(dot) ? m_color : m_dotColor);
        painter->drawEllipse(centre(dot), dotR, dotR);
    }
    if (m_dots.isEmpty())
        return;

    QColor stroke = m_color;
    stroke.setAlphaF(0.75);
    QPen pen(stroke, std::max(2.0, side * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path(centre(m_dots.first()));
    for (qsizetype i = 1; i < m_dots.size(); ++i)
        path.lineTo(centre(m_dots.at(i)));
    painter->drawPath(path);

    // The first dot carries a ring.
    painter->setPen(QPen(m_color, std::max(1.5, side * 0.025)));
    painter->drawEllipse(centre(m_dots.first()), dotR * 2.3, dotR * 2.3);
}

// ---------------------------------------------------------------------------------------------
// HeroGlow

HeroGlow::HeroGlow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &HeroGlow::changed, this, [this] { update(); });
}

void HeroGlow::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width(), height()), m_cornerRadius, m_cornerRadius);
    painter->setClipPath(shape);

    // Centred `outside` px beyond the top end corner.
    const QPointF centre(m_mirrored ? -m_outside : width() + m_outside, -m_outside);
    const double radius = m_glowSize / 2;
    QRadialGradient gradient(centre, radius);
    QColor inner = m_color;
    inner.setAlphaF(0.45);
    QColor outer = m_color;
    outer.setAlphaF(0);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, radius, radius);
}
