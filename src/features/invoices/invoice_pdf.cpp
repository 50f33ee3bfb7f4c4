/*
 * Draws an invoice onto a single A4 page with QPainter and returns the PDF as bytes held in
 * memory. The build coroutines first gather what has to be awaited, the logo and then the fonts,
 * and only then create an InvoiceLayout, whose render() runs without suspending. The page is
 * filled downwards: a section takes a y and returns the y below what it drew, so the order of
 * calls in render() is the order on the page. Columns swap sides on a right-to-left page.
 */
#include "features/invoices/invoice_pdf.h"

#include "core/i18n/app_translations.h"
#include "core/net/image_loader.h"
#include "core/print/pdf_colors.h"
#include "core/print/pdf_layout.h"
#include "core/print/pdf_text.h"
#include "core/utils/fmt.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

using PdfUnits::pt;

using namespace PdfColors;

constexpr double kText = 11;
constexpr double kSmall = 10;

// Holds its own copies of the invoice and the logo for one rendering. Measuring and drawing rely
// on m_device, m_x and m_w, which render() fills in first, so the section methods work only when
// called from there.
class InvoiceLayout
{
public:
    InvoiceLayout(const Invoice &invoice, const QImage &logo, const PdfText::Theme &theme, bool rtl)
        : m_inv(invoice), m_logo(logo), m_fonts(theme.base, theme.bold), m_rtl(rtl)
    {
    }

