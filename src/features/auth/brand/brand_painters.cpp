/*
 * Paints the brand mark, an animated ticket card, the screen backdrop and a glass panel as Qt
 * Quick items. Setters return early on an unchanged value; otherwise they store it, emit their
 * signal and call update(), and Qt calls paint() later. Drawing depends on the item's size and
 * these stored values, so a new input needs the same three steps. PulsePainter also keeps a
 * blurred shadow between paints, renewed when the size changes.
 */
#include "features/auth/brand/brand_painters.h"

#include "core/widgets/paint_items.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>

namespace {
constexpr qreal kPi = 3.14159265358979323846;

// Screen angle (y down) of `p` around `c`, in Qt's arc convention (counter-clockwise positive).
qreal _qtAngle(QPointF c, QPointF p)
{
    // With y pointing down, atan2 grows clockwise, so the sign is flipped: a point straight above
    // the centre gives -90 from atan2 and 90 here.
    return -std::atan2(p.y() - c.y(), p.x() - c.x()) * 180.0 / kPi;
}

QPainterPath _badge()
{
    // A pointy-topped hexagon around (256, 256) in a 512 unit square, with its corners 244 from
    // the centre. Each quadTo uses the sharp corner as control point and starts and ends 46 units
    // from it, which rounds it. closeSubpath() draws the last edge, at the upper left.
    QPainterPath p;
    p.moveTo(216.16, 35);
    p.quadTo(256, 12, 295.84, 35);
    p.lineTo(427.47, 111);
    p.quadTo(467.31, 134, 467.31, 180);
    p.lineTo(467.31, 332);
    p.quadTo(467.31, 378, 427.47, 401);
    p.lineTo(295.84, 477);
    p.quadTo(256, 500, 216.16, 477);
    p.lineTo(84.53, 401);
    p.quadTo(44.69, 378, 44.69, 332);
    p.lineTo(44.69, 180);
    p.quadTo(44.69, 134, 84.53, 111);
    p.closeSubpath();
    return p;
}

QPainterPath _wrenchHead()
{
    // A disc of radius 72 around (322, 190) with a 50 wide slot ending in a half circle,
    // open towards the upper right.
    const QPointF c(322, 190);
    // a and b are the slot's two mouth corners on the disc's edge; d and e are the matching inner
    // ends, 50 apart.
    const QPointF a(387.42, 159.93), b(352.07, 124.58), d(308.56, 168.08), e(343.92, 203.44);
    QPainterPath p;
    p.moveTo(a);
    const qreal a0 = _qtAngle(c, a);
    qreal sweep = _qtAngle(c, b) - a0; // clockwise on screen: negative, the long way round
    // a lies at about 24.7 degrees and b at 65.3, so the plain difference of 40.6 would run across
    // the slot's mouth. Taking off 360 gives -319.4, the rest of the disc.
    if (sweep > 0)
        sweep -= 360;
    p.arcTo(QRectF(c.x() - 72, c.y() - 72, 144, 144), a0, sweep);
    p.lineTo(d);
    const QPointF m((d.x() + e.x()) / 2, (d.y() + e.y()) / 2);
    const qreal r = std::hypot(e.x() - d.x(), e.y() - d.y()) / 2;
    // Starts at d and ends at e, bulging towards the lower left; a negative sweep would bulge into
    // the open slot. Closing the path then draws the slot's other side, from e back to a.
    p.arcTo(QRectF(m.x() - r, m.y() - r, 2 * r, 2 * r), _qtAngle(m, d), 180); // counter-clockwise
    p.closeSubpath();
    return p;
}

QPainterPath _rounded(const QRectF &r, qreal radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}
} // namespace

// ------------------------------------------------------------------------------------------
// MvMarkPainter

MvMarkPainter::MvMarkPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MvMarkPainter::setWrenchColor(const QColor &c)
{
    if (c == m_wrench)
        return;
    m_wrench = c;
    emit colorsChanged();
    update();
}

void MvMarkPainter::setDotColor(const QColor &c)
{
    if (c == m_dot)
        return;
    m_dot = c;
    emit colorsChanged();
    update();
}

