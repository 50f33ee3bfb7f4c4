#include "core/widgets/paint_items.h"

#include <QLinearGradient>
#include <QMutex>
#include <QSet>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QPainter>
#include <QPainterPath>
#include <QVariantMap>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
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
    auto *bits = reinterpret_cast<quint32 *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / 4;
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> quint32 & { return horizontal ? bits[l * stride + i] : bits[i * stride + l]; };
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

// The box-blur radius of one pass for a shadow blur radius: a blur radius reads as
// sigma = 0.57735 radius + 0.5, and three box passes of width sqrt(4 sigma^2 + 1) come close
// to that Gaussian.
int _boxRadius(qreal radius)
{
    const qreal sigma = radius * 0.57735 + 0.5;
    return std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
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
    const int r = _boxRadius(radius);
    for (int pass = 0; pass < 3; ++pass) {
        _boxPass(image, r, true);
        _boxPass(image, r, false);
    }
}

namespace {
QList<SoftShadow::Layer> _layers(const QVariantList &shadows)
{
    QList<SoftShadow::Layer> out;
    for (const QVariant &v : shadows) {
        const QVariantMap s = v.toMap();
        SoftShadow::Layer l;
        l.color = _color(s.value(QStringLiteral("color")));
        if (!l.color.isValid() || l.color.alpha() == 0)
            continue;
        l.blur = s.value(QStringLiteral("blur")).toReal();
        l.dx = s.value(QStringLiteral("dx")).toReal();
        l.dy = s.value(QStringLiteral("dy")).toReal();
        l.spread = s.value(QStringLiteral("spread")).toReal();
        out.append(l);
    }
    return out;
}

// The box and margin of an item in device pixels, and the box the shared image is made for:
// along an axis where the box is longer than the corners and the blur reach need, the image
// box is just long enough for one column (row) that looks like every other middle column.
struct Geometry
{
    int margin = 0;
    QSize box;
    QSize imageBox;
    bool stretchX = false;
    bool stretchY = false;
};

Geometry _geometry(QSizeF itemSize, qreal margin, qreal radius, const QList<SoftShadow::Layer> &layers, qreal dpr)
{
    Geometry g;
    g.margin = int(std::lround(margin * dpr));
    g.box = QSize(int(std::lround(itemSize.width() * dpr)) - 2 * g.margin,
                  int(std::lround(itemSize.height() * dpr)) - 2 * g.margin);
    if (g.box.width() <= 0 || g.box.height() <= 0)
        return g;
    // From the box's edge to where the blurred edge no longer feels the corner.
    int cx = 0;
    int cy = 0;
    for (const auto &l : layers) {
        const int reach = l.blur > 0 ? 3 * _boxRadius(l.blur * dpr) : 0;
        cx = std::max(cx, int(std::ceil((radius + std::abs(l.dx) + std::abs(l.spread)) * dpr)) + reach + 2);
        cy = std::max(cy, int(std::ceil((radius + std::abs(l.dy) + std::abs(l.spread)) * dpr)) + reach + 2);
    }
    g.stretchX = g.box.width() > 2 * cx + 3;
    g.stretchY = g.box.height() > 2 * cy + 3;
    g.imageBox = QSize(g.stretchX ? 2 * cx + 3 : g.box.width(), g.stretchY ? 2 * cy + 3 : g.box.height());
    return g;
}

// The pieces along one axis: {source start, source end, target start, target end}.
QList<std::array<qreal, 4>> _axis(int imageLength, int stretchAt, qreal itemLength, qreal dpr)
{
    if (stretchAt < 0)
        return {{0, qreal(imageLength), 0, itemLength}};
    const qreal before = stretchAt / dpr;
    const qreal after = (imageLength - stretchAt - 1) / dpr;
    return {{0, qreal(stretchAt), 0, before},
            {qreal(stretchAt), qreal(stretchAt + 1), before, itemLength - after},
            {qreal(stretchAt + 1), qreal(imageLength), itemLength - after, itemLength}};
}

QSize _imageSize(const Geometry &g) { return g.imageBox + QSize(2 * g.margin, 2 * g.margin); }

int _stretchAt(bool stretch, int imageLength) { return stretch ? imageLength / 2 : -1; }

// The shadow textures of each window, by shape. Nodes hold a reference, so a texture outlives
// the cache entry while an item still draws it; used on the render thread only, but windows
// may render on different threads.
struct TextureCache
{
    QMutex mutex;
    QHash<QQuickWindow *, QHash<QByteArray, std::shared_ptr<QSGTexture>>> byWindow;
    QSet<QQuickWindow *> watched;

    static TextureCache &I()
    {
        static TextureCache c;
        return c;
    }

    std::shared_ptr<QSGTexture> texture(QQuickWindow *window, const QByteArray &key,
                                        const std::function<QImage()> &make)
    {
        QMutexLocker lock(&mutex);
        if (!watched.contains(window)) {
            watched.insert(window);
            auto forget = [this, window] {
                QMutexLocker l(&mutex);
                byWindow.remove(window);
            };
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, forget, Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, window, [this, window] {
                QMutexLocker l(&mutex);
                byWindow.remove(window);
                watched.remove(window);
            }, Qt::DirectConnection);
        }
        auto &textures = byWindow[window];
        if (auto it = textures.constFind(key); it != textures.constEnd())
            return it.value();
        // Shapes no item draws any more go first.
        if (textures.size() >= 48) {
            for (auto it = textures.begin(); it != textures.end();)
                it = it.value().use_count() == 1 ? textures.erase(it) : std::next(it);
        }
        std::shared_ptr<QSGTexture> t(window->createTextureFromImage(make()));
        t->setFiltering(QSGTexture::Linear);
        textures.insert(key, t);
        return t;
    }

