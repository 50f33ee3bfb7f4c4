#pragma once

#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>

// The camera's picture from the scanner's preview events, cover-fitted: it fills the item,
// centred, and what overflows is cropped. Never mirrored. Listens only while `active`; draws
// nothing (the page stays black) until the first picture, after a null picture and while
// inactive. Only the newest picture is kept.
class ScanPreview : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // A picture is shown.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    explicit ScanPreview(QQuickItem *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool on);
    bool showing() const { return !m_image.isNull(); }

    // The part of a picture of `picture` size that fills a box of `box` size with the same
    // scale on both axes: the whole of its shorter side, centred on the longer one.
    static QRectF coverSource(const QSizeF &picture, const QSizeF &box);

signals:
    void activeChanged();
    void showingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void show(const QVariant &event);
    void setImage(const QImage &image);

    bool m_active = false;
    QMetaObject::Connection m_listening;
    QImage m_image;
    bool m_newImage = false;
};