void MvMarkPainter::paint(QPainter *painter)
{
    draw(painter, QRectF(0, 0, width(), height()), m_wrench, m_dot);
}

void MvMarkPainter::draw(QPainter *p, const QRectF &box, const QColor &wrench, const QColor &dot)
{
    // The mark is designed on a 512 unit square and scaled to the shorter side, then centred: a
    // 200 by 100 box gets a 100 wide mark, 50 from the left.
    const qreal s = std::min(box.width(), box.height()) / 512.0;
    // Leaves before save(), so an empty box neither scales by zero nor leaves an unmatched painter
    // state.
    if (s <= 0)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(box.x() + (box.width() - 512 * s) / 2, box.y() + (box.height() - 512 * s) / 2);
    p->scale(s, s);
    p->setPen(Qt::NoPen);

    // Gradient positions are in mark units, because the translation and scale above are already in
    // force.
    QLinearGradient g(60, 256, 452, 256);
    g.setColorAt(0, QColor(0x3F, 0xE6, 0xA6));
    g.setColorAt(1, QColor(0x0F, 0x7A, 0x52));
    p->setBrush(g);
    p->drawPath(_badge());

    p->setBrush(wrench);
    p->drawPath(_wrenchHead());
    // The handle is drawn along x from the disc's centre and turned 135 degrees clockwise, to the
    // lower left, opposite the slot. The inner save keeps that rotation away from the dot.
    p->save();
    p->translate(322, 190);
    p->rotate(135);
    p->drawPath(_rounded(QRectF(0, -29, 217.79, 58), 29));
    p->restore();

    p->setBrush(dot);
    p->drawEllipse(QPointF(176, 190), 31, 31);
    p->restore();
}

// ------------------------------------------------------------------------------------------
// PulsePainter

PulsePainter::PulsePainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PulsePainter::setT(qreal t)
{
    // qFuzzyCompare() is relative and of no use near 0, so both sides are shifted by 1; t passes
    // through 0 in normal use.
    if (qFuzzyCompare(1 + t, 1 + m_t))
        return;
    m_t = t;
    emit tChanged();
    update();
}

void PulsePainter::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    emit darkChanged();
    update();
}

void PulsePainter::setMargin(qreal m)
{
    if (qFuzzyCompare(1 + m, 1 + m_margin))
        return;
    m_margin = m;
    emit marginChanged();
    update();
}

// The 81 modules are listed column by column, and paint() must index them as col * 9 + row. Three
// corners get a 3 by 3 ring with an empty middle; the lower right one is filled like the rest.
QList<bool> PulsePainter::codeModules()
{
    QList<bool> out;
    // The fixed seed gives the same pattern on every call, so the code does not flicker between
    // frames. Numbers are drawn only outside the corners, so changing the corner test or loop
    // order changes the pattern.
    std::minstd_rand gen(4);
    for (int col = 0; col < 9; ++col) {
        for (int row = 0; row < 9; ++row) {
            const bool corner = (col <= 2 && row <= 2) || (col >= 6 && row <= 2) || (col <= 2 && row >= 6);
            if (corner) {
                const bool middle = (col == 1 && row == 1) || (col == 7 && row == 1) || (col == 1 && row == 7);
                out.append(!middle);
            } else {
                out.append(gen() % 2 == 0);
            }
        }
    }
    return out;
}

qreal PulsePainter::scanPosition(qreal t)
{
    static const QEasingCurve ease = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    // Goes up and back down: t of 0, 0.25, 0.5, 0.75 and 1 gives 0, 0.5, 1, 0.5 and 0 before
    // easing. The bound below holds a t outside 0 to 1 at the top edge.
    const qreal v = t < 0.5 ? 2 * t : 2 - 2 * t;
    return ease.valueForProgress(qBound<qreal>(0, v, 1));
}

