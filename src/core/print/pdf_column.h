#pragma once

#include "core/print/pdf_codes.h"
#include "core/print/pdf_layout.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QPainter;
class QPaintDevice;

// One piece of a document's column: its height at the column's width, the offsets inside it
// where a page may end (line boundaries), and how to paint the part between two offsets with
// the block's top left at the origin.
struct PdfBlock
{
    double height = 0;
    QList<double> breaks;
    std::function<void(QPainter &, double from, double to)> paint;
};

// A slice of a block placed on a page (offsets and position in device units).
struct PdfPlacement
{
    int block = 0;
    double from = 0;
    double to = 0;
    double y = 0;
};

// A column of blocks laid out at one width on a PDF device (device units: PdfUnits), with
// the pieces of the receipts and labels: texts, label-and-value rows, dashed rules, boxed
// texts, barcodes and gaps.
class PdfColumn
{
public:
    PdfColumn(const PdfFonts &fonts, QPaintDevice *device, double width);

    double width() const { return m_width; }
    double height() const;
    const QList<PdfBlock> &blocks() const { return m_blocks; }
    void add(PdfBlock block) { m_blocks.append(std::move(block)); }

    // A text across the column, in `dir`, aligned by `align`, with space above and below (pt).
    void text(const QString &text, double sizePt, bool bold, Qt::LayoutDirection dir, Qt::Alignment align,
              double abovePt = 0, double belowPt = 0, const QColor &color = Qt::black);
    // The label takes the width left over, a gap of 4 pt, then the value at its natural width,
    // left to right; tops aligned, 1 pt above and below. Right to left puts the label at the
    // right and the value at the left end. `labelDir`/`labelAlign` are the label's own.
    void row(const QString &label, const QString &value, double sizePt, bool bold, bool rightToLeft,
             Qt::LayoutDirection labelDir, Qt::Alignment labelAlign);
    // A black dashed line 0.6 pt thick (3 pt dashes, 3 pt gaps), 3 pt above and below.
    void rule();
    // A bold centred text in a 1.2 pt black border, 2 pt padding, 3 pt above and below.
    void box(const QString &text, double sizePt, Qt::LayoutDirection dir);
    // A barcode `width` × `height` (device units), centred, black; nothing when it cannot be
    // encoded.
    void code(PdfCodes::Kind kind, const QString &content, double width, double height);
    // Empty space.
    void gap(double pt);

    // Splits blocks into pages of `pageHeight`, ending a page at a block's end or at one of
    // its line boundaries.
    static QList<QList<PdfPlacement>> paginate(const QList<PdfBlock> &blocks, double pageHeight);
    // Every block one under the other, on one page.
    static QList<PdfPlacement> stack(const QList<PdfBlock> &blocks);
    // Paints the placements with the column's top left at the painter's origin; a block cut
    // by a page is clipped at the cut (`bleed` is the room allowed beside the column).
    static void paint(QPainter &p, const QList<PdfBlock> &blocks, const QList<PdfPlacement> &page, double width,
                      double bleed);

private:
    PdfPara para(const QString &text, double sizePt, bool bold, Qt::LayoutDirection dir, Qt::Alignment align,
                 double width, const QColor &color = Qt::black) const;

    PdfFonts m_fonts;
    QPaintDevice *m_device = nullptr;
    double m_width = 0;
    QList<PdfBlock> m_blocks;
};
