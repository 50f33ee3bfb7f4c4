/*
 * Draws a repair ticket as a PDF: build() decodes the logo, waits for the fonts and hands both to
 * a layout object. The layout turns the enabled fields into a column of blocks, each with a
 * height, the positions where it may be broken and a drawing callback. Only then is the page size
 * chosen, because a roll is as long as its content. The pages are painted once per copy, and the
 * author is appended to the finished bytes. Text is measured against the PDF writer, so the writer
 * must exist before any block is built.
 */
#include "features/repairs/print/repair_pdf.h"
#include "core/utils/log.h"

#include "core/net/image_loader.h"
#include "core/print/pdf_codes.h"
#include "core/print/pdf_column.h"
#include "core/print/pdf_layout.h"
#include "core/print/pdf_text.h"
#include "core/utils/file_export.h"
#include "core/utils/fmt.h"
#include "domain/printing/print_ticket_data.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>


#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using PdfUnits::kDpi;
using PdfAlign::kLeft;
using PdfAlign::kRight;
using PdfAlign::kCentre;

double _pt(double points) { return PdfUnits::pt(points); }
double _mm(double millimetres) { return PdfUnits::mm(millimetres); }
double _toPt(double units) { return PdfUnits::toPt(units); }

const QColor kText(0, 0, 0);
const QColor kCaption(0x42, 0x42, 0x42);
const QColor kGrey(0x61, 0x61, 0x61);

Qt::LayoutDirection _dirOf(const QString &text) { return PdfText::dir(text); }

using Para = PdfPara;

using Block = PdfBlock;
using Placement = PdfPlacement;

// Lays out and paints one ticket. An instance serves a single render(), which adds to m_blocks
// without clearing it. It keeps a reference to the ticket data, so the data must outlive it. The
// drawing callbacks capture their paragraphs and positions by value, since they run long after the
// method that made them has returned.
class TicketLayout
{
public:
    TicketLayout(const PrintTicketData &data, const QString &profile, const QImage &logo, const QFont &regular,
                 const QFont &bold)
        : m_data(data)
        , m_profile(profile)
        , m_logo(logo)
        , m_regular(regular)
        , m_bold(bold)
        , m_settings(data.profile(profile))
        , m_repair(data.repair)
        , m_store(data.store)
        , m_labels(data.labels)
        , m_rtl(data.direction == Qt::RightToLeft)
        , m_fonts(regular, bold)
    {
        const RepairPdf::Geometry g = RepairPdf::geometry(m_settings);
        m_pageWmm = g.pageMm.width();
        m_pageHmm = g.pageMm.height();
        m_label = g.shortLabel;
        m_marginMm = g.marginMm;
        // The content width in device units: an 80 mm page with 4 mm margins leaves 72 mm.
        m_width = _mm(m_pageWmm - 2 * m_marginMm);
        m_f = g.textSize;
    }

    QByteArray render()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before anything is measured, because the layout counts in kDpi units to the inch and
        // a later change would make text and positions disagree.
        writer.setResolution(kDpi);
        writer.setCreator(QStringLiteral("Morvelta"));
        writer.setTitle(m_labels.docTitle + QStringLiteral(" #") + m_repair.track);
        m_device = &writer;

        // The blocks come first, as their total height decides the length of a roll and the
        // shrinking of a label.
        buildBlocks();
        double column = 0;
        for (const Block &b : m_blocks)
            column += b.height;

        const double margin = _mm(m_marginMm);
        const double offsetX = _mm(m_settings.offsetXMm());
        const double offsetY = _mm(m_settings.offsetYMm());
        const bool roll = m_pageHmm <= 0;
        const double pageWpt = PdfUnits::mmToPt(m_pageWmm);
        // A roll page holds the column, both margins and a downward offset: 100 mm of content with
        // 3 mm margins and an offset of 2 mm needs 108 mm. An upward offset does not shorten the
        // page.
        const QPageSize size = roll ? PdfPage::roll(pageWpt, _toPt(column + 2 * margin + std::max(0.0, offsetY)))
                                    : PdfPage::fixed(QSizeF(pageWpt, PdfUnits::mmToPt(m_pageHmm)));
        // The page margins are zero because the painter is moved by the margin further down. The
        // size has to be in place before painting begins, or the first page would not have it.
        if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
            throw std::runtime_error("The PDF writer refused the page size");

