#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A device tile's picture from its address, loaded once per address through ImageLoader
// (its own network access and disk cache, no session headers); nothing while it loads or
// when it fails. With a `tint` (not transparent) its shape is painted in that colour.
class DeviceIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
public:
    explicit DeviceIcon(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool loaded() const { return !m_image.isNull(); }
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    // What is painted: the picture, or its shape in the tint.
    QImage shown() const;

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void loadedChanged();
    void tintChanged();

private:
    QString m_source;
    QImage m_image;
    QColor m_tint = Qt::transparent;
    mutable QImage m_tinted; // m_image in m_tint, made when first painted
    int m_load = 0;
};
