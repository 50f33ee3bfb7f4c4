#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A device tile's picture from its address, loaded once per address through ImageLoader
// (its own network access and disk cache, no session headers); nothing while it loads or
// when it fails.
class DeviceIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    explicit DeviceIcon(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool loaded() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void loadedChanged();

private:
    QString m_source;
    QImage m_image;
    int m_load = 0;
};
