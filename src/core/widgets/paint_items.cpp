#include "core/widgets/paint_items.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantMap>

#include <cmath>
#include <vector>

namespace {
// One horizontal or vertical box-blur pass over premultiplied ARGB.
void _boxPass(QImage &img, int r, bool horizontal)
{
    if (r <= 0)
        return;
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<quint32> buf(len);
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> quint32 & {
            return horizontal ? reinterpret_cast<quint32 *>(img.scanLine(l))[i]
                              : reinterpret_cast<quint32 *>(img.scanLine(i))[l];
        };
        for (int i = 0; i < len; ++i)
            buf[i] = px(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= len)
                return;
            const quint32 v = buf[i];
            sum[0] += sign * int((v >> 24) & 0xFF);
            sum[1] += sign * int((v >> 16) & 0xFF);
            sum[2] += sign * int((v >> 8) & 0xFF);
            sum[3] += sign * int(v & 0xFF);
        };
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        for (int i = 0; i < len; ++i) {
            px(i) = (quint32(sum[0] / window) << 24) | (quint32(sum[1] / window) << 16)
                    | (quint32(sum[2] / window) << 8) | quint32(sum[3] / window);
            add(i + r + 1, 1);
            add(i - r, -1);
        }
    }
}

QColor _color(const QVariant &v)
{
    return v.value<QColor>();
}
} // namespace

void blurImage(QImage &image, qreal radius)
{
    if (radius <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A blur radius reads as sigma = 0.57735 radius + 0.5; three box passes of width
    // sqrt(4 sigma^2 + 1) come close to that Gaussian.
    const qreal sigma = radius * 0.57735 + 0.5;
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        _boxPass(image, r, true);
        _boxPass(image, r, false);
    }
}

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void SoftShadow::setShadows(const QVariantList &shadows)
{
    m_shadows = shadows;
    emit changed();
    update();
}

void SoftShadow::setRadius(qreal r)
{
    m_radius = r;
    emit changed();
    update();
}

void SoftShadow::setMargin(qreal m)
{
    m_margin = m;
    emit changed();
    update();
}

void SoftShadow::paint(QPainter *painter)
{
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    for (const QVariant &v : m_shadows) {
        const QVariantMap s = v.toMap();
        const QColor color = _color(s.value(QStringLiteral("color")));
        if (!color.isValid() || color.alpha() == 0)
            continue;
        const qreal blur = s.value(QStringLiteral("blur")).toReal();
        const qreal spread = s.value(QStringLiteral("spread")).toReal();
        const QPointF offset(s.value(QStringLiteral("dx")).toReal(), s.value(QStringLiteral("dy")).toReal());
        QImage img(QSize(int(std::ceil(width())), int(std::ceil(height()))), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            const QRectF r = box.adjusted(-spread, -spread, spread, spread).translated(offset);
            const qreal radius = std::min({m_radius + spread, r.width() / 2, r.height() / 2});
            p.drawRoundedRect(r, radius, radius);
        }
        blurImage(img, blur);
        painter->drawImage(QPointF(0, 0), img);
    }
}

SkeletonPainter::SkeletonPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SkeletonPainter::changed, this, [this] { update(); });
}

qreal SkeletonPainter::contentHeight() const
{
    return m_count <= 0 ? 0 : m_count * m_rowHeight + (m_count - 1) * 10;
}

void SkeletonPainter::paint(QPainter *painter)
{
    const int w = int(std::ceil(width()));
    const int h = int(std::ceil(height()));
    if (w <= 0 || h <= 0)
        return;
    QImage layer(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    auto block = [&](qreal x, qreal y, qreal bw, qreal bh, qreal r, const QRectF &row) {
        // Blocks are laid out from the row's start edge.
        const qreal left = m_mirrored ? row.right() - (x - row.left()) - bw : x;
        p.setPen(Qt::NoPen);
        p.setBrush(m_block);
        p.drawRoundedRect(QRectF(left, y, bw, bh), r, r);
    };
    for (int i = 0; i < m_count; ++i) {
        const QRectF row(0.5, i * (m_rowHeight + 10) + 0.5, width() - 1, m_rowHeight - 1);
        p.setPen(QPen(m_line, 1));
        p.setBrush(m_surface);
        p.drawRoundedRect(row, 16, 16);
        const qreal inner = 14;
        const qreal cy = row.top() + row.height() / 2;
        block(row.left() + inner, cy - 22, 44, 44, 12, row);
        const qreal textX = row.left() + inner + 44 + 12;
        block(textX, cy - 16, 140, 14, 8, row);
        block(textX, cy + 6, 90, 10, 8, row);
        const qreal pillX = row.right() - inner - 60;
        block(pillX, cy - 11, 60, 22, 11, row);
    }
    // The sheen: transparent, bright, transparent over half the width, from alignment
    // 3.2t - 1.6 to 3.2t - 0.6 (-1 the left edge, +1 the right edge), only where rows paint.
    const qreal a0 = 3.2 * m_phase - 1.6;
    const qreal a1 = 3.2 * m_phase - 0.6;
    const qreal x0 = (a0 + 1) / 2 * width();
    const qreal x1 = (a1 + 1) / 2 * width();
    QLinearGradient g(x0, 0, x1, 0);
    QColor clear = m_sheen;
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.5, m_sheen);
    g.setColorAt(1, clear);
    g.setSpread(QGradient::PadSpread);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(QRectF(0, 0, width(), height()), g);
    p.end();
    painter->drawImage(QPointF(0, 0), layer);
}

ArcItem::ArcItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ArcItem::changed, this, [this] { update(); });
}

void ArcItem::paint(QPainter *painter)
{
    const qreal s = std::min(width(), height());
    if (s <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF r((width() - s) / 2 + m_stroke / 2, (height() - s) / 2 + m_stroke / 2, s - m_stroke, s - m_stroke);
    painter->drawArc(r, 90 * 16, -qRound(std::clamp(m_span, 0.0, 1.0) * 360 * 16));
}
