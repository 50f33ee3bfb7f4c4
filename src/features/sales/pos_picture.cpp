/*
 * Loads the picture at an address, keeps a shrunk copy for the run and paints it to cover the
 * item. setSource() starts reload(), which answers from the shared cache or else starts a detached
 * fetch; either way the image and the failed flag are set before stateChanged() and the repaint.
 */
#include "features/sales/pos_picture.h"

#include "core/net/image_loader.h"
#include "core/utils/detached.h"

#include <QPainter>
#include <QPointer>

namespace {
// The shrunk pictures of the run by address (a null image: a failed address).
QHash<QString, QImage> &_kept()
{
    static QHash<QString, QImage> kept;
    return kept;
}
} // namespace

PosPicture::PosPicture(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void PosPicture::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    reload();
}

QImage PosPicture::shrink(const QImage &image)
{
    if (image.isNull() || image.width() <= kMaxWidth)
        return image;
    return image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
}

void PosPicture::reload()
{
    // Makes a fetch still under way stale: its image is still kept for the run, but not shown
    // here.
    const int load = ++m_load;
    m_image = QImage();
    m_failed = m_source.isEmpty();
    if (!m_source.isEmpty()) {
        const auto kept = _kept().constFind(m_source);
        if (kept != _kept().constEnd()) {
            m_image = *kept;
            m_failed = m_image.isNull();
        }
    }
    emit stateChanged();
    update();
    // A kept null image counts as well, so a failed address isn't fetched again.
    if (m_source.isEmpty() || _kept().contains(m_source))
        return;
    QPointer<PosPicture> self(this);
    // Everything comes in as parameters, which a coroutine copies into its frame; captures would
    // die with the lambda.
    runDetached([](QPointer<PosPicture> self, QString url, int load) -> QCoro::Task<void> {
        const QImage fetched = co_await ImageLoader::I().fetch(url);
        const QImage image = PosPicture::shrink(fetched);
        _kept().insert(url, image);
        if (!self || self->m_load != load)
            co_return;
        self->m_image = image;
        self->m_failed = image.isNull();
        emit self->stateChanged();
        self->update();
    }(self, m_source, load), QStringLiteral("pos"));
}

void PosPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 400 x 200 image in a 100 x 100 box becomes 200 x 100, drawn from x = -50.
    const QSizeF cover = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
