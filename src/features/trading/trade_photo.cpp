/*
 * Loads a photo from a local file or an address and paints it cropped to fill the item. Both
 * setters lead to reload(), where a file wins over the address: the file is decoded on the spot,
 * the address is fetched by a detached coroutine. m_load numbers the loads, so a late reply cannot
 * replace a newer choice.
 */
#include "features/trading/trade_photo.h"

#include "core/net/image_loader.h"
#include "core/utils/detached.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

TradePhoto::TradePhoto(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TradePhoto::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    reload();
}

void TradePhoto::setFile(const QString &file)
{
    if (file == m_file)
        return;
    m_file = file;
    emit sourceChanged();
    reload();
}

void TradePhoto::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void TradePhoto::reload()
{
    const int load = ++m_load;
    m_image = QImage();
    m_failed = false;
    if (!m_file.isEmpty()) {
        QFile f(m_file);
        // A file that cannot be opened or is over the size limit leaves the image null, which
        // counts as failed below.
        if (f.open(QIODevice::ReadOnly) && f.size() <= ImageLoader::kMaxBytes * 8)
            m_image = ImageLoader::decode(f.readAll());
        m_failed = m_image.isNull();
    } else if (m_source.isEmpty()) {
        m_failed = true;
    }
    emit stateChanged();
    update();
    if (!m_file.isEmpty() || m_source.isEmpty())
        return;
    QPointer<TradePhoto> self(this);
    // The values are passed as parameters because a coroutine lambda's captures die with the
    // temporary closure, while parameters live in the coroutine frame.
    runDetached([](QPointer<TradePhoto> self, QString url, int load) -> QCoro::Task<void> {
        const QImage image = co_await ImageLoader::I().fetchOnce(url);
        // If load 1 is still running when the source changes, m_load becomes 2 and the reply to
        // load 1 is dropped here.
        if (!self || self->m_load != load)
            co_return;
        self->m_image = image;
        self->m_failed = image.isNull();
        emit self->stateChanged();
        self->update();
    }(self, m_source, load), QStringLiteral("trading"));
}

void TradePhoto::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 400 x 300 image in a 200 x 100 item scales to 200 x 150, and the target starts at y = -25,
    // so 25 px are cut off at the top and the bottom.
    const QSizeF cover = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
        painter->setClipPath(clip);
    }
    painter->drawImage(target, m_image);
}
