/*
 * Keeps the newest camera picture and draws it as a single scene graph image node. Events pass
 * through setImage(), which stores the picture and asks for a repaint; updatePaintNode() then runs
 * while the GUI thread is blocked, so it can read the members without a lock. m_newImage says
 * whether a texture has to be built, so a mere resize reuses the one in place.
 */
#include "features/scan/scan_preview.h"

#include "core/platform/channels.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>

ScanPreview::ScanPreview(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void ScanPreview::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    if (on) {
        m_listening = connect(ChannelRegistry::I().events(QString::fromLatin1(Channels::ScannerPreview)),
                              &EventChannel::event, this, &ScanPreview::show);
    } else {
        // Disconnected before clearing, so no later event brings a picture back while inactive.
        disconnect(m_listening);
        setImage({});
    }
    emit activeChanged();
}

void ScanPreview::show(const QVariant &event) { setImage(event.value<QImage>()); }

void ScanPreview::setImage(const QImage &image)
{
    const bool was = showing();
    if (image.isNull() && !was)
        return;
    m_image = image;
    m_newImage = true;
    update();
    if (showing() != was)
        emit showingChanged();
}

QRectF ScanPreview::coverSource(const QSizeF &picture, const QSizeF &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The larger ratio makes the picture cover both axes. A 1920x1080 picture in a 400x800 box has
    // ratios of about 0.21 and 0.74; 0.74 wins, the visible part is 540x1080 and it starts at x =
    // 690. The min() calls below keep rounding from reaching past the picture.
    const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF part(std::min(picture.width(), box.width() / scale), std::min(picture.height(), box.height() / scale));
    return {QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part};
}

void ScanPreview::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *ScanPreview::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QRectF source = coverSource(m_image.size(), size());
    if (m_image.isNull() || source.isEmpty() || !window()) {
        delete node;
        m_newImage = true; // a later node needs its texture
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_newImage = true;
    }
    if (m_newImage) {
        // The texture before is freed here: not every backend's node frees it on a change.
        QSGTexture *before = node->texture();
        // Ownership is off during the swap so that setTexture() cannot free the old texture too;
        // the delete below would then free it twice.
        node->setOwnsTexture(false);
        node->setTexture(window()->createTextureFromImage(m_image));
        node->setOwnsTexture(true);
        delete before;
        m_newImage = false;
    }
    node->setRect(boundingRect());
    node->setSourceRect(source);
    return node;
}