QImage PulsePainter::shadowFor(const QSizeF &box)
{
    // The card's shadow does not move: it is blurred once per size.
    if (!m_shadow.isNull() && m_shadowBox == box)
        return m_shadow;
    const qreal W = box.width(), H = box.height();
    // Has to be the same rectangle as the card in paint(), or the shadow would no longer line up.
    const QRectF card((W - 0.62 * W) / 2, (H - 0.9 * H) / 2, 0.62 * W, 0.9 * H);
    // Room for the blur to spread beyond the box. paint() places the image at (-60, -60) to cancel
    // it, so the two numbers must change together.
    const int margin = 60;
    QImage img(int(W) + 2 * margin, int(H) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is blurred and stored.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.35 * 255)));
        p.drawRoundedRect(card.translated(margin, margin + 10), 20, 20);
    }
    // Solves sigma = 0.57735 * radius + 0.5 for the radius, about 30.3.
    blurImage(img, (18 - 0.5) / 0.57735); // sigma 18
    m_shadow = img;
    m_shadowBox = box;
    return m_shadow;
}

void PulsePainter::paint(QPainter *p)
{
    // The margin leaves room for what reaches past the inner area. At W = 200 the rightmost halo
    // ends at 100 + 96 + 12 = 208, 8 beyond it.
    const qreal W = width() - 2 * m_margin, H = height() - 2 * m_margin;
    if (W <= 0 || H <= 0)
        return;
    p->translate(m_margin, m_margin);
    const QColor ink(0x12, 0x22, 0x1C);
    const QColor lime(0xD4, 0xF4, 0x79);
    const QColor violet = m_dark ? QColor(0x8C, 0x86, 0xF0) : QColor(0x4F, 0x46, 0xE5);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);

    // 1. The ticket card and its shadow.
    const QRectF card((W - 0.62 * W) / 2, (H - 0.9 * H) / 2, 0.62 * W, 0.9 * H);
    p->drawImage(QPointF(-60, -60), shadowFor(QSizeF(W, H)));
    p->setBrush(QColor(0xF7, 0xFB, 0xF7));
    p->drawRoundedRect(card, 20, 20);
    const qreal left = card.left() + 18;
    const qreal w = card.width() - 36;

    // 2. Title bar, 3. text lines.
    p->setBrush(ink);
    p->drawRoundedRect(QRectF(left, card.top() + 22, 0.55 * w, 9), 4, 4);
    p->setBrush(QColor(0xD5, 0xDF, 0xD8));
    p->drawRoundedRect(QRectF(left, card.top() + 44, w, 6), 3, 3);
    p->drawRoundedRect(QRectF(left, card.top() + 57, 0.8 * w, 6), 3, 3);
    p->drawRoundedRect(QRectF(left, card.top() + 70, 0.6 * w, 6), 3, 3);

    // 4. The code square.
    const qreal q = 0.52 * w;
    // Each module fills 92 % of its pitch, leaving a thin gap to the next.
    const qreal pitch = q / 9;
    const QPointF corner(card.center().x() - q / 2, card.top() + 89);
    p->setBrush(ink);
    const QList<bool> modules = codeModules();
    for (int col = 0; col < 9; ++col) {
        for (int row = 0; row < 9; ++row) {
            if (modules[col * 9 + row])
                p->drawRect(QRectF(corner.x() + col * pitch, corner.y() + row * pitch, 0.92 * pitch, 0.92 * pitch));
        }
    }

    // 5. Status pill.
    const qreal pillTop = corner.y() + q + 14;
    const qreal cx = card.center().x();
    QColor pill = violet;
    // The alpha is set on a copy, as the dot below needs the opaque violet.
    pill.setAlphaF(0.15);
    p->setBrush(pill);
    p->drawRoundedRect(QRectF(cx - 34, pillTop, 68, 16), 8, 8);
    p->setBrush(violet);
    p->drawEllipse(QPointF(cx - 22, pillTop + 8), 3.5, 3.5);

    // 6. Scan line, clipped to the card.
    const qreal y = card.top() + card.height() * scanPosition(m_t);
    // The clip keeps the 26 high band from showing above the card when the line is at the top, and
    // trims it to the round corners. It is restored before the dots, which orbit outside the card.
    p->save();
    QPainterPath clip;
    clip.addRoundedRect(card, 20, 20);
    p->setClipPath(clip);
    QLinearGradient band(0, y - 26, 0, y);
    QColor clear = lime;
    clear.setAlphaF(0);
    QColor soft = lime;
    soft.setAlphaF(0.35);
    band.setColorAt(0, clear);
    band.setColorAt(1, soft);
    p->setBrush(band);
    p->drawRect(QRectF(card.left(), y - 26, card.width(), 26));
    p->setBrush(lime);
    p->drawRect(QRectF(card.left(), y - 1.5, card.width(), 3));
    p->restore();

    // 7. Three orbiting dots.
    for (int i = 0; i < 3; ++i) {
        // The dots sit a third of a turn apart and t from 0 to 1 is one full turn. As the scan
        // line is also back at its start, t = 1 looks like t = 0 and the loop has no jump.
        const qreal a = (i / 3.0 + m_t) * 2 * kPi;
        const QPointF c(W / 2 + 0.48 * W * std::cos(a), H / 2 + 0.44 * H * std::sin(a));
        QColor dot = lime;
        dot.setAlphaF(0.9);
        p->setBrush(dot);
        p->drawEllipse(c, 4, 4);
        QColor halo = lime;
        halo.setAlphaF(0.12);
        p->setBrush(halo);
        p->drawEllipse(c, 12, 12);
    }
}

