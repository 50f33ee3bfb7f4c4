/*
 * Changes to the source, file or width go through reload(), which takes the picture from the local
 * file, the kept copies or a fetch, and hands the result to show(). Radius and fit affect painting
 * alone, so they just repaint. Each reload takes a new number from m_load, and a fetch that ends
 * under an older number is not shown.
 */
#include "core/widgets/remote_picture.h"

#include "core/net/image_loader.h"
#include "core/utils/detached.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
// The shrunk pictures of the run by width and address (a null image: a failed address).
QHash<QString, QImage> &_kept()
{
    static QHash<QString, QImage> kept;
    return kept;
}

QString _keptKey(const QString &url, int maxWidth)
{
    // The width is part of the key, so one address shown at two widths keeps two copies.
    return QString::number(maxWidth) + QLatin1Char(' ') + url;
}
} // namespace

RemotePicture::RemotePicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RemotePicture::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    reload();
}

void RemotePicture::setFile(const QString &file)
{
    if (file == m_file)
        return;
    m_file = file;
    emit sourceChanged();
    reload();
}

void RemotePicture::setMaxWidth(int width)
{
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    emit sourceChanged();
    reload();
}

void RemotePicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit lookChanged();
    update();
}

void RemotePicture::setFit(bool on)
{
    if (on == m_fit)
        return;
    m_fit = on;
    emit lookChanged();
    update();
}

QImage RemotePicture::shrink(const QImage &image, int maxWidth)
{
    if (image.isNull() || maxWidth <= 0 || image.width() <= maxWidth)
        return image;
    return image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
}

void RemotePicture::show(const QImage &image)
{
    m_image = image;
    m_failed = image.isNull();
    // A failure leaves the implicit size of the previous picture in place.
    if (!image.isNull())
        setImplicitSize(image.width(), image.height());
    emit stateChanged();
    update();
}

void RemotePicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    reload();
}

void RemotePicture::reload()
{
    if (!isComponentComplete())
        return;
    // Counted before the file and empty-source branches too, so a fetch still running cannot
    // replace what they show.
    const int load = ++m_load;
    if (!m_file.isEmpty()) {
        QImage read;
        QFile f(m_file);
        // The size is checked before reading. A file that won't open or is too large leaves a null
        // image, which show() reports as failed.
        if (f.open(QIODevice::ReadOnly) && f.size() <= ImageLoader::kMaxBytes * 8)
            read = ImageLoader::decode(f.readAll());
        show(read);
        return;
    }
    if (m_source.isEmpty()) {
        show(QImage());
        return;
    }
    const QString key = _keptKey(m_source, m_maxWidth);
    // Tests for the key, not for a usable image: a kept null image shows the failure at once
    // without another fetch.
    if (m_maxWidth > 0 && _kept().contains(key)) {
        show(_kept().value(key));
        return;
    }
    // Loading: nothing drawn, not failed.
    m_image = QImage();
    m_failed = false;
    emit stateChanged();
    update();
    QPointer<RemotePicture> self(this);
    // The values are passed as parameters because the coroutine frame keeps its own copies;
    // captures would die with the temporary lambda at the first suspension.
    runDetached([](QPointer<RemotePicture> self, QString url, int maxWidth, QString key, int load) -> QCoro::Task<void> {
        QImage image;
        if (maxWidth > 0) {
            image = RemotePicture::shrink(co_await ImageLoader::I().fetch(url), maxWidth);
            // Kept even if this item is gone or has moved on, so other items can use the copy.
            _kept().insert(key, image);
        } else {
            image = co_await ImageLoader::I().fetchOnce(url);
        }
        if (self && self->m_load == load)
            self->show(image);
    }(self, m_source, m_maxWidth, key, load), QStringLiteral("pictures"));
}

void RemotePicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 400 × 200 image in a 100 × 100 box becomes 100 × 50 with fit, placed 25 down; without fit
    // it becomes 200 × 100, starting at -50 so that both sides are cut equally.
    const QSizeF drawn = QSizeF(m_image.size()).scaled(size(), m_fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
        painter->setClipPath(clip);
    }
    painter->drawImage(target, m_image);
}
