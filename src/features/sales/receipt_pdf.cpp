/*
 * Turns a sale, or a return made against it, into a one-column PDF receipt, and prints or shares
 * it. Blocks first writes the content as a flat list that knows text sizes but no positions.
 * Render then measures the list in a column, picks the page size, splits the column where it must
 * and paints it. build() runs both halves for printSale() and shareSale() alike, so the two give
 * the same document. A failure of the PDF writer or painter is thrown as a runtime_error and ends
 * the run without a document.
 */
#include "features/sales/receipt_pdf.h"

#include "core/i18n/app_translations.h"
#include "core/print/pdf_column.h"
#include "core/print/pdf_layout.h"
#include "core/print/pdf_text.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/file_export.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace {

using Block = ReceiptPdf::Block;

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

const QString kMinus = QStringLiteral("\u2212 ");

// The block list of one receipt.
class Blocks
{
public:
    Blocks(const Sale &sale, double base) : m_sale(sale), m_base(base), m_currency(sale.shownCurrency()) {}

    QList<Block> out;

    QString money(double amount) const { return Fmt::money(amount, m_currency); }

    void text(const QString &t, double size, bool bold = false, bool centred = false, bool ltr = false)
    {
        out.append({Block::Text, t, {}, size, bold, centred, ltr});
    }
    void row(const QString &label, const QString &value, bool bold = false, double size = 0)
    {
        // A size of 0 stands for the paper's base size.
        out.append({Block::Row, label, value, size > 0 ? size : m_base, bold, false, false});
    }
    void rowKey(const char *key, const QString &value, bool bold = false, double size = 0)
    {
        row(_t(QString::fromLatin1(key)), value, bold, size);
    }
    void rule() { out.append({Block::Rule, {}, {}, 0, false, false, false}); }
    void box(const QString &t) { out.append({Block::Box, t, {}, m_base, true, true, false}); }

    void header(const ReceiptPdf::Store &store)
    {
        // A base size of 8.5 gives the name 11.5, and 7.5 gives it 10.5.
        text(store.name, m_base + 3, true, true);
        // The last argument forces left to right, so the groups of a phone number keep their order
        // in an Arabic receipt.
        if (!store.phone.isEmpty())
            text(store.phone, m_base, false, true, true);
        if (!store.address.isEmpty())
            text(store.address, m_base, false, true);
        rule();
    }

    void people(const QString &seller)
    {
        if (!seller.isEmpty())
            rowKey("sales.seller", seller);
        if (const auto name = m_sale.customer())
            rowKey("sales.customer", *name);
    }

    void sale()
    {
        // A wholly returned sale says so once, in the box. The notes under the lines and the rows
        // for the original total, the returns and the discount are then left out.
        const bool whole = m_sale.whollyReturned();
        rowKey("sales.receipt_no", m_sale.ref);
        rowKey("sales.date", Fmt::dateTime(m_sale.created));
        people(m_sale.seller);
        if (whole)
            box(_t(QStringLiteral("sales.returned")));
        rule();
        for (const SaleLine &line : m_sale.items) {
            text(line.name, m_base, true);
            // Isolated as one piece, so the quantity and the price don't change places inside
            // right-to-left text.
            row(Bidi::isolate(Fmt::number(line.qty) + QStringLiteral(" × ") + money(line.price)), money(line.amount));
            const qint64 back = line.returned;
            if (!whole && back >= 1)
                text(QStringLiteral("↩ ")
                         + AppTranslations::I().trParams(QStringLiteral("sales.ret_returned_n"), {{"n", Fmt::number(back)}}),
                     m_base - 0.5);
        }
        rule();
        if (whole) {
            rowKey("sales.total", money(m_sale.shownAmount()), true, m_base + 3);
        } else {
            // The rows that explain the total come before it, returns first and then the discount;
            // an amount of zero gives no row.
            if (m_sale.returned > 0) {
                rowKey("sales.ret_original_total", money(m_sale.original));
                // The sign is isolated together with its amount, or it could move to the other
                // side in right-to-left text.
                rowKey("sales.ret_history", Bidi::isolate(kMinus + money(m_sale.returned)));
            }
            if (m_sale.discount > 0) {
                rowKey("sales.subtotal", money(m_sale.subtotal));
                rowKey("sales.discount", Bidi::isolate(kMinus + money(m_sale.discount)));
            }
            rowKey("sales.total", money(m_sale.total), true, m_base + 3);
        }
        rowKey("sales.method", m_sale.methodLabel());
        if (m_sale.owed()) {
            rowKey("sales.paid", money(m_sale.paid));
            rowKey("sales.remaining", money(m_sale.remaining), true);
        }
    }

