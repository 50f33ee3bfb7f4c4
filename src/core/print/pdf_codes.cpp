/*
 * Encodes a text into a grid of modules and turns the dark ones into one fillable path, stretched
 * to the requested size.
 */
#include "core/print/pdf_codes.h"

#include "core/utils/log.h"

#include "core/codecs/codecs.h"

#include <QRectF>

namespace {
Codecs::Matrix _encode(PdfCodes::Kind kind, const QString &content)
{
    const bool qr = kind == PdfCodes::Kind::Qr;
    QString why;
    // QR at the low error correction level.
    Codecs::Matrix m = Codecs::encode(qr ? Codecs::Kind::Qr : Codecs::Kind::Code128, content, qr ? 1 : -1, &why);
    if (m.isEmpty())
        qCWarning(lcPrint).noquote() << QStringLiteral("code left out (%1 characters): %2").arg(content.size()).arg(why);
    return m;
}
} // namespace

std::optional<QPainterPath> PdfCodes::path(Kind kind, const QString &content, QSizeF size)
{
    const Codecs::Matrix m = _encode(kind, content);
    // Leaving here also keeps the divisions below away from an empty grid.
    if (m.isEmpty())
        return std::nullopt;
    const double moduleW = size.width() / m.width;
    const double moduleH = size.height() / m.height;
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    // Runs of dark modules merged per row.
    for (int y = 0; y < m.height; ++y) {
        int x = 0;
        while (x < m.width) {
            if (!m.at(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m.width && m.at(x, y))
                ++x;
            // x is now one past the run. With modules 2 units wide, dark modules 3 to 6 give start
            // 3 and x 7, so one rectangle at 6, 8 wide, with no seams inside the run.
            out.addRect(QRectF(start * moduleW, y * moduleH, (x - start) * moduleW, moduleH));
        }
    }
    return out;
}
