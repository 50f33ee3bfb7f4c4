/*
 * Builds a column as a list of blocks, each with a measured height and a closure that paints it
 * later. The adding methods do all the measuring up front; paginate() or stack() then turns the
 * blocks into placements, and paint() draws one page of them. Placements refer to blocks by index,
 * so paint() needs the same list, in the same order, that the placements were made from.
 */
#include "core/print/pdf_column.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
using PdfUnits::pt;

// Moves line bottoms down by the space above the text and drops the last one: the block's end is
// already a place to stop, and a cut at the last line would send only the space below it to the
// next page. Bottoms 10, 20, 30 shifted by 5 give 15 and 25.
QList<double> _shifted(const QList<double> &bottoms, double by)
{
    QList<double> out;
    for (qsizetype i = 0; i + 1 < bottoms.size(); ++i)
        out.append(bottoms[i] + by);
    return out;
}
} // namespace

PdfColumn::PdfColumn(const PdfFonts &fonts, QPaintDevice *device, double width)
    : m_fonts(fonts), m_device(device), m_width(width)
{
}

double PdfColumn::height() const
{
    double h = 0;
    for (const PdfBlock &b : m_blocks)
        h += b.height;
    return h;
}

PdfPara PdfColumn::para(const QString &text, double sizePt, bool bold, Qt::LayoutDirection dir, Qt::Alignment align,
                        double width, const QColor &color) const
{
    return PdfPara(text, m_fonts.font(sizePt, bold, text), color, dir, align, width, m_device);
}

void PdfColumn::text(const QString &text, double sizePt, bool bold, Qt::LayoutDirection dir, Qt::Alignment align,
                     double abovePt, double belowPt, const QColor &color)
{
    const PdfPara t = para(text, sizePt, bold, dir, align, m_width, color);
    const double top = pt(abovePt);
    // The closure holds copies of the paragraph and offset, since it runs after this method has
    // returned.
    m_blocks.append({top + t.height() + pt(belowPt), _shifted(t.lineBottoms(), top),
                     [t, top](QPainter &p, double from, double to) { t.draw(p, QPointF(0, top), from, to); }});
}

void PdfColumn::row(const QString &label, const QString &value, double sizePt, bool bold, bool rightToLeft,
                    Qt::LayoutDirection labelDir, Qt::Alignment labelAlign)
{
    const QFont valueFont = m_fonts.font(sizePt, bold, value);
    const double gap = pt(4);
    // The value is served first but never gets more than the column; the label takes the rest. In
    // a column of 200 with a value of 60 and a gap of 4, the label gets 136. The floor of 1 pt
    // keeps its width positive when the value fills the line.
    const double valueW = std::min(PdfPara::naturalWidth(value, valueFont, m_device), m_width);
    const double labelW = std::max(m_width - valueW - gap, pt(1));
    const PdfPara v(value, valueFont, Qt::black, Qt::LeftToRight, PdfAlign::kLeft, valueW, m_device);
    const PdfPara l = para(label, sizePt, bold, labelDir, labelAlign, labelW);
    const double pad = pt(1);
    const double labelX = rightToLeft ? m_width - labelW : 0;
    const double valueX = rightToLeft ? 0 : m_width - valueW;
    const double h = std::max(l.height(), v.height());
    // The empty break list means a row is not split between lines; paginate() moves it whole to
    // the next page unless it is taller than a page.
    m_blocks.append({pad + h + pad, {}, [l, v, labelX, valueX, pad](QPainter &p, double, double) {
                         l.draw(p, QPointF(labelX, pad));
                         v.draw(p, QPointF(valueX, pad));
                     }});
}

void PdfColumn::rule()
{
    const double above = pt(3);
    const double thick = pt(0.6);
    const double width = m_width;
    m_blocks.append({above + thick + pt(3), {}, [above, thick, width](QPainter &p, double, double) {
                         QPen pen(Qt::black, thick, Qt::CustomDashLine, Qt::FlatCap);
                         // Dash pattern units are pen widths.
                         pen.setDashPattern({3.0 / 0.6, 3.0 / 0.6});
                         p.setPen(pen);
                         // The pen spreads half its thickness to each side of the line, so the
                         // line runs through the middle of the stroke.
                         const double y = above + thick / 2.0;
                         p.drawLine(QPointF(0, y), QPointF(width, y));
                     }});
}