    void giveBack(const SaleReturn &ret)
    {
        box(_t(QStringLiteral("sales.ret_receipt")));
        rowKey("sales.receipt_no", ret.ref);
        rowKey("sales.date", Fmt::dateTime(ret.created));
        // Names the sale the return was made against, since the number and date above are the
        // return's own.
        rowKey("sales.ret_original", Bidi::join({m_sale.ref, Fmt::date(m_sale.created)}));
        people(ret.by);
        rule();
        for (const SaleReturnLine &item : ret.items) {
            text(item.name, m_base, true);
            // The line amount is worked out here, 3 at 2.50 giving 7.50, while the totals below
            // are taken from the return itself and not summed from these rows.
            row(Bidi::isolate(Fmt::number(item.qty) + QStringLiteral(" × ") + money(item.price)),
                money(double(item.qty) * item.price));
        }
        rule();
        rowKey("sales.ret_value", money(ret.total), true, m_base + 3);
        // The refund and the debt taken off are tested apart, so a receipt can show either, both
        // or neither.
        if (ret.refund > 0)
            row(_t(QStringLiteral("sales.ret_refund")) + QStringLiteral(" (") + ret.methodLabel() + QStringLiteral(")"),
                money(ret.refund), true);
        if (ret.debtOff > 0)
            rowKey("sales.ret_debt_off", money(ret.debtOff));
        if (!ret.reason.isEmpty())
            text(_t(QStringLiteral("sales.ret_reason")) + QStringLiteral(": ") + ret.reason, m_base);
    }

    void closing(const QString &reference, const QString &footer)
    {
        rule();
        // The barcode needs at least one character, so "#" takes the place of an empty reference.
        out.append({Block::Code, reference.isEmpty() ? QStringLiteral("#") : reference, {}, 0, false, true, true});
        // In a gap the size field is its height, not a text size.
        out.append({Block::Gap, {}, {}, 3, false, false, false});
        text(footer.isEmpty() ? _t(QStringLiteral("sales.thanks")) : footer, m_base, false, true);
    }

private:
    // Held by reference: the sale must outlive this builder, as it does inside blocks().
    const Sale &m_sale;
    const double m_base;
    const QString m_currency;
};

// The block list drawn on a PDF device.
class Render
{
public:
    Render(const ReceiptPdf::Paper &paper, const PdfText::Theme &theme, bool rtl) : m_paper(paper), m_fonts(theme.base, theme.bold), m_rtl(rtl) {}

