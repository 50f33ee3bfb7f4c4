/*
 * Paints a radial gradient that fades out from a point outside the item's top corner, clipped to
 * the rounded card shape.
 */
#include "features/repairs/detail/repair_detail_items.h"
#include "core/utils/log.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// HeroGlow

HeroGlow::HeroGlow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // All the properties share this signal, so setting one of them to a new value schedules a
    // repaint.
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
    // With the defaults the radius is 90 and the centre lies about 57 px diagonally from the
    // corner, so only the glow's edge enters the card.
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
