#pragma once

#include "core/widgets/chart_geometry.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>

// The drawing of TrendChart: grid, zero line, one or two smoothed series with the area of
// the first, dots, the selection line and the first and last axis labels. Always left to
// right.
class TrendPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QColor colorA MEMBER m_colorA NOTIFY styleChanged)
    Q_PROPERTY(QColor colorB MEMBER m_colorB NOTIFY styleChanged)
    Q_PROPERTY(QColor gridColor MEMBER m_gridColor NOTIFY styleChanged)
    Q_PROPERTY(QColor mutedColor MEMBER m_mutedColor NOTIFY styleChanged)
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily NOTIFY styleChanged)
    Q_PROPERTY(int count READ count NOTIFY pointsChanged)
public:
    explicit TrendPainter(QQuickItem *parent = nullptr);

    QVariantList points() const { return m_raw; }
    void setPoints(const QVariantList &points);
    qreal progress() const { return m_progress; }
    void setProgress(qreal p);
    int selected() const { return m_selected; }
    void setSelected(int i);
    int count() const { return static_cast<int>(m_points.size()); }

    // The point under x (-1 without points) and the tooltip's left edge for point i.
    Q_INVOKABLE int pick(qreal x) const { return Charts::pickIndex(x, count(), width()); }
    Q_INVOKABLE qreal tooltipLeft(int i) const { return Charts::tooltipLeft(i, count(), width()); }

    void paint(QPainter *painter) override;

signals:
    void pointsChanged();
    void progressChanged();
    void selectedChanged();
    void styleChanged();

private:
    void drawSeries(QPainter *p, const QList<QPointF> &pts, const QColor &color, bool area, double bottom);

    QVariantList m_raw;
    QList<ChartPoint> m_points;
    qreal m_progress = 1;
    int m_selected = -1;
    QColor m_colorA{0x1F9D6B};
    QColor m_colorB{0x124E4A};
    QColor m_gridColor{0xE7EAE4};
    QColor m_mutedColor{0x5F6E69};
    QString m_fontFamily;
};

// The ring of DonutChart: a grey track and one arc per slice, clockwise from the top.
class DonutPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slices READ slices WRITE setSlices NOTIFY slicesChanged)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor trackColor MEMBER m_trackColor NOTIFY styleChanged)
public:
    explicit DonutPainter(QQuickItem *parent = nullptr);

    QVariantList slices() const { return m_slices; }
    void setSlices(const QVariantList &slices);
    qreal progress() const { return m_progress; }
    void setProgress(qreal p);

    void paint(QPainter *painter) override;

signals:
    void slicesChanged();
    void progressChanged();
    void styleChanged();

private:
    QVariantList m_slices;
    qreal m_progress = 1;
    QColor m_trackColor{0xF1F3EE};
};
