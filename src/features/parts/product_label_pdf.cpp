/*
 * Renders stock labels into a PDF held in memory. build() repeats each part by its count, looks up
 * the paper, and for every label has label() work out texts and sizes in millimetres, which
 * LabelPainter::draw() then stacks and centres in its cell. Label and roll papers get one label
 * per page, the A4 sheet a grid of 24. A refused page, a barcode that cannot be encoded or a
 * writer failure throws, so no partial document is returned.
 */
#include "features/parts/product_label_pdf.h"

#include "core/print/pdf_codes.h"
#include "core/print/pdf_layout.h"
#include "core/print/pdf_text.h"
#include "core/session/session_service.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace {
using PdfUnits::mm;

constexpr double kInset = 1.5; // mm on every side of a label
constexpr int kColumns = 3;
constexpr int kRows = 8;

// Draws the labels of one document on a PDF device.
class LabelPainter
{
public:
    LabelPainter(const PdfText::Theme &theme, QPaintDevice *device) : m_fonts(theme.base, theme.bold), m_device(device) {}

    // One label with its top left at (x, y) mm.
    void draw(QPainter &p, const ProductLabelPdf::Label &l, const QString &barcode, double x, double y, double w, double h)
    {
        const double boxX = mm(x + kInset);
        const double boxW = mm(w - 2 * kInset);
        struct Line
        {
            PdfPara para;
            double width = 0;
            double height = 0;
            bool bars = false;
            bool rtl = false;
        };
        QList<Line> lines;
        auto text = [&](const QString &t, double k, bool bold, Qt::LayoutDirection dir) {
            // Sizes are kept in millimetres and fonts want points: size 3.6 with k = 1 gives 3.6 *
            // 72 / 25.4, about 10.2 pt.
            const QFont font = m_fonts.font(k * l.size * 72.0 / 25.4, bold, t);
            const double natural = PdfPara::naturalWidth(t, font, m_device) + 1;
            PdfPara para(t, font, Qt::black, dir, PdfAlign::kCentre, natural, m_device);
            // One line: the height of the first line even when the text is empty.
            const double height = para.lineBottoms().isEmpty() ? QFontMetricsF(font, m_device).height() : para.lineBottoms().first();
            lines.append({para, natural, height, false, dir == Qt::RightToLeft});
        };
        // A gap has a height but no width, so the drawing loop paints nothing for it and just
        // moves down.
        auto gap = [&](double millimetres) { lines.append({PdfPara(), 0, mm(millimetres), false, false}); };
        if (!l.store.isEmpty())
            text(l.store, 0.85, false, PdfText::letterDir(l.store));
        text(l.name, 1.0, true, PdfText::letterDir(l.name));
        gap(0.4);
        if (!barcode.isEmpty())
            lines.append({PdfPara(), mm(l.barWidth), mm(l.barHeight), true, false});
        gap(0.3);
        text(l.code, 0.8, false, Qt::LeftToRight);
        if (!l.price.isEmpty())
            text(l.price, 1.15, true, Qt::LeftToRight);

        double total = 0;
        for (const Line &line : lines)
            total += line.height;
        // Centres the stack between the insets: on a 30 mm label 27 mm remain, so a 21 mm stack
        // starts 3 mm below the inset. A taller one starts above it and is clipped equally at both
        // ends.
        double top = mm(y + kInset) + (mm(h - 2 * kInset) - total) / 2.0;
        p.save();
        p.setClipRect(QRectF(boxX, mm(y + kInset), boxW, mm(h - 2 * kInset)));
        for (const Line &line : lines) {
            if (line.bars) {
                const auto bars = PdfCodes::path(PdfCodes::Kind::Code128, barcode, QSizeF(line.width, line.height));
                if (!bars)
                    throw std::runtime_error("The barcode could not be encoded: " + barcode.toStdString());
                p.save();
                p.translate(boxX + (boxW - line.width) / 2.0, top);
                p.fillPath(*bars, Qt::black);
                p.restore();
            } else if (line.width > 0) {
                // Centred; a line wider than the label keeps its start and loses its end.
                double at = boxX + (boxW - line.width) / 2.0;
                // In a 37 mm box a 45 mm text starts at the left edge when it reads left to right,
                // and 8 mm left of it when right to left.
                if (line.width > boxW)
                    at = line.rtl ? boxX + boxW - line.width : boxX;
                line.para.draw(p, QPointF(at, top));
            }
            top += line.height;
        }
        p.restore();
    }

private:
    PdfFonts m_fonts;
    QPaintDevice *m_device;
};

} // namespace

