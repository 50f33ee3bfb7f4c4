/*
 * A text is encoded when it changes, and the resulting matrix is kept so that repaints only draw.
 * The item's paint() and the static render() share draw(), which scales the modules to the given
 * side; render() encodes its own matrix and needs no item. A text that fails to encode leaves an
 * empty matrix and a warning in the log.
 */
#include "core/widgets/qr_code.h"

#include "core/utils/log.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
Codecs::Matrix _encodeQr(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString why;
    Codecs::Matrix m = Codecs::encode(Codecs::Kind::Qr, text, -1, &why);
    if (m.isEmpty())
        qCWarning(lcImage).noquote() << "QR code not drawn:" << why;
    return m;
}

// Inside one of the three 7 × 7 finder patterns.
bool _inFinder(int x, int y, int n)
{
    // With n = 21 the right and bottom bands start at 14. The bottom right corner is left out
    // because a QR code has no finder there, so its modules are drawn as dots.
    const bool left = x < 7;
    const bool top = y < 7;
    const bool right = x >= n - 7;
    const bool bottom = y >= n - 7;
    return (left && top) || (right && top) || (left && bottom);
}
} // namespace

QrCode::QrCode(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QrCode::changed, this, [this] { update(); });
}

void QrCode::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_matrix = _encodeQr(text);
    emit changed();
}

int QrCode::modules() const { return m_matrix.width; }

void QrCode::draw(QPainter *painter, const Codecs::Matrix &matrix, double side, const QColor &color)
{
    const int n = matrix.width;
    if (n <= 0 || side <= 0)
        return;
    // The module size stays fractional, so the code fills the side exactly: 21 modules over 100
    // pixels are about 4.76 each.
    const double m = side / n;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);

    // Square eyes: a ring of one module around a solid 3 × 3 centre.
    const QPoint corners[] = {{0, 0}, {n - 7, 0}, {0, n - 7}};
    for (const QPoint &c : corners) {
        QPainterPath ring;
        // Odd-even filling turns the inner 5 × 5 square into a hole, which leaves the ring one
        // module thick.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(QRectF(c.x() * m, c.y() * m, 7 * m, 7 * m));
        ring.addRect(QRectF((c.x() + 1) * m, (c.y() + 1) * m, 5 * m, 5 * m));
        painter->drawPath(ring);
        painter->drawRect(QRectF((c.x() + 2) * m, (c.y() + 2) * m, 3 * m, 3 * m));
    }
    // Round data dots.
    const double r = m * 0.46;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (matrix.at(x, y) && !_inFinder(x, y, n))
                painter->drawEllipse(QPointF((x + 0.5) * m, (y + 0.5) * m), r, r);
        }
    }
}

void QrCode::paint(QPainter *painter)
{
    if (m_matrix.isEmpty())
        return;
    draw(painter, m_matrix, std::min(width(), height()), m_color);
}

QImage QrCode::render(const QString &text, int size, const QColor &color, const QColor &ground)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before the early return for an
    // empty matrix.
    image.fill(ground);
    const Codecs::Matrix matrix = _encodeQr(text);
    if (matrix.isEmpty())
        return image;
    QPainter painter(&image);
    draw(&painter, matrix, size, color);
    return image;
}
