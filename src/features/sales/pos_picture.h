#pragma once

#include <QHash>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

// A catalogue picture cover-fitted into its box: loaded through ImageLoader (its own network
// access and disk cache) and kept at most 420 px wide, one copy per address for the run.
// Nothing is drawn while it loads or when it fails (`failed`): the card shows its placeholder.
class PosPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
public:
    static constexpr int kMaxWidth = 420;

    explicit PosPicture(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    bool loaded() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }
    void paint(QPainter *painter) override;

    // The image at most kMaxWidth wide (smaller ones unchanged).
    static QImage shrink(const QImage &image);

signals:
    void sourceChanged();
    void stateChanged();

private:
    void reload();

    QString m_source;
    QImage m_image;
    bool m_failed = false;
    int m_load = 0;
};