    // The order matters: the column is measured first, since a roll's page length depends on its
    // height, and the page must be set before the painter begins the first page.
    QByteArray run(const QList<Block> &blocks, const QString &title)
    {
        using PdfUnits::mm;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before the column is made, because the column measures its text against this writer.
        writer.setResolution(PdfUnits::kDpi);
        writer.setCreator(QStringLiteral("Morvelta"));
        writer.setTitle(title);

        const double width = mm(m_paper.contentWidthMm);
        PdfColumn column(m_fonts, &writer, width);
        for (const Block &b : blocks)
            add(column, b);
        const double contentH = column.height();

        const double pageWpt = PdfUnits::mmToPt(m_paper.pageWidthMm);
        // A roll page is cut to its content: 100 mm of blocks with margins of 6 and 5 mm make a
        // page 111 mm long. The other papers use a fixed A4 page.
        const QPageSize size = m_paper.roll()
            ? PdfPage::roll(pageWpt, PdfUnits::toPt(contentH) + PdfUnits::mmToPt(m_paper.topMm + m_paper.bottomMm))
            : PdfPage::fixed(QSizeF(PdfPage::kA4WidthPt, PdfPage::kA4HeightPt));
        // The page itself gets no margins, as the paper's own are applied through x and y below.
        // Carrying on after a refusal would draw on a page of another size than the one measured
        // for.
        if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
            throw std::runtime_error("The PDF writer refused the page size");

        QList<QList<PdfPlacement>> pages;
        double x = mm(m_paper.sideMm);
        double y = mm(m_paper.topMm);
        if (m_paper.roll()) {
            pages.append(PdfColumn::stack(column.blocks()));
        } else {
            const double areaW = PdfUnits::pt(PdfPage::kA4WidthPt) - 2 * mm(m_paper.sideMm);
            const double areaH = PdfUnits::pt(PdfPage::kA4HeightPt) - mm(m_paper.topMm + m_paper.bottomMm);
            // Centres the column across the page. The side margin cancels out: a 120 mm column on
            // a 210 mm page starts 45 mm in, whatever the margin.
            x += (areaW - width) / 2.0;
            if (contentH <= areaH) {
                // A receipt that fits one page is centred in its height too: 100 mm in an area of
                // 260 mm starts 80 mm below the top margin.
                y += (areaH - contentH) / 2.0;
                pages.append(PdfColumn::stack(column.blocks()));
            } else {
                // With several pages y stays at the top margin, so each of them starts there.
                pages = PdfColumn::paginate(column.blocks(), areaH);
            }
        }

        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The painter begins on a first page already there, so a page is added only from the
            // second on.
            if (i > 0 && !writer.newPage())
                throw std::runtime_error("The PDF writer could not add a page");
            // Undone after each page, or the offsets would add up from one page to the next.
            p.save();
            p.translate(x, y);
            PdfColumn::paint(p, column.blocks(), pages[i], width, mm(m_paper.sideMm));
            p.restore();
        }
        // Ending the painter writes the closing part of the PDF, so the buffer holds a complete
        // file only after this.
        if (!p.end())
            throw std::runtime_error("The PDF writer could not finish the document");
        return buffer.data();
    }

private:
    // Right to left for a text with Arabic letters; flush right in an Arabic receipt and for
    // a right-to-left text, else flush left.
    Qt::Alignment align(const Block &b, Qt::LayoutDirection dir) const
    {
        if (b.centred)
            return PdfAlign::kCentre;
        return m_rtl || dir == Qt::RightToLeft ? PdfAlign::kRight : PdfAlign::kLeft;
    }
    static Qt::LayoutDirection dirOf(const Block &b)
    {
        // Only the label of a row decides its direction; the value isn't looked at.
        return b.leftToRight ? Qt::LeftToRight : PdfText::letterDir(b.text);
    }

    void add(PdfColumn &column, const Block &b) const
    {
        const Qt::LayoutDirection dir = dirOf(b);
        switch (b.kind) {
        case Block::Text:
            column.text(b.text, b.size, b.bold, dir, align(b, dir));
            break;
        case Block::Row:
            column.row(b.text, b.value, b.size, b.bold, m_rtl, dir, align(b, dir));
            break;
        case Block::Rule:
            column.rule();
            break;
        case Block::Box:
            column.box(b.text, b.size, dir);
            break;
        case Block::Code:
            column.code(PdfCodes::Kind::Code128, b.text, column.width() * 0.8, PdfUnits::mm(10));
            break;
        case Block::Gap:
            column.gap(b.size);
            break;
        }
    }

    const ReceiptPdf::Paper m_paper;
    const PdfFonts m_fonts;
    const bool m_rtl;
};

