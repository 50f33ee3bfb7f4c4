#include "core/widgets/paint_items.h"

#include <QLinearGradient>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTextureMaterial>
#include <QSGTexture>
#include <QSet>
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
        quint32 *const base = horizontal ? bits + l * stride : bits + l;
        const qsizetype step = horizontal ? 1 : stride;
        for (int i = 0; i < len; ++i)
            buf[i] = base[i * step];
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
            base[i * step] = (quint32(sum[0] / window) << 24) | (quint32(sum[1] / window) << 16)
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

QList<SoftShadow::Layer> _layers(const QVariantList &shadows)
{
    QList<SoftShadow::Layer> out;
    for (const QVariant &v : shadows) {
        const QVariantMap s = v.toMap();
        SoftShadow::Layer l;
        l.color = s.value(QStringLiteral("color")).value<QColor>();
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

// The margin and box of an item in device pixels, and the box the shared image is made for:
// along an axis where the box is longer than the corners and the blur's reach need, the
// image box is just long enough for one middle column (row) that stands for all the others.
struct Geometry
{
    int margin = 0;
    QSize box;
    QSize imageBox;
    bool stretchX = false;
    bool stretchY = false;

    QSize imageSize() const { return imageBox + QSize(2 * margin, 2 * margin); }
};

Geometry _geometry(QSizeF itemSize, qreal margin, qreal radius, const QList<SoftShadow::Layer> &layers, qreal dpr)
{
    Geometry g;
    g.margin = int(std::lround(margin * dpr));
    g.box = QSize(int(std::lround(itemSize.width() * dpr)) - 2 * g.margin,
                  int(std::lround(itemSize.height() * dpr)) - 2 * g.margin);
    if (g.box.width() <= 0 || g.box.height() <= 0 || layers.isEmpty())
        return g;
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

QByteArray _key(const Geometry &g, qreal radius, const QList<SoftShadow::Layer> &layers, qreal dpr)
{
    QByteArray key;
    key += QByteArray::number(g.imageBox.width()) + 'x' + QByteArray::number(g.imageBox.height());
    key += ' ' + QByteArray::number(g.stretchX) + QByteArray::number(g.stretchY);
    key += ' ' + QByteArray::number(g.margin) + ' ' + QByteArray::number(radius) + ' ' + QByteArray::number(dpr);
    for (const auto &l : layers)
        key += ' ' + QByteArray::number(l.color.rgba(), 16) + ',' + QByteArray::number(l.blur) + ','
               + QByteArray::number(l.dx) + ',' + QByteArray::number(l.dy) + ',' + QByteArray::number(l.spread);
    return key;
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

// Images shared by every item and window, by key. Items ask from the render thread, so the
// cache is locked. Beyond `limit` entries or `budget` bytes the oldest go first.
template<typename T>
class ImageCache
{
public:
    ImageCache(int limit, qsizetype budget) : m_limit(limit), m_budget(budget) {}

    T get(const QByteArray &key, const std::function<T()> &make)
    {
        QMutexLocker lock(&m_mutex);
        if (auto it = m_items.constFind(key); it != m_items.constEnd())
            return it.value();
        T made = make();
        m_bytes += made.image.sizeInBytes();
        m_items.insert(key, made);
        m_order.append(key);
        while (m_order.size() > 1 && (m_order.size() > m_limit || m_bytes > m_budget))
            m_bytes -= m_items.take(m_order.takeFirst()).image.sizeInBytes();
        return made;
    }

    int count()
    {
        QMutexLocker lock(&m_mutex);
        return int(m_items.size());
    }

private:
    const int m_limit;
    const qsizetype m_budget;
    QMutex m_mutex;
    QHash<QByteArray, T> m_items;
    QList<QByteArray> m_order;
    qsizetype m_bytes = 0;
};

// The blurred images by shape. The few shapes of the kit stay; beyond that (boxes too small
// to stretch come in many sizes) the oldest go first.
ImageCache<SoftShadow::Patch> &_patches()
{
    static ImageCache<SoftShadow::Patch> c(64, qsizetype(64) << 20);
    return c;
}

// A shape's image laid out at one item size, cut to the pixels it colours: what the
// software renderer draws in one unscaled copy. Every item of that size (the cards of a
// list) shares it.
struct Spread
{
    QByteArray key;
    QImage image;
    QRectF at; // where it goes in the item, logical pixels
};

ImageCache<Spread> &_spreads()
{
    static ImageCache<Spread> c(32, qsizetype(24) << 20);
    return c;
}

Spread _makeSpread(const SoftShadow::Patch &patch, QSize devSize, qreal dpr, const QByteArray &key)
{
    QImage full(devSize, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter p(&full);
        p.scale(dpr, dpr);
        const QSizeF itemSize(devSize.width() / dpr, devSize.height() / dpr);
        for (const auto &piece : SoftShadow::pieces(patch, itemSize, dpr))
            p.drawImage(piece.target, patch.image, piece.source);
    }
    // The rows and columns with any colour.
    int top = devSize.height(), bottom = -1, left = devSize.width(), right = -1;
    for (int y = 0; y < full.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(full.constScanLine(y));
        for (int x = 0; x < full.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    Spread out;
    out.key = key;
    if (bottom < 0)
        return out;
    const QRect used(QPoint(left, top), QPoint(right, bottom));
    out.image = full.copy(used);
    out.at = QRectF(used.x() / dpr, used.y() / dpr, used.width() / dpr, used.height() / dpr);
    return out;
}

// The textures each window made of the shared images. A texture belongs to its window's
// scene graph: it is made there, on that window's render thread, and the window's entry
// goes when its scene graph is invalidated or the window is destroyed. Nodes hold a
// reference, so a texture lives while a node draws it.
class TextureCache
{
public:
    static TextureCache &I()
    {
        // Left for the process to end with: windows drop their textures as they go.
        static auto *c = new TextureCache;
        return *c;
    }

    std::shared_ptr<QSGTexture> get(QQuickWindow *window, const QByteArray &key, const QImage &image)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_watched.contains(window)) {
            m_watched.insert(window);
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window,
                             [this, window] { drop(window, false); }, Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, window, [this, window] { drop(window, true); },
                             Qt::DirectConnection);
        }
        auto &textures = m_byWindow[window];
        if (auto it = textures.constFind(key); it != textures.constEnd())
            return it.value();
        QSGTexture *made = window->createTextureFromImage(image);
        if (!made)
            return {};
        std::shared_ptr<QSGTexture> t(made);
        t->setFiltering(QSGTexture::Linear);
        if (textures.size() >= 48) {
            for (auto it = textures.begin(); it != textures.end();)
                it = it.value().use_count() == 1 ? textures.erase(it) : std::next(it);
        }
        textures.insert(key, t);
        return t;
    }

    int count(QQuickWindow *window)
    {
        QMutexLocker lock(&m_mutex);
        return int(m_byWindow.value(window).size());
    }

private:
    void drop(QQuickWindow *window, bool destroyed)
    {
        QHash<QByteArray, std::shared_ptr<QSGTexture>> gone;
        {
            QMutexLocker lock(&m_mutex);
            gone = m_byWindow.take(window);
            if (destroyed)
                m_watched.remove(window);
        }
    }

    QMutex m_mutex;
    QHash<QQuickWindow *, QHash<QByteArray, std::shared_ptr<QSGTexture>>> m_byWindow;
    QSet<QQuickWindow *> m_watched;
};

// The node of one item: one child draws the whole shadow, a texture shared with every
// item of that shape (size, in the software renderer) and window.
class ShadowNode : public QSGNode
{
public:
    ~ShadowNode() override
    {
        // The child goes before the texture it draws.
        while (QSGNode *c = firstChild()) {
            removeChildNode(c);
            delete c;
        }
    }

    QByteArray key;
    QSizeF size;
    std::shared_ptr<QSGTexture> texture;
};

// The nine pieces as one mesh over the shared texture (renderers with a graphics API): one
// draw, batched with the other shadows of that texture.
class MeshNode : public QSGGeometryNode
{
public:
    MeshNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0, QSGGeometry::UnsignedShortType)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        m_material.setFiltering(QSGTexture::Linear);
        m_material.setFlag(QSGMaterial::Blending, true);
        setMaterial(&m_material);
    }

    void set(QSGTexture *texture, const SoftShadow::Patch &patch, const QList<SoftShadow::Piece> &pieces, qreal dpr)
    {
        m_material.setTexture(texture);
        m_geometry.allocate(int(pieces.size()) * 4, int(pieces.size()) * 6);
        auto *v = m_geometry.vertexDataAsTexturedPoint2D();
        auto *ix = m_geometry.indexDataAsUShort();
        const QRectF sub = texture->normalizedTextureSubRect();
        const qreal w = patch.image.width(), h = patch.image.height();
        for (int i = 0; i < pieces.size(); ++i) {
            const SoftShadow::Piece &p = pieces.at(i);
            QRectF src = p.source;
            // A stretched piece samples the middle of its one column (row): no bleed.
            if (p.target.width() * dpr > src.width() + 0.5)
                src = QRectF(src.center().x(), src.y(), 0, src.height());
            if (p.target.height() * dpr > src.height() + 0.5)
                src = QRectF(src.x(), src.center().y(), src.width(), 0);
            const float tx0 = float(sub.x() + src.left() / w * sub.width());
            const float tx1 = float(sub.x() + src.right() / w * sub.width());
            const float ty0 = float(sub.y() + src.top() / h * sub.height());
            const float ty1 = float(sub.y() + src.bottom() / h * sub.height());
            const QRectF &t = p.target;
            v[i * 4 + 0].set(float(t.left()), float(t.top()), tx0, ty0);
            v[i * 4 + 1].set(float(t.right()), float(t.top()), tx1, ty0);
            v[i * 4 + 2].set(float(t.left()), float(t.bottom()), tx0, ty1);
            v[i * 4 + 3].set(float(t.right()), float(t.bottom()), tx1, ty1);
            const auto b = quint16(i * 4);
            const quint16 quad[6] = {b, quint16(b + 1), quint16(b + 2), quint16(b + 1), quint16(b + 3), quint16(b + 2)};
            std::copy(std::begin(quad), std::end(quad), ix + i * 6);
        }
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
};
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
    if (r == m_radius)
        return;
    m_radius = r;
    emit changed();
    update();
}

void SoftShadow::setMargin(qreal m)
{
    if (m == m_margin)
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

void SoftShadow::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

SoftShadow::Patch SoftShadow::makePatch(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers,
                                        qreal dpr)
{
    const Geometry g = _geometry(itemSize, margin, radius, layers, dpr);
    Patch patch;
    if (g.imageBox.isEmpty())
        return patch;
    patch.key = _key(g, radius, layers, dpr);
    const QSize size = g.imageSize();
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
    patch.stretchX = g.stretchX ? size.width() / 2 : -1;
    patch.stretchY = g.stretchY ? size.height() / 2 : -1;
    return patch;
}

SoftShadow::Patch SoftShadow::patch(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers,
                                    qreal dpr)
{
    const Geometry g = _geometry(itemSize, margin, radius, layers, dpr);
    if (g.imageBox.isEmpty())
        return {};
    return _patches().get(_key(g, radius, layers, dpr),
                          [&] { return makePatch(itemSize, margin, radius, layers, dpr); });
}

QList<SoftShadow::Piece> SoftShadow::pieces(const Patch &patch, QSizeF itemSize, qreal dpr)
{
    QList<Piece> out;
    const auto xs = _axis(patch.image.width(), patch.stretchX, itemSize.width(), dpr);
    const auto ys = _axis(patch.image.height(), patch.stretchY, itemSize.height(), dpr);
    for (const auto &y : ys)
        for (const auto &x : xs) {
            if (x[3] <= x[2] || y[3] <= y[2])
                continue;
            out.append({QRectF(QPointF(x[0], y[0]), QPointF(x[1], y[1])),
                        QRectF(QPointF(x[2], y[2]), QPointF(x[3], y[3]))});
        }
    return out;
}

int SoftShadow::sharedImageCount()
{
    return _patches().count();
}

int SoftShadow::textureCount(QQuickWindow *window)
{
    return TextureCache::I().count(window);
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(old);
    QQuickWindow *w = window();
    const qreal dpr = w ? w->effectiveDevicePixelRatio() : 1.0;
    const Patch p = w ? patch(size(), m_margin, m_radius, m_layers, dpr) : Patch();
    if (p.image.isNull()) {
        delete node;
        m_drawingNodes = 0;
        return nullptr;
    }
    const bool software = w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    // The software renderer draws the shape laid out at this size in one copy; others
    // stretch the shape's texture in one mesh. A large item (a panel) would hold an image of
    // its whole size: the software renderer draws its pieces from the shape's image instead,
    // unscaled corners and edges stretched the way the copy is laid out (the same pixels).
    const QSize devSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr)));
    const bool spreadOut = software && qint64(devSize.width()) * devSize.height() <= kLargestSpread;
    const QByteArray key = spreadOut ? p.key + " @" + QByteArray::number(devSize.width()) + 'x'
                                           + QByteArray::number(devSize.height())
                                     : p.key;
    if (node && node->key == key && node->size == size())
        return node;
    Spread spread;
    if (spreadOut) {
        spread = _spreads().get(key, [&] { return _makeSpread(p, devSize, dpr, key); });
        if (spread.image.isNull()) {
            delete node;
            m_drawingNodes = 0;
            return nullptr;
        }
    }
    std::shared_ptr<QSGTexture> texture = spreadOut ? TextureCache::I().get(w, key, spread.image)
                                                    : TextureCache::I().get(w, key, p.image);
    if (!texture) {
        delete node;
        m_drawingNodes = 0;
        return nullptr;
    }
    // A new node joins the tree whole: the software renderer neither reads a child added to
    // a node already in the tree at its place nor follows children changed in place. The old
    // node goes (it leaves its parent as it goes).
    delete node;
    node = new ShadowNode;
    if (spreadOut) {
        QSGImageNode *image = w->createImageNode();
        image->setOwnsTexture(false);
        // Drawn unscaled: nearest sampling is the plain copy, the fastest in software.
        image->setFiltering(QSGTexture::Nearest);
        image->setTexture(texture.get());
        image->setRect(spread.at);
        node->appendChildNode(image);
    } else if (software) {
        for (const Piece &piece : pieces(p, size(), dpr)) {
            QSGImageNode *image = w->createImageNode();
            image->setOwnsTexture(false);
            image->setFiltering(QSGTexture::Nearest);
            image->setTexture(texture.get());
            image->setSourceRect(piece.source);
            image->setRect(piece.target);
            node->appendChildNode(image);
        }
    } else {
        auto *mesh = new MeshNode;
        mesh->set(texture.get(), p, pieces(p, size(), dpr), dpr);
        node->appendChildNode(mesh);
    }
    m_drawingNodes = node->childCount();
    node->texture = std::move(texture);
    node->key = key;
    node->size = size();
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

