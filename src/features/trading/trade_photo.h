#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A device photo cropped to fill its box with rounded corners: from an address (loaded once per
// address through ImageLoader: its own network access and disk cache, no session headers) or
// from a local file just chosen. Nothing is drawn while it loads or when it fails (`failed`).
class TradePhoto : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
public:
    explicit TradePhoto(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString file() const { return m_file; }
    void setFile(const QString &file);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool loaded() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void stateChanged();

private:
    void reload();

    QString m_source;
    QString m_file;
    qreal m_radius = 0;
    QImage m_image;
    bool m_failed = false;
    int m_load = 0;
};