// ------------------------------------------------------------------------------------------
// AuroraPainter

AuroraPainter::AuroraPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Two soft gradients: painted at a quarter of the size and stretched, they look the same,
    // and the backdrop behind every screen holds a sixteenth of a window-sized image.
    auto fit = [this] {
        // Rounded up and at least 1, so an item without a size yet still gets a valid texture. A
        // 1366 by 768 window gives 342 by 192.
        setTextureSize(QSize(std::max(1, int(std::ceil(width() / 4))), std::max(1, int(std::ceil(height() / 4)))));
    };
    connect(this, &QQuickItem::widthChanged, this, fit);
    connect(this, &QQuickItem::heightChanged, this, fit);
    fit();
}

void AuroraPainter::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    emit darkChanged();
    update();
}

void AuroraPainter::paint(QPainter *p)
{
    // These stay in item units; QQuickPaintedItem scales the painter to the smaller texture.
    const qreal W = width(), H = height();
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, m_dark ? QColor(0x0C, 0x20, 0x1D) : QColor(0x0B, 0x33, 0x2F));
    g.setColorAt(1, m_dark ? QColor(0x09, 0x17, 0x14) : QColor(0x07, 0x24, 0x20));
    p->fillRect(QRectF(0, 0, W, H), g);
    // Alignment (0.85, -1): 92.5 % across the top edge.
    const QPointF centre(W * (0.85 + 1) / 2, 0);
    // A 1000 by 600 item gets a glow around (925, 0) with radius 660. Past the radius the last
    // stop continues with alpha 0, so filling the whole item adds nothing there.
    QRadialGradient glow(centre, 1.1 * std::min(W, H));
    QColor lime(0xD4, 0xF4, 0x79);
    lime.setAlphaF(0.07);
    glow.setColorAt(0, lime);
    lime.setAlphaF(0);
    glow.setColorAt(1, lime);
    p->fillRect(QRectF(0, 0, W, H), glow);
}

// ------------------------------------------------------------------------------------------
// GlassPainter

GlassPainter::GlassPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlassPainter::setRadius(qreal r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    emit changed();
    update();
}

void GlassPainter::setDark(bool d)
{
    if (d == m_dark)
        return;
    m_dark = d;
    emit changed();
    update();
}

void GlassPainter::paint(QPainter *p)
{
    // Inset by half a unit because the 1 wide pen is centred on the outline: it then covers 0 to 1
    // and is not cut off at the item's edge.
    const QRectF box(0.5, 0.5, width() - 1, height() - 1);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    QColor from(0x14, 0x40, 0x34), to(0x07, 0x1E, 0x18);
    from.setAlphaF(0.55);
    to.setAlphaF(0.65);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p->setRenderHint(QPainter::Antialiasing);
    QColor border(255, 255, 255);
    // The dark setting changes only the border's strength; the fill is the same translucent
    // gradient in both modes.
    border.setAlphaF(m_dark ? 0.08 : 0.12);
    p->setPen(QPen(border, 1));
    p->setBrush(g);
    p->drawRoundedRect(box, m_radius, m_radius);
}