GlowPainter::GlowPainter(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &GlowPainter::changed, this, [this] {
        m_dirty = true;
        update();
    });
}

void GlowPainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

void GlowPainter::paint(QPainter *painter, QSizeF size) const
{
    const qreal w = size.width(), h = size.height();
    if (m_base.isValid())
        painter->fillRect(QRectF(0, 0, w, h), m_base);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const QVariant &v : std::as_const(m_glows)) {
        const QVariantMap g = v.toMap();
        const qreal d = std::max(w, h) * g.value(QStringLiteral("size")).toReal();
        if (d <= 0)
            continue;
        QLinearGradient fade(0, -d / 2, 0, d / 2);
        fade.setColorAt(0, Qt::transparent);
        const QVariant tint = g.value(QStringLiteral("tint"));
        fade.setColorAt(0.5, tint.typeId() == QMetaType::QColor ? tint.value<QColor>() : QColor(tint.toString()));
        fade.setColorAt(1, Qt::transparent);
        painter->save();
        painter->translate(w * g.value(QStringLiteral("x")).toReal(), h * g.value(QStringLiteral("y")).toReal());
        painter->rotate(m_angle);
        painter->setOpacity(g.value(QStringLiteral("alpha")).toReal());
        painter->setBrush(fade);
        painter->drawEllipse(QRectF(-d / 2, -d / 2, d, d));
        painter->restore();
    }
    if (m_base.isValid() && m_veil > 0) {
        QColor veil = m_base;
        veil.setAlphaF(float(veil.alphaF() * std::clamp(m_veil, 0.0, 1.0)));
        painter->fillRect(QRectF(0, 0, w, h), veil);
    }
}

QImage GlowPainter::picture(QSizeF size) const
{
    const QSize pixels(std::max(1, qCeil(size.width() / 4)), std::max(1, qCeil(size.height() / 4)));
    const bool opaque = m_base.isValid() && m_base.alpha() == 255;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(pixels.width() / size.width(), pixels.height() / size.height());
    paint(&painter, size);
    return image;
}

QSGNode *GlowPainter::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (!w || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node || m_dirty) {
        // A new picture gets a new node: the old one takes its texture with it.
        delete old;
        const QImage image = picture(size());
        node = w->createImageNode();
        // The texture shares the picture's pixels: nothing is copied.
        node->setTexture(w->createTextureFromImage(image, image.hasAlphaChannel() ? QQuickWindow::CreateTextureOptions()
                                                                                  : QQuickWindow::TextureIsOpaque));
        node->setOwnsTexture(true);
        m_dirty = false;
    }
    node->setRect(boundingRect());
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}