    QByteArray render()
    {
        // Declared before the writer so that it is destroyed after it, also when an exception
        // leaves this method.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Lengths from pt() count dots at this resolution, so it is set before anything is
        // measured or drawn.
        writer.setResolution(PdfUnits::kDpi);
        writer.setCreator(QStringLiteral("Morvelta"));
        writer.setTitle(m_inv.number);
        const QPageSize a4 = PdfPage::fixed(QSizeF(PdfPage::kA4WidthPt, PdfPage::kA4HeightPt));
        // The page itself gets no margins; the 36 point border comes from m_x, m_w, top and bottom
        // below.
        if (!writer.setPageLayout(QPageLayout(a4, QPageLayout::Portrait, QMarginsF())))
            throw std::runtime_error("The PDF writer refused the page size");
        // Has to be set before the first paragraph is made, because text is measured against this
        // device.
        m_device = &writer;

        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_x = pt(36);
        // The 72 is the 36 points left free on both sides together.
        m_w = pt(PdfPage::kA4WidthPt - 72);
        const double top = pt(36);
        const double bottom = pt(PdfPage::kA4HeightPt - 36);
        double y = top;
        y = header(p, y);
        y = divider(p, y, pt(30));
        y = billTo(p, y);
        y += pt(20);
        y = headings(p, y);
        y = line(p, y);
        y = divider(p, y, pt(16));
        totals(p, y);
        // Placed upwards from the foot by its own height, so its position does not depend on where
        // the totals ended.
        const PdfPara thanks = para(tr("invoices.thanks"), kText, false, kThanks, PdfText::dir(tr("invoices.thanks")),
                                    PdfAlign::kCentre, m_w);
        thanks.draw(p, QPointF(m_x, bottom - thanks.height()));
        // Ending the painter writes the closing part of the PDF; the buffer is complete only after
        // this.
        if (!p.end())
            throw std::runtime_error("The PDF writer could not finish the document");
        // The writer is a local that dies on return, so the pointer to it must not be kept.
        m_device = nullptr;
        return buffer.data();
    }

private:
    static QString tr(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
    QString money(double amount) const { return Fmt::money(amount, m_inv.currencyOrStore()); }
    Qt::Alignment startAlign() const { return m_rtl ? PdfAlign::kRight : PdfAlign::kLeft; }
    Qt::Alignment endAlign() const { return m_rtl ? PdfAlign::kLeft : PdfAlign::kRight; }

    // The font is chosen with the text at hand and the paragraph is measured on m_device, so this
    // needs render() to have set the device.
    PdfPara para(const QString &text, double size, bool bold, const QColor &color, Qt::LayoutDirection dir,
                 Qt::Alignment align, double width) const
    {
        return PdfPara(text, m_fonts.font(size, bold, text), color, dir, align, width, m_device);
    }
    // A text in its own direction, on the page's start side.
    PdfPara own(const QString &text, double size, bool bold, const QColor &color, double width) const
    {
        return para(text, size, bold, color, PdfText::dir(text), startAlign(), width);
    }
    // Uses the same font choice as para(), so a column sized by this width suits the paragraph
    // later made from the same text, size and weight.
    double natural(const QString &text, double size, bool bold) const
    {
        return PdfPara::naturalWidth(text, m_fonts.font(size, bold, text), m_device);
    }

    // Two columns side by side. The end column is as wide as its widest text plus one point, at
    // most 45% of the page width, and the start column gets the rest. With 500 points of width and
    // a widest text of 120, the end column takes 121, the gap 12 and the start column 367.
    double header(QPainter &p, double y)
    {
        const QString title = tr("invoices.invoice").toUpper();
        const QString number = m_inv.number;
        const QString date = Fmt::date(m_inv.date);
        const double endW = std::min(std::max({natural(title, 26, true), natural(number, kText, false),
                                               natural(date, kText, false)}) + pt(1),
                                     m_w * 0.45);
        const double gap = pt(12);
        const double startW = m_w - endW - gap;
        const double startX = m_rtl ? m_x + endW + gap : m_x;
        const double endX = m_rtl ? m_x : m_x + startW + gap;

        // The start side: logo, store name, phone, address.
        double sy = y;
        // The size checks also keep the divisions below from dividing by zero.
        if (!m_logo.isNull() && m_logo.width() > 0 && m_logo.height() > 0) {
            const double boxH = pt(50);
            // One factor for both directions keeps the proportions. A 400 by 100 logo in a box of
            // 367 by 50 gets min(0.9175, 0.5) = 0.5 and is drawn 200 by 50.
            const double s = std::min(startW / m_logo.width(), boxH / m_logo.height());
            const QSizeF drawn(m_logo.width() * s, m_logo.height() * s);
            // Embedded at about 300 dots per inch of its printed size, never enlarged.
            const QSize pixels(std::max(1, int(drawn.width() / PdfUnits::kDpi * 300 + 1)),
                               std::max(1, int(drawn.height() / PdfUnits::kDpi * 300 + 1)));
            QImage image = m_logo;
            // Comparing widths is enough, since both sizes have the same proportions up to
            // rounding.
            if (pixels.width() < image.width())
                image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawImage(QRectF(startX + (startW - drawn.width()) / 2.0, sy + (boxH - drawn.height()) / 2.0,
                               drawn.width(), drawn.height()),
                        image);
            // The full box height is used up even by a flatter logo, so the store name starts at
            // the same height whatever the logo's shape.
            sy += boxH;
        }
        sy += pt(6);
        const PdfPara name = own(m_inv.storeName, 16, true, kInk, startW);
        name.draw(p, QPointF(startX, sy));
        sy += name.height();
        const QString phone = m_inv.storePhone;
        if (!phone.isEmpty()) {
            // Left to right even on an Arabic page, so the digits keep their order; only the
            // alignment follows the page.
            const PdfPara t = para(phone, kSmall, false, kGrey, Qt::LeftToRight, startAlign(), startW);
            t.draw(p, QPointF(startX, sy));
            sy += t.height();
        }
        const QString address = m_inv.storeAddress;
        if (!address.isEmpty()) {
            const PdfPara t = own(address, kSmall, false, kGrey, startW);
            t.draw(p, QPointF(startX, sy));
            sy += t.height();
        }

        // The end side: the title, the number and the date, on the end edge.
        double ey = y;
        for (const PdfPara &t : {para(title, 26, true, kBrand, PdfText::dir(title), endAlign(), endW),
                                 para(number, kText, false, kInk, Qt::LeftToRight, endAlign(), endW),
                                 para(date, kText, false, kGrey, Qt::LeftToRight, endAlign(), endW)}) {
            t.draw(p, QPointF(endX, ey));
            ey += t.height();
        }
        // The lower end of the two columns, so that the divider clears both.
        return std::max(sy, ey);
    }

    // Takes up the given height and centres a half point rule in it: for a height of 30 the rule
    // covers 14.75 to 15.25 below y, and the next section starts at y + 30.
    double divider(QPainter &p, double y, double height) const
    {
        p.fillRect(QRectF(m_x, y + height / 2.0 - pt(0.25), m_w, pt(0.5)), kRule);
        return y + height;
    }

    double billTo(QPainter &p, double y) const
    {
        const PdfPara label = own(tr("invoices.bill_to"), kSmall, false, kGrey, m_w);
        label.draw(p, QPointF(m_x, y));
        y += label.height();
        QString name = m_inv.billName;
        // A missing name still prints a dash, whereas a missing phone or tracking number takes no
        // space at all.
        if (name.isEmpty())
            name = QStringLiteral("-");
        const PdfPara n = own(name, 13, true, kInk, m_w);
        n.draw(p, QPointF(m_x, y));
        y += n.height();
        const QString phone = m_inv.billPhone;
        if (!phone.isEmpty()) {
            const PdfPara t = para(phone, kText, false, kInk, Qt::LeftToRight, startAlign(), m_w);
            t.draw(p, QPointF(m_x, y));
            y += t.height();
        }
        const QString tracking = m_inv.tracking;
        if (!tracking.isEmpty()) {
            const QString cap = tr("invoices.tracking") + QStringLiteral(": ");
            // The caption gets at most half the width, so a long translation still leaves room for
            // the number.
            const double capW = std::min(natural(cap, kText, false), m_w / 2.0);
            const double numW = m_w - capW;
            const PdfPara c = own(cap, kText, false, kGrey, capW);
            const PdfPara t = para(tracking, kText, false, kGrey, Qt::LeftToRight, startAlign(), numW);
            // Whichever text has the smaller ascent is moved down by the difference, which puts
            // both first baselines at one height. With ascents of 8 and 10 the first moves down by
            // 2 and the other stays.
            const double cY = y + std::max(0.0, t.ascent() - c.ascent());
            const double tY = y + std::max(0.0, c.ascent() - t.ascent());
            c.draw(p, QPointF(m_rtl ? m_x + m_w - capW : m_x, cY));
            t.draw(p, QPointF(m_rtl ? m_x : m_x + capW, tY));
            y = std::max(cY + c.height(), tY + t.height());
        }
        return y;
    }

    // A row of a text taking the free width and an amount at the end, inset on the sides.
    struct Pair
    {
        PdfPara start;
        PdfPara below;
        PdfPara end;
        double startX = 0;
        double endX = 0;
    };

    // The start text is passed as a function because its width is known only once the end width,
    // gap and insets are taken off. With 500 points of width, an inset of 10 and an end text of
    // 60, the start gets 500 - 20 - 60 - 8 = 412. On a left-to-right page it begins at 10 and the
    // amount at 430.
    Pair pair(const PdfPara &end, double endW, double inset,
              const std::function<PdfPara(double)> &start) const
    {
        const double gap = pt(8);
        // At least one point, so that the start text is never laid out in a zero or negative
        // width.
        const double startW = std::max(m_w - 2 * inset - endW - gap, pt(1));
        Pair out{start(startW), {}, end, 0, 0};
        out.startX = m_rtl ? m_x + m_w - inset - startW : m_x + inset;
        out.endX = m_rtl ? m_x + inset : m_x + m_w - inset - endW;
        return out;
    }

    // Uses the same inset of 10 points as line(), so the headings share their outer edges with the
    // description and the amount below.
    double headings(QPainter &p, double y) const
    {
        const QString amountText = tr("invoices.amount");
        const double endW = natural(amountText, kText, true);
        const PdfPara end = para(amountText, kText, true, kBrand, PdfText::dir(amountText), endAlign(), endW);
        const Pair row = pair(end, endW, pt(10), [&](double w) {
            const QString d = tr("invoices.description");
            return para(d, kText, true, kBrand, PdfText::dir(d), startAlign(), w);
        });
        const double sY = pt(8) + std::max(0.0, row.end.ascent() - row.start.ascent());
        const double eY = pt(8) + std::max(0.0, row.start.ascent() - row.end.ascent());
        const double h = std::max(sY + row.start.height(), eY + row.end.height()) + pt(8);
        // The height is worked out from both texts first, as the band has to be painted before
        // them or it would cover them.
        p.fillRect(QRectF(m_x, y, m_w, h), kBand);
        row.start.draw(p, QPointF(row.startX, y + sY));
        row.end.draw(p, QPointF(row.endX, y + eY));
        return y + h;
    }

    // Description and amount share their first baseline; the notes follow under the description,
    // however many lines it wrapped to.
    double line(QPainter &p, double y) const
    {
        const InvoiceLine &item = m_inv.line;
        const QString amount = money(item.amount);
        const double endW = std::min(natural(amount, kText, false), m_w / 2.0);
        const PdfPara end = para(amount, kText, false, kInk, Qt::LeftToRight, endAlign(), endW);
        const Pair row = pair(end, endW, pt(10), [&](double w) {
            return own(item.description, kText, false, kInk, w);
        });
        const double top = y + pt(10);
        double sy = top + std::max(0.0, row.end.ascent() - row.start.ascent());
        const double ey = top + std::max(0.0, row.start.ascent() - row.end.ascent());
        row.start.draw(p, QPointF(row.startX, sy));
        sy += row.start.height();
        const QString notes = item.notes;
        if (!notes.isEmpty()) {
            const double w = row.start.height() > 0 ? m_w - 2 * pt(10) - endW - pt(8) : m_w;
            const PdfPara n = own(notes, kSmall, false, kGrey, w);
            n.draw(p, QPointF(row.startX, sy));
            sy += n.height();
        }
        row.end.draw(p, QPointF(row.endX, ey));
        // The row ends below the longer side, notes or amount, so neither runs into the divider.
        return std::max(sy, ey + row.end.height()) + pt(10);
    }

    // A block of 240 points at the end side of the page, one row per figure. An amount 70 wide
    // leaves 240 - 70 - 8 = 162 for its label and, left to right, starts 170 into the block.
    void totals(QPainter &p, double y) const
    {
        const double blockW = pt(240);
        const double bx = m_rtl ? m_x : m_x + m_w - blockW;
        struct Row
        {
            const char *key;
            double amount;
            bool bold;
        };
        QList<Row> rows{{"invoices.total", m_inv.total, true}};
        // The flag decides and not the figure, so a paid amount of 0 that was sent still gets its
        // row.
        if (m_inv.hasPaid)
            rows.append({"invoices.paid", m_inv.paid, false});
        if (m_inv.hasDue)
            rows.append({"invoices.due", m_inv.due, true});
        for (const Row &r : rows) {
            const QString label = tr(r.key);
            const QString amount = money(r.amount);
            const double amountW = std::min(natural(amount, kText, r.bold), blockW / 2.0);
            const double labelW = blockW - amountW - pt(8);
            const PdfPara l = para(label, kText, false, kGrey, PdfText::dir(label), startAlign(), labelW);
            const PdfPara a = para(amount, kText, r.bold, kInk, Qt::LeftToRight, endAlign(), amountW);
            // Tops moved so the first baselines meet.
            const double top = y + pt(3);
            const double lY = top + std::max(0.0, a.ascent() - l.ascent());
            const double aY = top + std::max(0.0, l.ascent() - a.ascent());
            l.draw(p, QPointF(m_rtl ? bx + blockW - labelW : bx, lY));
            a.draw(p, QPointF(m_rtl ? bx : bx + blockW - amountW, aY));
            y = std::max(lY + l.height(), aY + a.height()) + pt(3);
        }
    }

    const Invoice m_inv;
    const QImage m_logo;
    const PdfFonts m_fonts;
    const bool m_rtl;
    // Not owned; points to the writer inside render() and is null outside a successful run.
    QPaintDevice *m_device = nullptr;
    double m_x = 0;
    double m_w = 0;
};

} // namespace

// The invoice is taken by value, so it lives in the coroutine while the logo is fetched. The
// direction is read before that wait.
QCoro::Task<QByteArray> InvoicePdf::build(Invoice invoice)
{
    const bool rtl = AppTranslations::I().language() == QLatin1String("ar");
    const QString address = invoice.logoAddress();
    QImage logo;
    if (!address.isEmpty())
        logo = co_await ImageLoader::I().fetchOnce(address);
    co_return co_await build(std::move(invoice), logo, rtl);
}

// The layout is created after the last wait, so no painter or writer has to survive a suspension.
// A null logo makes header() leave out the logo box.
QCoro::Task<QByteArray> InvoicePdf::build(Invoice invoice, QImage logo, bool rightToLeft)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    InvoiceLayout layout(invoice, logo, theme, rightToLeft);
    co_return layout.render();
}