void PdfColumn::box(const QString &text, double sizePt, Qt::LayoutDirection dir)
{
    const double border = pt(1.2);
    const double pad = pt(2);
    const double inset = border + pad;
    // The text loses border and padding on both sides, 2 × 3.2 pt = 6.4 pt, before it is wrapped,
    // so its height already fits the box.
    const PdfPara t = para(text, sizePt, true, dir, PdfAlign::kCentre, std::max(m_width - 2 * inset, pt(1)));
    const double above = pt(3);
    const double boxH = 2 * inset + t.height();
    const double width = m_width;
    m_blocks.append({above + boxH + pt(3), {}, [t, above, boxH, border, inset, width](QPainter &p, double, double) {
                         QPen pen(Qt::black, border);
                         pen.setJoinStyle(Qt::MiterJoin);
                         p.setPen(pen);
                         p.setBrush(Qt::NoBrush);
                         // Drawn half a border inside the edges, so the outer side of the stroke
                         // ends exactly at the column's width and the box's height.
                         p.drawRect(QRectF(border / 2.0, above + border / 2.0, width - border, boxH - border));
                         t.draw(p, QPointF(inset, above + inset));
                     }});
}

void PdfColumn::code(PdfCodes::Kind kind, const QString &content, double width, double height)
{
    const auto path = PdfCodes::path(kind, content, QSizeF(width, height));
    if (!path)
        return;
    // Negative when the code is wider than the column, which then sticks out equally on both
    // sides.
    const double x = (m_width - width) / 2.0;
    const QPainterPath bars = *path;
    m_blocks.append({height, {}, [bars, x](QPainter &p, double, double) {
                         p.save();
                         p.translate(x, 0);
                         p.fillPath(bars, Qt::black);
                         p.restore();
                     }});
}

void PdfColumn::gap(double points)
{
    m_blocks.append({pt(points), {}, [](QPainter &, double, double) {}});
}

// Fills pages from the top, cutting a block only when the rest of it does not fit. With pageH 100,
// a block of 60 and then one of 70 with breaks at 20, 40 and 55, the second has 40 left: its part
// 0 to 40 goes at y 60, and 40 to 70 opens the next page. pageH must be positive, as a forced cut
// advances by it. A block of zero height gets no placement, and an empty list still gives one
// empty page.
QList<QList<PdfPlacement>> PdfColumn::paginate(const QList<PdfBlock> &blocks, double pageH)
{
    QList<QList<PdfPlacement>> pages(1);
    double y = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        const PdfBlock &b = blocks[i];
        double from = 0;
        while (from < b.height) {
            const double room = pageH - y;
            // The 0.01 absorbs rounding, so a block that fills the page exactly is not pushed off
            // it.
            if (b.height - from <= room + 0.01) {
                pages.last().append({i, from, b.height, y});
                y += b.height - from;
                break;
            }
            // The furthest line boundary that still fits.
            double cut = -1;
            for (double br : b.breaks) {
                if (br > from + 0.01 && br - from <= room + 0.01)
                    cut = br;
            }
            // Nothing fits below what is already here, so the same part is tried again on a fresh
            // page; there y is 0, so this cannot repeat.
            if (cut < 0 && y > 0) {
                pages.append(QList<PdfPlacement>());
                y = 0;
                continue;
            }
            if (cut < 0) // a single line taller than the page
                cut = std::min(b.height, from + pageH);
            pages.last().append({i, from, cut, y});
            from = cut;
            if (from < b.height) {
                pages.append(QList<PdfPlacement>());
                y = 0;
            }
        }
    }
    return pages;
}

QList<PdfPlacement> PdfColumn::stack(const QList<PdfBlock> &blocks)
{
    QList<PdfPlacement> all;
    double y = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        all.append({i, 0, blocks[i].height, y});
        y += blocks[i].height;
    }
    return all;
}

void PdfColumn::paint(QPainter &p, const QList<PdfBlock> &blocks, const QList<PdfPlacement> &page, double width,
                      double bleed)
{
    for (const PdfPlacement &pl : page) {
        const PdfBlock &b = blocks[pl.block];
        p.save();
        // Set before the translation, so the clip is in page coordinates. Without it a closure
        // that ignores from and to would draw its whole block beyond the cut.
        if (pl.from > 0 || pl.to < b.height) // a part: drawings stop at the cut
            p.setClipRect(QRectF(-bleed, pl.y, width + 2 * bleed, pl.to - pl.from));
        // Shifts the block so that offset from lands on pl.y: a part starting at 40 and placed at
        // y 0 moves up by 40.
        p.translate(0, pl.y - pl.from);
        b.paint(p, pl.from, pl.to);
        p.restore();
    }
}