ReceiptPdf::Store _storeOr(const std::optional<ReceiptPdf::Store> &store)
{
    const SessionStore &signedIn = SessionService::I().store();
    // A store passed in is used whole and never filled up from the signed-in one: if its phone is
    // empty, the receipt has no phone line.
    return store ? *store : ReceiptPdf::Store{signedIn.name, signedIn.phone, signedIn.address};
}

} // namespace

ReceiptPdf::Store ReceiptPdf::Store::fromJson(const QVariantMap &m)
{
    return {JsonRead::str(m, QStringLiteral("name")), JsonRead::str(m, QStringLiteral("phone")),
            JsonRead::str(m, QStringLiteral("address"))};
}

ReceiptPdf::Paper ReceiptPdf::paper(const ReceiptSettings &settings)
{
    const QString &key = settings.paper;
    if (key == QLatin1String("roll_58"))
        return {key, 58, 0, 48, 3, 6, 5, 7.5};
    if (key == QLatin1String("a4"))
        return {key, 210, 297, 120, 15, 15, 20, 8.5};
    // An unknown or empty key ends up here too, and the result then carries "roll_80" instead of
    // the key from the settings.
    return {QStringLiteral("roll_80"), 80, 0, 72, 3, 6, 4, 8.5};
}

// Needs no PDF device, so the content can be had without drawing it. A return replaces the body of
// the sale; the header and the closing part are built the same way for both.
QList<ReceiptPdf::Block> ReceiptPdf::blocks(const Sale &sale, const ReceiptSettings &settings,
                                            const std::optional<SaleReturn> &ret, const Store &store)
{
    Blocks b(sale, paper(settings).base);
    b.header(store);
    if (ret)
        b.giveBack(*ret);
    else
        b.sale();
    // The barcode carries the return's own reference when there is a return, even an empty one,
    // and never falls back to the sale's.
    b.closing(ret ? ret->ref : sale.ref, settings.footer);
    return b.out;
}

QString ReceiptPdf::jobName(const Sale &sale, const std::optional<SaleReturn> &ret)
{
    QString ref;
    // A return without a reference gets the word "return", not the sale's reference, which would
    // give it the name of the sale's own receipt.
    if (ret)
        ref = ret->hasRef ? ret->ref : QStringLiteral("return");
    else
        ref = sale.hasRef ? sale.ref : QStringLiteral("receipt");
    return QStringLiteral("morvelta_") + ref;
}

// The arguments are taken by value because the coroutine can pause at its first line, and
// references could by then point at objects that are gone.
QCoro::Task<QByteArray> ReceiptPdf::build(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret,
                                          std::optional<Store> store)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    // The texts, the signed-in store and the reading direction are read after the wait, so they
    // are the ones in force when the receipt is drawn.
    const QList<Block> list = blocks(sale, settings, ret, _storeOr(store));
    Render render(paper(settings), theme, AppTranslations::I().rtl());
    co_return render.run(list, jobName(sale, ret));
}

QCoro::Task<void> ReceiptPdf::printSale(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret,
                                        std::optional<Store> store)
{
    // Taken before build(), since the moves on the next line can leave the sale and the return
    // empty.
    const QString name = jobName(sale, ret);
    const QByteArray bytes = co_await build(std::move(sale), std::move(settings), std::move(ret), std::move(store));
    co_await FileExport::print(bytes, name + QStringLiteral(".pdf"), name);
}

QCoro::Task<void> ReceiptPdf::shareSale(Sale sale, ReceiptSettings settings, std::optional<SaleReturn> ret,
                                        std::optional<Store> store)
{
    // Worked out before the moves, as in printSale().
    const QString name = jobName(sale, ret) + QStringLiteral(".pdf");
    const QByteArray bytes = co_await build(std::move(sale), std::move(settings), std::move(ret), std::move(store));
    co_await FileExport::share(bytes, name, QStringLiteral("application/pdf"));
}
