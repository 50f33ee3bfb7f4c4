// The code and PDF module: zxing-cpp and Qt PDF behind the table of core/codecs/codecs.h,
// loaded by the application library the first time a code or a PDF page is drawn.
#include "core/codecs/codecs.h"

#include <QBuffer>
#include <QPdfDocument>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace {
// Fills out and returns true, or sets the error text and returns false. Library exceptions are
// turned into that text, so those derived from std::exception do not cross the module's function
// table.
bool _encode(Codecs::Kind kind, const QString &text, int qrEccLevel, Codecs::Matrix *out, QString *error)
{
    if (text.isEmpty()) {
        *error = QStringLiteral("nothing to encode");
        return false;
    }
    try {
        const bool qr = kind == Codecs::Kind::Qr;
        ZXing::MultiFormatWriter writer(qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code128);
        // No quiet zone is included; whoever draws the code has to leave one.
        writer.setMargin(0);
        // A negative level keeps the writer's default, and Code 128 has no such level.
        if (qr && qrEccLevel >= 0)
            writer.setEccLevel(qrEccLevel);
        // Asking for 0 by 0 gives the smallest matrix instead of one scaled to a pixel size.
        const ZXing::BitMatrix m = writer.encode(text.toStdWString(), 0, 0);
        out->width = m.width();
        out->height = m.height();
        // One entry per cell, row after row: at width 21, the cell x = 3, y = 2 is entry 2 * 21 +
        // 3 = 45.
        out->bits.assign(std::size_t(std::max(0, m.width())) * std::size_t(std::max(0, m.height())), 0);
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                out->bits[std::size_t(y) * std::size_t(m.width()) + std::size_t(x)] = m.get(x, y) ? 1 : 0;
        return true;
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

class Pdf final : public Codecs::PdfDoc
{
public:
    explicit Pdf(const QByteArray &bytes) : m_bytes(bytes), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_doc.load(&m_buffer);
    }
    ~Pdf() override { m_doc.close(); } // it reads from the buffer: closed first

    // A document without pages counts as not ready, so _openPdf refuses it.
    bool ready() const { return m_doc.status() == QPdfDocument::Status::Ready && m_doc.pageCount() > 0; }
    int pageCount() const override { return ready() ? m_doc.pageCount() : 0; }
    QSizeF pageSize(int page) const override { return m_doc.pagePointSize(page); }
    QImage render(int page, QSize pixels) const override
    {
        return m_doc.render(page, pixels);
    }

private:
    // The order of these members matters: the buffer points at the bytes and the document reads
    // from the buffer, so each is built after what it uses.
    QByteArray m_bytes;
    QBuffer m_buffer;
    mutable QPdfDocument m_doc; // rendering changes none of what the page methods return
};

Codecs::PdfDoc *_openPdf(const QByteArray &bytes, QString *error)
{
    auto doc = std::make_unique<Pdf>(bytes);
    if (!doc->ready()) {
        *error = QStringLiteral("not a PDF that can be read");
        return nullptr;
    }
    // Ownership passes to the caller.
    return doc.release();
}

const Codecs::Api kApi{Codecs::ApiVersion, &_encode, &_openPdf};
} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name.
extern "C" Q_DECL_EXPORT const Codecs::Api *morvelta_codecs_api() { return &kApi; }
