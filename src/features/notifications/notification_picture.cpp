/*
 * Loads a picture for a painted item and draws it with rounded corners. setSource drops the old
 * image, starts a detached fetch and returns; the coroutine later stores the image and asks for a
 * repaint, and paint draws what is held by then.
 */
#include "features/notifications/notification_picture.h"

#include "core/net/image_loader.h"
#include "core/utils/detached.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

NotificationPicture::NotificationPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotificationPicture::setRadius(qreal r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    emit radiusChanged();
    update();
}

void NotificationPicture::setFit(bool on)
{
    if (on == m_fit)
        return;
    m_fit = on;
    emit fitChanged();
    update();
}

void NotificationPicture::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    const bool had = loaded();
    m_image = QImage();
    if (had)
        emit loadedChanged();
    update();
    // An empty source takes a new number too, so a late answer for an earlier one is dropped: with
    // A then B, A's fetch holds 1 while m_load is 2.
    const int load = ++m_load;
    if (source.isEmpty())
        return;
    QPointer<NotificationPicture> self(this);
    // Values are passed as parameters, which the coroutine frame copies; captures would be gone
    // with the temporary lambda after the first suspension.
    runDetached([](QPointer<NotificationPicture> self, QString url, int load) -> QCoro::Task<void> {
        const QImage image = co_await ImageLoader::I().fetchOnce(url);
        if (!self || self->m_load != load || image.isNull())
            co_return;
        self->m_image = image;
        self->setImplicitSize(image.width(), image.height());
        emit self->loadedChanged();
        self->update();
    }(self, source, load), QStringLiteral("notifications"));
}

void NotificationPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Cover: the picture fills the item, cut to its shape (fit: it shows whole inside).
    const QSizeF cover = QSizeF(m_image.size()).scaled(size(), m_fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // A 200x100 image in a 100x100 item gives x = -50, cutting both sides evenly; with fit it is
    // 100x50 at y = 25.
    const QRectF target((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height());
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}