        // What goes on each page of one copy.
        QList<QList<Placement>> pages;
        double scale = 1.0;
        // Has no meaning on a roll, where neither the label scaling nor the pagination reads it.
        const double contentH = _mm(m_pageHmm - 2 * m_marginMm);
        if (roll || m_label) {
            pages.append(PdfColumn::stack(m_blocks));
            // A short label is kept to one page and shrunk to fit: a column of 60 mm in 40 mm of
            // content gives a scale of 0.667. Other fixed pages are split at full size.
            if (m_label && column > contentH && column > 0)
                scale = contentH / column;
        } else {
            pages = PdfColumn::paginate(m_blocks, contentH);
        }

        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const int copies = m_settings.copies();
        bool first = true;
        for (int copy = 0; copy < copies; ++copy) {
            for (const QList<Placement> &page : std::as_const(pages)) {
                // The writer already has its first page once painting has begun, so a new one is
                // asked for only between pages. The flag lives outside both loops, which makes
                // each further copy start on a page of its own.
                if (!first && !writer.newPage())
                    throw std::runtime_error("The PDF writer could not add a page");
                first = false;
                // Saved and restored for each page, or the shifts and scales would add up from one
                // page to the next.
                p.save();
                p.translate(margin + offsetX, margin + offsetY);
                if (scale < 1.0) {
                    // Centres the shrunk column: at a scale of 0.667, a width of 72 mm becomes 48
                    // mm and moves in by 12 mm. The shift comes before the scale so that it is
                    // measured in unscaled units.
                    p.translate((m_width - m_width * scale) / 2.0, 0);
                    p.scale(scale, scale);
                }
                PdfColumn::paint(p, m_blocks, page, m_width, margin);
                p.restore();
            }
        }
        // The document must be finished before the buffer is read, because ending it writes the
        // trailer that withAuthor() searches for.
        if (!p.end())
            throw std::runtime_error("The PDF writer could not finish the document");
        // The writer is local to this call, so the pointer must not survive it.
        m_device = nullptr;
        return withAuthor(buffer.data(), m_store.name);
    }

