#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// An entry's picture, loaded once per address through ImageLoader (its own network access
// and cache, no session headers, the size caps), filling the item with rounded corners;
// nothing while it loads or when it fails.
class NotificationPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Shows the whole picture inside the item instead of filling it.
    Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY fitChanged)
public:
    explicit NotificationPicture(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool loaded() const { return !m_image.isNull(); }
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    bool fit() const { return m_fit; }
    void setFit(bool on);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void loadedChanged();
    void radiusChanged();
    void fitChanged();

private:
    QString m_source;
    QImage m_image;
    qreal m_radius = 14;
    bool m_fit = false;
    int m_load = 0;
};
