/*
 * Fetches a picture whenever the source changes and paints it centred in the item with its
 * proportions kept. A tinted copy is made the first time it is needed and dropped when the picture
 * or the tint changes.
 */
#include "features/repairs/intake/device_icon.h"

#include "core/net/image_loader.h"
#include "core/utils/detached.h"

#include <QPainter>
#include <QPointer>

DeviceIcon::DeviceIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DeviceIcon::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    const bool had = loaded();
    m_image = QImage();
    m_tinted = QImage();
    if (had)
        emit loadedChanged();
    update();
    if (source.isEmpty())
        return;
    // Numbers the load: when address B replaces A while A is still loading, A's late answer
    // carries the older number and is discarded below.
    const int load = ++m_load;
    QPointer<DeviceIcon> self(this);
    runDetached([](QPointer<DeviceIcon> self, QString url, int load) -> QCoro::Task<void> {
        const QImage image = co_await ImageLoader::I().fetchOnce(url);
        if (!self || self->m_load != load || image.isNull())
            co_return;
        self->m_image = image;
        self->m_tinted = QImage();
        emit self->loadedChanged();
        self->update();
    }(self, source, load), QStringLiteral("repair_form"));
}

void DeviceIcon::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    m_tinted = QImage();
    emit tintChanged();
    update();
}

QImage DeviceIcon::shown() const
{
    if (m_image.isNull() || m_tint.alpha() == 0)
        return m_image;
    if (m_tinted.isNull()) {
        m_tinted = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&m_tinted);
        // SourceIn keeps the picture's transparency and replaces its colours, so only the shape is
        // left in the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(m_tinted.rect(), m_tint);
    }
    return m_tinted;
}

void DeviceIcon::paint(QPainter *painter)
{
    const QImage image = shown();
    if (image.isNull())
        return;
    // A 200x100 picture in a 50x50 item is scaled to 50x25 and starts 12.5 from the top.
    const QSizeF fit = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(), fit.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}