private:
    QFont font(double sizePt, bool bold, const QString &text) const { return m_fonts.font(sizePt, bold, text); }

    // Text starts at the right edge on a right-to-left ticket and at the left edge otherwise.
    Qt::Alignment startAlign() const { return m_rtl ? kRight : kLeft; }

    QString caption(const QString &key) const { return m_labels.caption(key); }

    // A date-time of the ticket as the screens write it; a text that is no date as it came.
    static QString when(const std::optional<QDateTime> &at, const QString &text)
    {
        return at ? Fmt::dateTimeOf(at) : text;
    }

    Para para(const QString &text, double sizePt, bool bold, const QColor &color, Qt::LayoutDirection dir,
              Qt::Alignment align, double width) const
    {
        return Para(text, font(sizePt, bold, text), color, dir, align, width, m_device);
    }

    // Moves a paragraph's line bottoms to their place in the block, for use as break positions.
    // The last one is normally dropped because the text ends there and nothing is left to split:
    // 10, 20 and 30 moved by 5 give 15 and 25. An empty list stays empty.
    static QList<double> shifted(const QList<double> &bottoms, double by, bool dropLast = true)
    {
        QList<double> out;
        for (int i = 0; i < bottoms.size() - (dropLast ? 1 : 0); ++i)
            out.append(bottoms[i] + by);
        return out;
    }

    void addCentred(const QString &text, double sizePt, bool bold, const QColor &color, Qt::LayoutDirection dir,
                    double above, double below = 0)
    {
        const Para t = para(text, sizePt, bold, color, dir, kCentre, m_width);
        const double top = _pt(above);
        m_blocks.append({top + t.height() + _pt(below), shifted(t.lineBottoms(), top),
                         [t, top](QPainter &p, double from, double to) { t.draw(p, QPointF(0, top), from, to); }});
    }

    // Caption and value side by side; the caption on the page's start side.
    void addRow(const QString &key, const QString &val)
    {
        const QString cap = caption(key) + QStringLiteral(": ");
        const QFont capFont = font(m_f, true, cap);
        // The caption may take 60% of the width at most, 43.2 mm of 72 mm, so a long one wraps and
        // the value still has room.
        const double capW = std::min(Para::naturalWidth(cap, capFont, m_device) + _pt(1), m_width * 0.6);
        const Para c(cap, capFont, kCaption, _dirOf(cap), startAlign(), capW, m_device);
        const Para v = para(val, m_f, false, kText, _dirOf(val), startAlign(), m_width - capW);
        const double pad = _pt(1);
        // On a right-to-left ticket the two columns swap: the value starts at 0 and the caption
        // ends at the right edge.
        const double capX = m_rtl ? m_width - capW : 0;
        const double valX = m_rtl ? 0 : capW;
        // Tops aligned, moved so the first baselines meet when the fonts differ in height.
        const double capY = pad + std::max(0.0, v.ascent() - c.ascent());
        // Only the paragraph with the smaller ascent moves down: with ascents of 9 for the caption
        // and 7 for the value, the value drops by 2 and the caption stays at the padding.
        const double valY = pad + std::max(0.0, c.ascent() - v.ascent());
        QList<double> breaks;
        // A break is allowed only below the caption, so that a page never ends in the middle of
        // it. If the caption ends at 12, value lines ending at 10 and 22 leave just 22 as a break.
        for (double b : shifted(v.lineBottoms(), valY))
            if (b >= capY + c.height())
                breaks.append(b);
        m_blocks.append({std::max(capY + c.height(), valY + v.height()) + pad, breaks,
                         [c, v, capX, capY, valX, valY](QPainter &p, double from, double to) {
                             c.draw(p, QPointF(capX, capY), from, to);
                             v.draw(p, QPointF(valX, valY), from, to);
                         }});
    }

    // Caption on one line, the text under it.
    void addLongText(const QString &key, const QString &val)
    {
        const QString cap = caption(key) + QStringLiteral(":");
        const Para c = para(cap, m_f, true, kCaption, _dirOf(cap), startAlign(), m_width);
        const Para v = para(val, m_f, false, kText, _dirOf(val), startAlign(), m_width);
        const double top = _pt(2);
        // The caption's last line is kept as a break here, unlike in the other blocks, so the text
        // may begin on the next page. The text's own last line is dropped as usual.
        QList<double> breaks = shifted(c.lineBottoms(), top, false);
        breaks += shifted(v.lineBottoms(), top + c.height());
        m_blocks.append({top + c.height() + v.height() + _pt(1), breaks,
                         [c, v, top](QPainter &p, double from, double to) {
                             c.draw(p, QPointF(0, top), from, to);
                             v.draw(p, QPointF(0, top + c.height()), from, to);
                         }});
    }

    void addAmount(const QString &key, double value)
    {
        const QString amount = Fmt::money(value, m_repair.currency);
        const QFont amountFont = font(m_f, true, amount);
        // The amount is measured first and gets its natural width, up to the full content width;
        // the caption takes what is left after a gap of 4 points. The lower limit of 1 unit keeps
        // the caption's width positive when the amount fills the row.
        const double amountW = std::min(Para::naturalWidth(amount, amountFont, m_device), m_width);
        const double gap = _pt(4);
        const double capW = std::max(m_width - amountW - gap, 1.0);
        const QString cap = caption(key);
        // Only the "remaining" row has a bold caption, while the amounts are bold in every row.
        const Para c = para(cap, m_f, key == QLatin1String("remaining"), kText, _dirOf(cap), startAlign(), capW);
        // The amount is laid out left to right whatever the ticket's direction, and sits at the
        // edge opposite the caption.
        const Para a(amount, amountFont, kText, Qt::LeftToRight, m_rtl ? kLeft : kRight, amountW, m_device);
        const double pad = _pt(1);
        const double capX = m_rtl ? m_width - capW : 0;
        const double amountX = m_rtl ? 0 : m_width - amountW;
        const double capY = pad + std::max(0.0, a.ascent() - c.ascent());
        const double amountY = pad + std::max(0.0, c.ascent() - a.ascent());
        // The empty break list marks the row as one piece, with no position offered for splitting
        // it.
        m_blocks.append({std::max(capY + c.height(), amountY + a.height()) + pad, {},
                         [c, a, capX, capY, amountX, amountY](QPainter &p, double from, double to) {
                             c.draw(p, QPointF(capX, capY), from, to);
                             a.draw(p, QPointF(amountX, amountY), from, to);
                         }});
    }

    void addTitle()
    {
        QString text = m_settings.titleText();
        // The profile's own title wins; without one, the "regular" profile takes the document
        // title and any other profile the ticket title.
        if (text.isEmpty())
            text = m_profile == QLatin1String("regular") ? m_labels.docTitle : m_labels.ticketTitle;
        const Para t = para(text, m_f * 1.1, true, kText, _dirOf(text), kCentre, m_width);
        const double outside = _pt(3), rule = _pt(0.6), gap = _pt(2);
        // Copied to a local so that the callback captures the number and not the layout object.
        const double width = m_width;
        // Above the text lie 3 points of space, a rule of 0.6 and a gap of 2, and the same again
        // mirrored below it, so the block is 11.2 points taller than its text.
        const double textTop = outside + rule + gap;
        const double lowerRule = textTop + t.height() + gap;
        m_blocks.append({lowerRule + rule + outside, {},
                         [t, width, outside, rule, textTop, lowerRule](QPainter &p, double from, double to) {
                             p.fillRect(QRectF(0, outside, width, rule), kText);
                             t.draw(p, QPointF(0, textTop), from, to);
                             p.fillRect(QRectF(0, lowerRule, width, rule), kText);
                         }});
    }

    void addTrack()
    {
        const QString text = QStringLiteral("#") + m_repair.track;
        QFont f = font(m_f * 1.45, true, text);
        // The spacing unit of the font is not the device's: measure what one unit adds.
        static const QString probe = QStringLiteral("0000000000");
        QFont spaced = f;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        // If one unit of spacing widens the ten digits by 120 device units, each character gains
        // 12, and a wanted gap of 6 then needs a spacing of 0.5.
        const double perUnit = (Para::exactWidth(probe, spaced, m_device) - Para::exactWidth(probe, f, m_device))
                               / probe.size();
        // Where spacing has no measurable effect the font stays as it is, which also avoids a
        // division by zero.
        if (perUnit > 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, _pt(0.6) / perUnit);
        const Para t(text, f, kText, Qt::LeftToRight, kCentre, m_width, m_device);
        m_blocks.append({t.height(), shifted(t.lineBottoms(), 0),
                         [t](QPainter &p, double from, double to) { t.draw(p, QPointF(), from, to); }});
    }

    void addLogo()
    {
        if (m_logo.isNull() || m_logo.width() <= 0 || m_logo.height() <= 0)
            return;
        const double boxH = _mm(m_label ? 8 : 16);
        // The smaller ratio keeps the logo inside both limits without distorting it: 400 × 200
        // pixels in a box of 72 × 16 mm are drawn at 32 × 16 mm.
        const double s = std::min(m_width / m_logo.width(), boxH / m_logo.height());
        const QSizeF drawn(m_logo.width() * s, m_logo.height() * s);
        // Embedded at about 300 dots per inch of its printed size, never enlarged.
        const QSize pixels(std::max(1, int(std::ceil(drawn.width() / kDpi * 300))),
                           std::max(1, int(std::ceil(drawn.height() / kDpi * 300))));
        QImage image = m_logo;
        // A logo printed 32 mm wide needs 378 pixels, so one of 400 is reduced and one of 378 or
        // fewer is embedded as it is. The lower limit of 1 pixel above keeps a tiny logo from
        // becoming an empty image.
        if (pixels.width() < image.width())
            image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QRectF target((m_width - drawn.width()) / 2.0, 0, drawn.width(), drawn.height());
        m_blocks.append({drawn.height(), {}, [image, target](QPainter &p, double, double) { p.drawImage(target, image); }});
    }

    void addQr()
    {
        const QString &content = m_data.qr;
        if (content.isEmpty())
            return;
        const double side = std::min(_mm(m_settings.qrSizeMm()), m_width);
        const auto drawn = PdfCodes::path(PdfCodes::Kind::Qr, content, QSizeF(side, side));
        // Content that cannot be encoded leaves out the whole block, the hint included, and the
        // rest of the ticket is still printed.
        if (!drawn)
            return;
        const QPainterPath path = *drawn;
        const double top = _pt(4);
        const double x = (m_width - side) / 2.0;
        Para hint;
        double height = top + side;
        // On a short label the hint stays a default paragraph and adds no height to the block.
        if (!m_label) {
            const QString &text = m_labels.scanHint;
            hint = para(text, m_f * 0.8, false, kGrey, _dirOf(text), kCentre, m_width);
            height += _pt(2) + hint.height();
        }
        const double hintY = top + side + _pt(2);
        m_blocks.append({height, {}, [path, x, top, hint, hintY](QPainter &p, double from, double to) {
                             // The shift to the code's position is undone before the hint is
                             // drawn, because the hint's coordinates are relative to the block and
                             // not to the code.
                             p.save();
                             p.translate(x, top);
                             p.fillPath(path, kText);
                             p.restore();
                             hint.draw(p, QPointF(0, hintY), from, to);
                         }});
    }

    void addBarcode()
    {
        const QString &content = m_data.barcode;
        if (content.isEmpty())
            return;
        // The bars take 90% of the page width less 8 mm, so 64.8 mm on an 80 mm page. The content
        // width is used instead when that is not positive, on pages of 8 mm or less, or would not
        // fit between the margins.
        double width = _mm((m_pageWmm - 8) * 0.9);
        if (width <= 0 || width > m_width)
            width = m_width;
        const double barsH = _mm(m_settings.barcodeHeightMm());
        const auto drawn = PdfCodes::path(PdfCodes::Kind::Code128, content, QSizeF(width, barsH));
        if (!drawn)
            return;
        const QPainterPath path = *drawn;
        const double top = _pt(3);
        const double x = (m_width - width) / 2.0;
        const Para text = para(content, m_f * 0.8, false, kText, Qt::LeftToRight, kCentre, m_width);
        // The readable text under the bars starts 1 point below them, and the block's height is
        // counted from the same position, so the two must change together.
        const double textY = top + barsH + _pt(1);
        m_blocks.append({textY + text.height(), {}, [path, x, top, text, textY](QPainter &p, double from, double to) {
                             p.save();
                             p.translate(x, top);
                             p.fillPath(path, kText);
                             p.restore();
                             text.draw(p, QPointF(0, textY), from, to);
                         }});
    }

    void addWarranty()
    {
        const QString &w = m_repair.warranty;
        // Without a warranty the terms are left out too, even if the ticket has some, since this
        // return comes before they are read.
        if (w.trimmed().isEmpty())
            return;
        addRow(QStringLiteral("warranty"), w);
        const QString &terms = m_repair.warrantyTerms;
        if (terms.trimmed().isEmpty())
            return;
        // The terms form a block of their own with a break after each line but the last, so long
        // terms can run over several pages apart from the row above.
        const Para t = para(terms, m_f * 0.78, false, kGrey, _dirOf(terms), startAlign(), m_width);
        m_blocks.append({t.height(), shifted(t.lineBottoms(), 0),
                         [t](QPainter &p, double from, double to) { t.draw(p, QPointF(), from, to); }});
    }

    // The key-value rows: field key to the ticket's text.
    using Text = QString PrintTicketData::Repair::*;
    // Pairs each plain row's key with a pointer to the member holding its text, so buildBlocks()
    // needs one branch for all of them. A new plain row needs just an entry here, unless an
    // earlier branch already takes its key. The table is built once, on first use.
    static const QHash<QString, Text> &rowTexts()
    {
        using R = PrintTicketData::Repair;
        static const QHash<QString, Text> rows{
            {QStringLiteral("client_name"), &R::clientName}, {QStringLiteral("client_phone"), &R::clientPhone},
            {QStringLiteral("device"), &R::device},          {QStringLiteral("serial"), &R::serial},
            {QStringLiteral("fault_type"), &R::faultType},   {QStringLiteral("extras"), &R::extras},
            {QStringLiteral("pass"), &R::pass},              {QStringLiteral("pattern"), &R::pattern},
            {QStringLiteral("technician"), &R::technician},  {QStringLiteral("plate"), &R::plate},
            {QStringLiteral("vin"), &R::vin},                {QStringLiteral("mileage"), &R::mileage}};
        return rows;
    }

    void addRowUnlessEmpty(const QString &key, const QString &val)
    {
        // Text made only of spaces counts as empty. The status row does not pass through here and
        // is printed even when its text is blank.
        if (!val.trimmed().isEmpty())
            addRow(key, val);
    }

    void buildBlocks()
    {
        const QHash<QString, Text> &rows = rowTexts();
        // The order of the fields in the list is their order on paper. A field switched off is
        // skipped, and a key that no branch knows adds nothing.
        for (const QString &key : m_data.fieldOrderOf(m_settings)) {
            if (!m_settings.fieldOn(key))
                continue;
            if (key == QLatin1String("logo")) {
                addLogo();
            } else if (key == QLatin1String("store_name")) {
                const QString &name = m_store.name;
                addCentred(name, m_f * 1.35, true, kText, _dirOf(name), 0);
            } else if (key == QLatin1String("store_phone")) {
                const QString &phone = m_store.phone;
                if (!phone.trimmed().isEmpty())
                    addCentred(phone, m_f * 0.9, false, kText, Qt::LeftToRight, 0);
            } else if (key == QLatin1String("store_address")) {
                const QString &address = m_store.address;
                if (!address.trimmed().isEmpty())
                    addCentred(address, m_f * 0.85, false, kGrey, _dirOf(address), 0);
            } else if (key == QLatin1String("title")) {
                addTitle();
            } else if (key == QLatin1String("track")) {
                addTrack();
            } else if (key == QLatin1String("status")) {
                addRow(key, m_repair.statusLabel);
            } else if (key == QLatin1String("created")) {
                addRowUnlessEmpty(key, when(m_repair.createdAt, m_repair.created));
            } else if (key == QLatin1String("due")) {
                addRowUnlessEmpty(key, when(m_repair.dueAt, m_repair.due));
            } else if (const auto row = rows.constFind(key); row != rows.constEnd()) {
                // The table's entry is a pointer to a member, applied here to this ticket's
                // repair.
                addRowUnlessEmpty(key, m_repair.*row.value());
            } else if (key == QLatin1String("problem") || key == QLatin1String("notes")) {
                const QString &v = key == QLatin1String("problem") ? m_repair.problem : m_repair.notes;
                if (!v.trimmed().isEmpty())
                    addLongText(key, v);
            } else if (key == QLatin1String("total")) {
                addAmount(key, m_repair.total);
            } else if (key == QLatin1String("paid")) {
                addAmount(key, m_repair.paid);
            } else if (key == QLatin1String("remaining")) {
                addAmount(key, m_repair.remaining);
            } else if (key == QLatin1String("warranty")) {
                addWarranty();
            } else if (key == QLatin1String("qr")) {
                addQr();
            } else if (key == QLatin1String("barcode")) {
                addBarcode();
            } else if (key == QLatin1String("footer")) {
                QString text = m_settings.footerText();
                // The default replaces only a footer that is truly empty. One made of spaces is
                // kept and then fails the trimmed test below, so a single space in the settings
                // prints no footer at all.
                if (text.isEmpty())
                    text = m_labels.footerDefault;
                if (!text.trimmed().isEmpty())
                    addCentred(text, m_f * 0.8, false, kGrey, _dirOf(text), 5);
            }
        }
    }

    // Adds the author to the document information through an incremental update (the
    // writer has no author setting).
    static QByteArray withAuthor(const QByteArray &pdf, const QString &author)
    {
        // From here on, each part that is not found returns the PDF unchanged: the ticket then
        // lacks its author but remains the document the writer made.
        if (author.isEmpty())
            return pdf;
        // The search runs from the end because the closing trailer is the one that counts. The
        // comparison below also covers a missing "startxref", whose position of -1 is less than
        // any trailer position.
        const qsizetype trailerAt = pdf.lastIndexOf("trailer");
        const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
        if (trailerAt < 0 || startXrefAt < trailerAt)
            return pdf;
        const QByteArray trailer = pdf.mid(trailerAt, startXrefAt - trailerAt);
        static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
        static const QRegularExpression infoRe(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
        static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
        static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
        const QString t = QString::fromLatin1(trailer);
        // The new trailer has to repeat the size and the root, and it links to the old
        // cross-reference table through the offset after "startxref".
        const auto size = sizeRe.match(t), info = infoRe.match(t), root = rootRe.match(t);
        const auto prev = xrefRe.match(QString::fromLatin1(pdf.mid(startXrefAt)));
        if (!size.hasMatch() || !info.hasMatch() || !root.hasMatch() || !prev.hasMatch())
            return pdf;
        // The old information dictionary, to carry its entries over.
        const QByteArray infoHead = info.captured(1).toLatin1() + " 0 obj";
        // The leading line break ties the match to the start of a line, so that looking for object
        // 5 does not find "15 0 obj".
        const qsizetype infoAt = pdf.indexOf("\n" + infoHead);
        const qsizetype dictStart = pdf.indexOf("<<", infoAt);
        // The search is for the closing brackets together with "endobj", so a ">>" inside one of
        // the values does not cut the dictionary short.
        const qsizetype dictEnd = pdf.indexOf(">>\nendobj", dictStart);
        if (infoAt < 0 || dictStart < 0 || dictEnd < 0)
            return pdf;
        const QByteArray entries = pdf.mid(dictStart + 2, dictEnd - dictStart - 2);

        QByteArray hex;
        const QString text = author;
        // A PDF text string beginning with FEFF is read as big-endian UTF-16, so names in any
        // script survive. Each unit becomes four hex digits: "Aé" gives FEFF004100E9, and a
        // character outside the basic plane gives two units.
        hex += "FEFF";
        for (QChar c : text)
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();

        QByteArray out = pdf;
        if (!out.endsWith('\n'))
            out += '\n';
        // Taken after the line break has been added, because the cross-reference entry must hold
        // the exact byte where the object starts.
        const qsizetype objAt = out.size();
        const QByteArray num = info.captured(1).toLatin1();
        // The object reuses the number of the old dictionary, so readers take this one in its
        // place. The old entries are copied in, or the title and creator would be lost.
        out += num + " 0 obj\n<<" + entries + "/Author <" + hex + ">\n>>\nendobj\n";
        const qsizetype xrefAt = out.size();
        // The format wants entries of exactly 20 bytes, hence the offset padded to ten digits and
        // the space before the line break: 48213 is written 0000048213.
        out += "xref\n" + num + " 1\n" + QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
        // "/Prev" leads readers to the earlier table for all the other objects. The size stays as
        // it was because no new object number is used.
        out += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Info " + num + " 0 R\n/Root "
               + root.captured(1).toLatin1() + " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n>>\nstartxref\n"
               + QByteArray::number(xrefAt) + "\n%%EOF\n";
        return out;
    }

    const PrintTicketData &m_data;
    const QString m_profile;
    const QImage m_logo;
    const QFont m_regular;
    const QFont m_bold;
    const PrintProfileSettings &m_settings;
    const PrintTicketData::Repair &m_repair;
    const PrintTicketData::Store &m_store;
    const PrintTicketData::Labels &m_labels;
    const bool m_rtl;
    const PdfFonts m_fonts;

    // The page size and margin are in millimetres, m_width is in device units and m_f in points. A
    // page height of 0 stands for a roll.
    double m_pageWmm = 80;
    double m_pageHmm = 0;
    double m_marginMm = 0;
    bool m_label = false;
    double m_width = 0;
    double m_f = 8.5;
    // Set only while render() runs; paragraphs are measured against it, so none may be built
    // outside that time.
    QPaintDevice *m_device = nullptr;
    QList<Block> m_blocks;
};

} // namespace

