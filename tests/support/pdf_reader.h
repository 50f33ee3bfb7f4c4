#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A PDF document read back from its bytes with Qt's PDF module: pages, sizes in points,
// text, where a piece of text sits, and the page rendered on white.
class PdfReader
{
public:
    explicit PdfReader(QByteArray bytes) : m_bytes(std::move(bytes)), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_doc.load(&m_buffer);
    }
    bool ok() const { return m_doc.status() == QPdfDocument::Status::Ready && m_doc.pageCount() > 0; }
    int pages() const { return m_doc.pageCount(); }
    QSizeF size(int page) const { return m_doc.pagePointSize(page); }
    QString text(int page) { return m_doc.getAllText(page).text(); }
    // In points; an empty rectangle when absent.
    QRectF where(int page, const QString &needle)
    {
        const int at = int(text(page).indexOf(needle));
        if (at < 0)
            return {};
        return m_doc.getSelectionAtIndex(page, at, int(needle.size())).boundingRectangle();
    }
    QString meta(QPdfDocument::MetaDataField f) const { return m_doc.metaData(f).toString(); }
    QImage render(int page, int dpi = 150)
    {
        const QSizeF pt = size(page);
        const QSize px(qRound(pt.width() * dpi / 72.0), qRound(pt.height() * dpi / 72.0));
        const QImage raw = m_doc.render(page, px);
        QImage out(px, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, raw);
        return out;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_doc;
};
