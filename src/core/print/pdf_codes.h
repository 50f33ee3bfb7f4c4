#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <optional>

// Barcodes drawn as vectors: the dark modules of a Code 128 (automatic code sets) or a QR
// code (low error correction) as one path of filled rectangles, no quiet zone, no text.
namespace PdfCodes {
enum class Kind { Code128, Qr };

// The path scaled to `size` (device units) with its top left at the origin; nothing when
// the content cannot be encoded (the reason is logged).
std::optional<QPainterPath> path(Kind kind, const QString &content, QSizeF size);
}