const QList<ProductLabelPdf::Paper> &ProductLabelPdf::papers()
{
    // Sizes are those of one label; for "a4" that is the grid cell, not the sheet. paper() falls
    // back to the third entry by position, so a size inserted before it would change the default.
    static const QList<Paper> all{{QStringLiteral("label_40x30"), 40, 30, false}, {QStringLiteral("label_50x25"), 50, 25, false},
                                  {QStringLiteral("label_50x30"), 50, 30, false}, {QStringLiteral("label_58x40"), 58, 40, false},
                                  {QStringLiteral("label_60x40"), 60, 40, false}, {QStringLiteral("roll_58"), 58, 30, false},
                                  {QStringLiteral("roll_80"), 80, 40, false},     {QStringLiteral("a4"), 70, 37, true}};
    return all;
}

ProductLabelPdf::Paper ProductLabelPdf::paper(const QString &key)
{
    for (const Paper &p : papers())
        if (p.key == key)
            return p;
    return papers().at(2);
}

LabelSettings ProductLabelPdf::options(LabelSettings settings)
{
    settings.paper = paper(settings.paper).key;
    return settings;
}

ProductLabelPdf::Label ProductLabelPdf::label(const Part &part, const LabelSettings &options, double w, double h)
{
    Label l;
    // The 3 mm are the top and bottom kInset, so the two have to change together.
    const double c = h - 3;
    l.size = std::clamp(c / 8.5, 2.2, 3.6);
    if (options.showStore)
        l.store = SessionService::I().storeName();
    if (options.showPrice)
        l.price = Fmt::money(part.price, SessionService::I().currency());
    l.name = part.name;
    l.code = part.barcode;
    if (options.showSku && !part.sku.isEmpty())
        l.code += QStringLiteral(" · ") + part.sku;
    l.lines = 1 + (l.store.isEmpty() ? 0 : 1) + (l.price.isEmpty() ? 0 : 1);
    // The bars take what the texts leave. A 50 x 30 label with store and price has c = 27, size
    // about 3.18 and lines = 3: 27 - 12.39 - 3.65 - 1 leaves about 9.96 mm; with the name alone it
    // is about 18.2 mm.
    l.barHeight = std::clamp(c - 1.3 * l.lines * l.size - 1.15 * l.size - 1, 5.0, 40.0);
    l.barWidth = std::clamp(w - 7, 10.0, 60.0);
    return l;
}

// Both parameters are taken by value because the coroutine may suspend for the theme, and
// references could be gone by the time it resumes.
QCoro::Task<QByteArray> ProductLabelPdf::build(QList<Item> items, LabelSettings options)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    const Paper pp = paper(options.paper);
    QList<Part> labels;
    for (const Item &item : std::as_const(items))
        for (qint64 i = 0; i < item.count; ++i)
            labels.append(item.part);

    // Buffer, writer and painter are declared in this order so that, when something throws, the
    // painter is destroyed first and the buffer last.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(PdfUnits::kDpi);
    writer.setCreator(QStringLiteral("Morvelta"));
    writer.setTitle(QStringLiteral("morvelta_labels"));
    const QPageSize size = pp.a4 ? PdfPage::fixed(QSizeF(PdfPage::kA4WidthPt, PdfPage::kA4HeightPt))
                                 : PdfPage::fixed(QSizeF(PdfUnits::mmToPt(pp.widthMm), PdfUnits::mmToPt(pp.heightMm)));
    if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
        throw std::runtime_error("The PDF writer refused the page size");

    LabelPainter draw(theme, &writer);
    QPainter p;
    if (!p.begin(&writer))
        throw std::runtime_error("The PDF writer could not start the document");
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int perPage = pp.a4 ? kColumns * kRows : 1;
    // With 70 x 37 mm cells the grid fills the 210 mm width, so side is 0, and 296 of the 297 mm
    // in height, so head is 0.5.
    const double side = pp.a4 ? (210 - kColumns * pp.widthMm) / 2.0 : 0;
    const double head = pp.a4 ? (297 - kRows * pp.heightMm) / 2.0 : 0;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const qsizetype cell = i % perPage;
        // begin() has opened the first page, so a new one is due only later: on A4 at i = 24, 48
        // and so on, on other papers at each label after the first.
        if (i > 0 && cell == 0 && !writer.newPage())
            throw std::runtime_error("The PDF writer could not add a page");
        const Part &part = labels.at(i);
        const Label l = label(part, options, pp.widthMm, pp.heightMm);
        // Cells from exact millimetres, so the grid does not drift across the sheet.
        draw.draw(p, l, part.barcode, side + double(cell % kColumns) * pp.widthMm,
                  head + double(cell / kColumns) * pp.heightMm, pp.widthMm, pp.heightMm);
    }
    // Must come before the buffer is read, as the closing part of the PDF is written here.
    if (!p.end())
        throw std::runtime_error("The PDF writer could not finish the document");
    co_return buffer.data();
}
