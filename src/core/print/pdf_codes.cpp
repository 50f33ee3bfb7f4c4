#include "core/print/pdf_codes.h"

#include "core/utils/log.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QRectF>

namespace {
std::optional<ZXing::BitMatrix> _encode(PdfCodes::Kind kind, const QString &content)
{
    try {
        const bool qr = kind == PdfCodes::Kind::Qr;
        ZXing::MultiFormatWriter writer(qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code128);
        writer.setMargin(0);
        if (qr)
            writer.setEccLevel(1); // the low level
        return writer.encode(content.toStdWString(), 0, 0);
    } catch (const std::exception &e) {
        qCWarning(lcPrint).noquote() << QStringLiteral("code left out (%1 characters): %2")
                                            .arg(content.size())
                                            .arg(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
} // namespace

std::optional<QPainterPath> PdfCodes::path(Kind kind, const QString &content, QSizeF size)
{
    const auto m = _encode(kind, content);
    if (!m || m->width() <= 0 || m->height() <= 0)
        return std::nullopt;
    const double moduleW = size.width() / m->width();
    const double moduleH = size.height() / m->height();
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    // Runs of dark modules merged per row.
    for (int y = 0; y < m->height(); ++y) {
        int x = 0;
        while (x < m->width()) {
            if (!m->get(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m->width() && m->get(x, y))
                ++x;
            out.addRect(QRectF(start * moduleW, y * moduleH, (x - start) * moduleW, moduleH));
        }
    }
    return out;
}
