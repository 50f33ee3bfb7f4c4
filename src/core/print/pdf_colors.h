#pragma once

#include <QColor>

// The colours of the printed documents (invoice, report): the brand's green and its light band,
// the text ink, and the greys and rules of each paper.
namespace PdfColors {
inline const QColor kInk{0x21, 0x21, 0x21};
inline const QColor kBrand{0x12, 0x4E, 0x4A};
inline const QColor kBand{0xEA, 0xF3, 0xF1};
// Invoice: secondary text, the closing thanks, the table rules.
inline const QColor kGrey{0x61, 0x61, 0x61};
inline const QColor kThanks{0x75, 0x75, 0x75};
inline const QColor kRule{0xE0, 0xE0, 0xE0};
// Report: secondary text and the table lines, warm like its paper.
inline const QColor kWarmGrey{0x6F, 0x6E, 0x5F};
inline const QColor kWarmLine{0xDD, 0xDB, 0xCB};
} // namespace PdfColors
