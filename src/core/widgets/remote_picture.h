#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A picture filling its box (cover: cut to the box; `fit`: whole inside it) with optional
// rounded corners. From a service address it loads through ImageLoader (its own network access
// and disk cache, no session headers, the size caps and deadline), each address once per run;
// with `maxWidth` set, only a copy at most that wide is kept for the run (lists of many
// pictures). From a local file (`file`, a picture just picked) it is read directly and wins over
// the address. Nothing is drawn while it loads or when it fails (`failed`): the owner shows its
// placeholder. The implicit size is the picture's.
class RemotePicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY lookChanged)
    Q_PROPERTY(int maxWidth READ maxWidth WRITE setMaxWidth NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
public:
    explicit RemotePicture(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString file() const { return m_file; }
    void setFile(const QString &file);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool fit() const { return m_fit; }
    void setFit(bool on);
    int maxWidth() const { return m_maxWidth; }
    void setMaxWidth(int width);
    bool loaded() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }
    // The picture drawn (null while none).
    QImage image() const { return m_image; }

    void paint(QPainter *painter) override;
    // QML sets every property before the first load.
    void componentComplete() override;

    // The image at most `maxWidth` wide (smaller ones, and any with maxWidth 0, unchanged).
    static QImage shrink(const QImage &image, int maxWidth);

signals:
    void sourceChanged();
    void lookChanged();
    void stateChanged();

private:
    void reload();
    void show(const QImage &image);

    QString m_source;
    QString m_file;
    qreal m_radius = 0;
    bool m_fit = false;
    int m_maxWidth = 0;
    QImage m_image;
    bool m_failed = false;
    int m_load = 0;
};
