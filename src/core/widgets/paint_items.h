#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>

// Soft drop shadows of a rounded box. The item is larger than the box by `margin` on every
// side (room for the blur); each shadow is {color, blur, dx, dy, spread}.
class SoftShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY changed)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList &shadows);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    qreal margin() const { return m_margin; }
    void setMargin(qreal m);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QVariantList m_shadows;
    qreal m_radius = 0;
    qreal m_margin = 32;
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

// Gaussian-like blur of an image (three box passes) for a shadow blur radius in pixels.
void blurImage(QImage &image, qreal radius);
