#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariantList>

// Soft drop shadows of a rounded box. The item is larger than the box by `margin` on every
// side (room for the blur); each shadow is {color, blur, dx, dy, spread}. The shadows of a
// shape are blurred once into an image shared by every item of that shape (and every window),
// and drawn stretched as a nine-patch by one scene graph node: scrolling a list of cards
// never blurs, uploads or lays out anything. With a graphics API the node is one mesh over
// the shape's texture; the software renderer copies the shape laid out at the item's size,
// cut to the pixels it colours, one image shared by every item of that size. Each window
// makes its own textures, dropped with the window's scene graph.
class SoftShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY changed)
public:
    struct Layer
    {
        QColor color;
        qreal blur = 0;
        qreal dx = 0;
        qreal dy = 0;
        qreal spread = 0;
        bool operator==(const Layer &) const = default;
    };
    // The blurred image of one shape, in device pixels, and how it stretches: along each axis
    // either the whole image maps onto the item, or the one column (row) at `stretchX`
    // (`stretchY`) takes up what the item has beyond the image.
    struct Patch
    {
        QByteArray key;
        QImage image;
        int stretchX = -1;
        int stretchY = -1;
    };
    // One piece of the nine-patch: a part of the image (device pixels) and where it goes in
    // the item (logical pixels).
    struct Piece
    {
        QRectF source;
        QRectF target;
    };

    // The largest item (device pixels) whose shadow the software renderer draws as one image
    // of the item's size; larger ones are drawn in pieces.
    static constexpr qint64 kLargestSpread = 512 * 512;

    explicit SoftShadow(QQuickItem *parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    qreal margin() const { return m_margin; }
    void setMargin(qreal m);

    // The shared image for an item of `itemSize` (logical pixels) at device pixel ratio
    // `dpr`, made on first use. Boxes longer than the blur needs share one image whatever
    // their length. Empty when the box is.
    static Patch patch(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers, qreal dpr);
    // The same image made afresh, without the cache.
    static Patch makePatch(QSizeF itemSize, qreal margin, qreal radius, const QList<Layer> &layers, qreal dpr);
    // The pieces that draw a patch over an item of `itemSize` at `dpr`.
    static QList<Piece> pieces(const Patch &patch, QSizeF itemSize, qreal dpr);
    // How many shadow images are kept, and how many textures a window holds.
    static int sharedImageCount();
    static int textureCount(QQuickWindow *window);
    // The scene graph nodes that draw this shadow, as of the last frame.
    int drawingNodes() const { return m_drawingNodes; }

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QVariantList m_shadows;
    QList<Layer> m_layers;
    qreal m_radius = 0;
    qreal m_margin = 32;
    int m_drawingNodes = 0;
};

// The loading placeholder rows, painted with one shared sheen laid only over what the rows
// themselves paint. `phase` runs 0..1; the band sweeps left to right in every language.
class SkeletonPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count MEMBER m_count NOTIFY changed)
    Q_PROPERTY(qreal rowHeight MEMBER m_rowHeight NOTIFY changed)
    Q_PROPERTY(qreal phase MEMBER m_phase NOTIFY changed)
    Q_PROPERTY(bool mirrored MEMBER m_mirrored NOTIFY changed)
    Q_PROPERTY(QColor surface MEMBER m_surface NOTIFY changed)
    Q_PROPERTY(QColor line MEMBER m_line NOTIFY changed)
    Q_PROPERTY(QColor block MEMBER m_block NOTIFY changed)
    Q_PROPERTY(QColor sheen MEMBER m_sheen NOTIFY changed)
public:
    explicit SkeletonPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    // The height the rows take: count rows of rowHeight, 10 px apart.
    Q_INVOKABLE qreal contentHeight() const;

signals:
    void changed();

private:
    int m_count = 6;
    qreal m_rowHeight = 72;
    qreal m_phase = 0;
    bool m_mirrored = false;
    QColor m_surface{0xFFFFFF};
    QColor m_line{0xE7EAE4};
    QColor m_block{0xF1F3EE};
    QColor m_sheen{255, 255, 255, 153};
};

// A circular arc (the spinner's and the pull indicator's drawing); `span` is the share of
// the circle drawn, from the top, clockwise.
class ArcItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal stroke MEMBER m_stroke NOTIFY changed)
    Q_PROPERTY(qreal span MEMBER m_span NOTIFY changed)
public:
    explicit ArcItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color{0x124E4A};
    qreal m_stroke = 2.4;
    qreal m_span = 0.72;
};

// Soft round glows, each a disc whose colour fades to nothing at both ends along a line
// turned by `angle` degrees: what a rotated round Rectangle with a transparent-tint-transparent
// gradient draws, painted straight, without turning a full-size image (costly in software).
// `glows`: maps {x, y (centre, share of the size), size (diameter, share of the longer side),
// tint, alpha}. With an opaque `base` the item paints its whole area (the base, the glows, then
// the base again at `veil` opacity over them), so nothing under it is drawn. The glows are soft:
// they are painted once into a picture of a quarter of the width and height (fresh memory
// costs most of the first frame), which the scene graph scales up; the picture is made again
// only when the size or a property changes.
class GlowPainter : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList glows MEMBER m_glows NOTIFY changed)
    Q_PROPERTY(qreal angle MEMBER m_angle NOTIFY changed)
    Q_PROPERTY(QColor base MEMBER m_base NOTIFY changed)
    Q_PROPERTY(qreal veil MEMBER m_veil NOTIFY changed)
public:
    explicit GlowPainter(QQuickItem *parent = nullptr);
    // Paints the item's area of `size` (in item units) on `painter`.
    void paint(QPainter *painter, QSizeF size) const;
    // The picture the item shows: `size` is the item's, the picture is a quarter of it.
    QImage picture(QSizeF size) const;

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QVariantList m_glows;
    qreal m_angle = 0;
    QColor m_base;
    qreal m_veil = 0;
    bool m_dirty = true;
};

// Gaussian-like blur of an image (three box passes) for a shadow blur radius in pixels.
void blurImage(QImage &image, qreal radius);