// An empty logo becomes a null image, which addLogo() skips, so a ticket without a logo takes the
// same path.
QCoro::Task<QByteArray> RepairPdf::build(PrintTicketData data, QString profile, QByteArray logo)
{
    // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
    const QImage image = logo.isEmpty() ? QImage() : ImageLoader::decode(logo);
    co_return co_await build(std::move(data), std::move(profile), image);
}

QCoro::Task<QByteArray> RepairPdf::build(PrintTicketData data, QString profile, QImage logo)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    // The layout refers to this coroutine's own copy of the data, which lives until render() has
    // returned. An exception thrown there reaches whoever awaits the result.
    TicketLayout layout(data, profile, logo, theme.base, theme.bold);
    co_return layout.render();
}

RepairPdf::Geometry RepairPdf::geometry(const PrintProfileSettings &settings)
{
    Geometry g;
    g.pageMm = settings.pageSizeMm();
    const double w = g.pageMm.width();
    const double h = g.pageMm.height();
    // A height of exactly 60 mm still counts as a short label; a roll, with height 0, does not.
    g.shortLabel = h > 0 && h <= 60;
    // The margins always leave at least 10 mm of content across (and down on a fixed page).
    const double side = h > 0 ? std::min(w, h) : w;
    // A label of 58 × 12 mm gets a margin of 1 mm at most, even if the settings ask for 3. A side
    // under 10 mm gets no margin, as the inner limit stops the result from going negative.
    g.marginMm = std::min(settings.marginMm(), std::max(0.0, (side - 10.0) / 2.0));
    // The font scale is a percentage. At 100 an 80 mm roll gets 8.5 points and a 50 × 30 mm label
    // 7.5 × 0.9 = 6.75; at 120 a page 210 mm wide gets 12.6.
    const double base = w <= 60 ? 7.5 : (w <= 90 ? 8.5 : 10.5);
    g.textSize = base * settings.fontScale() / 100.0 * (g.shortLabel ? 0.9 : 1.0);
    return g;
}

QString RepairPdf::fileName(const PrintTicketData &data, const QString &profile, qint64 id)
{
    QString track = data.repair.track;
    // The id stands in for a missing tracking number, so such tickets still get file names that
    // differ from repair to repair.
    if (track.isEmpty())
        track = QString::number(id);
    return FileExport::fitName(QStringLiteral("morvelta_") + FileExport::keepSafe(track) + QStringLiteral("_") + FileExport::keepSafe(profile)
                               + QStringLiteral(".pdf"));
}