    int count(QQuickWindow *window)
    {
        QMutexLocker lock(&mutex);
        return int(byWindow.value(window).size());
    }
};

class ShadowNode : public QSGNode
{
public:
    QByteArray key;
    QSizeF size;
    std::shared_ptr<QSGTexture> texture;
};
} // namespace

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SoftShadow::setShadows(const QVariantList &shadows)
{
    m_shadows = shadows;
    QList<Layer> layers = _layers(shadows);
    emit changed();
    if (layers != m_layers) {
        m_layers = std::move(layers);
        update();
    }
}

void SoftShadow::setRadius(qreal r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    emit changed();
    update();
}

void SoftShadow::setMargin(qreal m)
{
    if (qFuzzyCompare(m, m_margin))
        return;
    m_margin = m;
    emit changed();
    update();
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QByteArray SoftShadow::patchKey(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers, qreal dpr)
{
    const Geometry g = _geometry(itemSize, margin, radius, layers, dpr);
    QByteArray key;
    key += QByteArray::number(g.imageBox.width()) + 'x' + QByteArray::number(g.imageBox.height());
    key += ' ' + QByteArray::number(g.stretchX) + QByteArray::number(g.stretchY);
    key += ' ' + QByteArray::number(g.margin) + ' ' + QByteArray::number(radius) + ' ' + QByteArray::number(dpr);
    for (const auto &l : layers)
        key += ' ' + QByteArray::number(l.color.rgba(), 16) + ',' + QByteArray::number(l.blur) + ','
               + QByteArray::number(l.dx) + ',' + QByteArray::number(l.dy) + ',' + QByteArray::number(l.spread);
    return key;
}

SoftShadow::Patch SoftShadow::makePatch(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers,
                                        qreal dpr)
{
    const Geometry g = _geometry(itemSize, margin, radius, layers, dpr);
    Patch patch;
    if (g.imageBox.isEmpty())
        return patch;
    const QSize size = _imageSize(g);
    patch.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    patch.image.fill(Qt::transparent);
    const QRectF box(g.margin, g.margin, g.imageBox.width(), g.imageBox.height());
    QPainter painter(&patch.image);
    for (const auto &l : layers) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(l.color);
            const qreal spread = l.spread * dpr;
            const QRectF r = box.adjusted(-spread, -spread, spread, spread).translated(l.dx * dpr, l.dy * dpr);
            const qreal rr = std::min({(radius + l.spread) * dpr, r.width() / 2, r.height() / 2});
            p.drawRoundedRect(r, rr, rr);
        }
        blurImage(img, l.blur * dpr);
        painter.drawImage(QPointF(0, 0), img);
    }
    painter.end();
    patch.image.setDevicePixelRatio(dpr);
    patch.stretchX = _stretchAt(g.stretchX, size.width());
    patch.stretchY = _stretchAt(g.stretchY, size.height());
    return patch;
}

QList<SoftShadow::Piece> SoftShadow::pieces(QSize imageSize, int stretchX, int stretchY, QSizeF itemSize, qreal dpr)
{
    QList<Piece> out;
    const auto xs = _axis(imageSize.width(), stretchX, itemSize.width(), dpr);
    const auto ys = _axis(imageSize.height(), stretchY, itemSize.height(), dpr);
    for (const auto &y : ys)
        for (const auto &x : xs) {
            if (x[3] <= x[2] || y[3] <= y[2])
                continue;
            out.append({QRectF(QPointF(x[0], y[0]), QPointF(x[1], y[1])),
                        QRectF(QPointF(x[2], y[2]), QPointF(x[3], y[3]))});
        }
    return out;
}

int SoftShadow::sharedImageCount(QQuickWindow *window) { return TextureCache::I().count(window); }

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(old);
    QQuickWindow *w = window();
    const qreal dpr = w ? w->effectiveDevicePixelRatio() : 1.0;
    const Geometry g = _geometry(size(), m_margin, m_radius, m_layers, dpr);
    if (!w || m_layers.isEmpty() || g.imageBox.isEmpty()) {
        delete node;
        return nullptr;
    }
    const QByteArray key = patchKey(size(), m_margin, m_radius, m_layers, dpr);
    if (node && node->key == key && node->size == size())
        return node;
    if (!node)
        node = new ShadowNode;
    if (node->key != key) {
        node->texture = TextureCache::I().texture(w, key, [&] {
            return makePatch(size(), m_margin, m_radius, m_layers, dpr).image;
        });
        node->key = key;
    }
    node->size = size();
    const QSize imageSize = _imageSize(g);
    const QList<Piece> list = pieces(imageSize, _stretchAt(g.stretchX, imageSize.width()),
                                     _stretchAt(g.stretchY, imageSize.height()), size(), dpr);
    while (node->childCount() > list.size()) {
        QSGNode *c = node->lastChild();
        node->removeChildNode(c);
        delete c;
    }
    while (node->childCount() < list.size()) {
        QSGImageNode *image = w->createImageNode();
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        image->setFlag(QSGNode::OwnedByParent);
        node->appendChildNode(image);
    }
    int i = 0;
    for (QSGNode *c = node->firstChild(); c; c = c->nextSibling(), ++i) {
        auto *image = static_cast<QSGImageNode *>(c);
        image->setTexture(node->texture.get());
        image->setSourceRect(list.at(i).source);
        image->setRect(list.at(i).target);
    }
    return node;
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
