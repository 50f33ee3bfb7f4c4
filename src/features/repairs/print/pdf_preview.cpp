/*
 * Holds a PDF in memory and paints one of its pages in a Qt Quick item. New bytes raise the
 * document's revision and emit changed(), on which the view drops its cached image, works out its
 * implicit height and asks for a repaint. The page is rendered only in paint(), which keeps the
 * bitmap until the revision or the pixel size differs.
 */
#include "features/repairs/print/pdf_preview.h"

#include "core/codecs/codecs.h"
#include "core/utils/log.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

PdfPreviewDoc::PdfPreviewDoc(QObject *parent) : QObject(parent) {}

// Defined here because the header only forward-declares Codecs::PdfDoc, and unique_ptr needs the
// full type to delete it.
PdfPreviewDoc::~PdfPreviewDoc() = default;

void PdfPreviewDoc::setBytes(const QByteArray &bytes)
{
    // Equal bytes are skipped only if they opened; bytes that failed are tried again.
    if (bytes == m_bytes && m_doc)
        return;
    m_doc.reset();
    m_bytes = bytes;
    if (!m_bytes.isEmpty()) {
        QString why;
        m_doc = Codecs::openPdf(m_bytes, &why);
        if (!m_doc)
            qCWarning(lcPrint).noquote() << "PDF preview:" << why;
    }
    ++m_revision;
    emit changed();
}

int PdfPreviewDoc::pageCount() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

QSizeF PdfPreviewDoc::pageSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    return m_doc->pageSize(page);
}

QImage PdfPreviewDoc::render(int page, QSize pixels) const
{
    if (page < 0 || page >= pageCount() || pixels.isEmpty())
        return {};
    const QImage raw = m_doc->render(page, pixels);
    QImage out(pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, raw);
    return out;
}

PdfPageView::PdfPageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PdfPageView::setDocument(PdfPreviewDoc *doc)
{
    if (m_doc == doc)
        return;
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    if (m_doc)
        connect(m_doc, &PdfPreviewDoc::changed, this, &PdfPageView::relayout);
    emit documentChanged();
    relayout();
}

void PdfPageView::setPage(int page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
    relayout();
}

void PdfPageView::relayout()
{
    m_image = QImage();
    m_imageRevision = -1;
    const QSizeF pt = m_doc ? m_doc->pageSize(m_page) : QSizeF();
    // A page of 595 × 842 points in an item 400 wide gives a height of 566. The width test also
    // prevents a division by zero.
    if (pt.width() > 0 && width() > 0)
        setImplicitHeight(width() * pt.height() / pt.width());
    else
        setImplicitHeight(0);
    update();
}

void PdfPageView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The implicit height depends on the width alone. When relayout() changes the height, this
    // runs again and takes the other branch, so there is no loop.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
    else if (newGeometry.height() != oldGeometry.height())
        update();
}

void PdfPageView::paint(QPainter *painter)
{
    if (!m_doc || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up to cover fractional sizes: 100.5 wide at a ratio of 1.5 gives 151 pixels.
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (m_image.isNull() || m_imageRevision != m_doc->revision() || m_image.size() != pixels) {
        m_image = m_doc->render(m_page, pixels);
        m_image.setDevicePixelRatio(dpr);
        m_imageRevision = m_doc->revision();
    }
    if (!m_image.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
