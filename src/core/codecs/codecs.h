#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Bar and QR codes, and PDF pages drawn as pictures. The PDF and barcode libraries are large:
// they live in a module (libmorvelta_codecs, next to the application library) that is loaded
// the first time one of these is used, not when the program starts. When the module cannot be
// loaded, encode() gives an empty matrix and openPdf() nothing, with the reason in `error`.
namespace Codecs {

enum class Kind { Code128, Qr };

// A code's modules, row by row: true for dark.
struct Matrix
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool at(int x, int y) const { return bits[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

// A loaded PDF document.
class PdfDoc
{
public:
    virtual ~PdfDoc() = default;
    virtual int pageCount() const = 0;
    // A page's size in points.
    virtual QSizeF pageSize(int page) const = 0;
    // The page at `pixels`, transparent where it draws nothing.
    virtual QImage render(int page, QSize pixels) const = 0;
};

// Encodes `text` with no quiet zone; `qrEccLevel` is the QR error correction level (0 to 8,
// -1 for the library's default). Empty when the text cannot be encoded.
Matrix encode(Kind kind, const QString &text, int qrEccLevel = -1, QString *error = nullptr);
// The document in `bytes`; nothing when it is not a PDF that can be read.
std::unique_ptr<PdfDoc> openPdf(const QByteArray &bytes, QString *error = nullptr);

// What the module gives: the table its one exported function returns.
struct Api
{
    int version;
    bool (*encode)(Kind kind, const QString &text, int qrEccLevel, Matrix *out, QString *error);
    PdfDoc *(*openPdf)(const QByteArray &bytes, QString *error);
};
inline constexpr int ApiVersion = 1;
inline constexpr char ApiSymbol[] = "morvelta_codecs_api";

} // namespace Codecs
