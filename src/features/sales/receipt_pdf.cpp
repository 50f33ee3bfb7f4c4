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
#include "features/sales/sale_record.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace {

using Block = ReceiptPdf::Block;

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
QString _s(const QVariantMap &m, const char *key) { return JsonRead::str(m, QString::fromLatin1(key)); }
double _d(const QVariantMap &m, const char *key) { return JsonRead::dbl(m, QString::fromLatin1(key)); }
qint64 _i(const QVariantMap &m, const char *key) { return JsonRead::intv(m, QString::fromLatin1(key)); }

const QString kMinus = QStringLiteral("\u2212 ");

// The block list of one receipt.
class Blocks
{
public:
    Blocks(const QVariantMap &sale, double base) : m_sale(sale), m_base(base), m_currency(SaleRecord::currency(sale)) {}

    QList<Block> out;

    QString money(double amount) const { return Fmt::money(amount, m_currency); }

    void text(const QString &t, double size, bool bold = false, bool centred = false, bool ltr = false)
    {
        out.append({Block::Text, t, {}, size, bold, centred, ltr});
    }
    void row(const QString &label, const QString &value, bool bold = false, double size = 0)
    {
        out.append({Block::Row, label, value, size > 0 ? size : m_base, bold, false, false});
    }
    void rowKey(const char *key, const QString &value, bool bold = false, double size = 0)
    {
        row(_t(QString::fromLatin1(key)), value, bold, size);
    }
    void rule() { out.append({Block::Rule, {}, {}, 0, false, false, false}); }
    void box(const QString &t) { out.append({Block::Box, t, {}, m_base, true, true, false}); }

    void header(const QVariantMap &store)
    {
        text(_s(store, "name"), m_base + 3, true, true);
        const QString phone = _s(store, "phone");
        if (!phone.isEmpty())
            text(phone, m_base, false, true, true);
        const QString address = _s(store, "address");
        if (!address.isEmpty())
            text(address, m_base, false, true);
        rule();
    }

    void people(const QString &seller)
    {
        if (!seller.isEmpty())
            rowKey("sales.seller", seller);
        if (const auto name = SaleRecord::customer(m_sale))
            rowKey("sales.customer", *name);
    }

    void sale()
    {
        const bool whole = SaleRecord::whollyReturned(m_sale);
        rowKey("sales.receipt_no", _s(m_sale, "ref"));
        rowKey("sales.date", Fmt::dateTime(m_sale.value(QStringLiteral("created"))));
        people(_s(m_sale, "seller"));
        if (whole)
            box(_t(QStringLiteral("sales.returned")));
        rule();
        for (const QVariantMap &line : JsonRead::listv(m_sale, QStringLiteral("items"))) {
            text(_s(line, "name"), m_base, true);
            row(Bidi::isolate(Fmt::number(_i(line, "qty")) + QStringLiteral(" × ") + money(_d(line, "price"))),
                money(_d(line, "line")));
            const qint64 back = _i(line, "returned");
            if (!whole && back >= 1)
                text(QStringLiteral("↩ ")
                         + AppTranslations::I().trParams(QStringLiteral("sales.ret_returned_n"), {{"n", Fmt::number(back)}}),
                     m_base - 0.5);
        }
        rule();
        if (whole) {
            const double shown = m_sale.contains(QStringLiteral("original")) ? _d(m_sale, "original") : _d(m_sale, "total");
            rowKey("sales.total", money(shown), true, m_base + 3);
        } else {
            if (_d(m_sale, "returned") > 0) {
                rowKey("sales.ret_original_total", money(_d(m_sale, "original")));
                rowKey("sales.ret_history", Bidi::isolate(kMinus + money(_d(m_sale, "returned"))));
            }
            if (_d(m_sale, "discount") > 0) {
                rowKey("sales.subtotal", money(_d(m_sale, "subtotal")));
                rowKey("sales.discount", Bidi::isolate(kMinus + money(_d(m_sale, "discount"))));
            }
            rowKey("sales.total", money(_d(m_sale, "total")), true, m_base + 3);
        }
        rowKey("sales.method", SaleRecord::methodLabel(m_sale));
        if (SaleRecord::owed(m_sale)) {
            rowKey("sales.paid", money(_d(m_sale, "paid")));
            rowKey("sales.remaining", money(_d(m_sale, "remaining")), true);
        }
    }

    void giveBack(const QVariantMap &ret)
    {
        box(_t(QStringLiteral("sales.ret_receipt")));
        rowKey("sales.receipt_no", _s(ret, "ref"));
        rowKey("sales.date", Fmt::dateTime(ret.value(QStringLiteral("created"))));
        rowKey("sales.ret_original",
               Bidi::join({_s(m_sale, "ref"), Fmt::date(m_sale.value(QStringLiteral("created")))}));
        people(_s(ret, "by"));
        rule();
        for (const QVariantMap &item : JsonRead::listv(ret, QStringLiteral("items"))) {
            const qint64 qty = _i(item, "qty");
            const double price = _d(item, "price");
            text(_s(item, "name"), m_base, true);
            row(Bidi::isolate(Fmt::number(qty) + QStringLiteral(" × ") + money(price)), money(double(qty) * price));
        }
        rule();
        rowKey("sales.ret_value", money(_d(ret, "total")), true, m_base + 3);
        if (_d(ret, "refund") > 0)
            row(_t(QStringLiteral("sales.ret_refund")) + QStringLiteral(" (") + SaleRecord::methodLabel(ret)
                    + QStringLiteral(")"),
                money(_d(ret, "refund")), true);
        if (_d(ret, "debt_off") > 0)
            rowKey("sales.ret_debt_off", money(_d(ret, "debt_off")));
        const QString reason = _s(ret, "reason");
        if (!reason.isEmpty())
            text(_t(QStringLiteral("sales.ret_reason")) + QStringLiteral(": ") + reason, m_base);
    }

    void closing(const QString &reference, const QString &footer)
    {
        rule();
        out.append({Block::Code, reference.isEmpty() ? QStringLiteral("#") : reference, {}, 0, false, true, true});
        out.append({Block::Gap, {}, {}, 3, false, false, false});
        text(footer.isEmpty() ? _t(QStringLiteral("sales.thanks")) : footer, m_base, false, true);
    }

private:
    const QVariantMap &m_sale;
    const double m_base;
    const QString m_currency;
};

// The block list drawn on a PDF device.
class Render
{
public:
    Render(const ReceiptPdf::Paper &paper, const PdfText::Theme &theme, bool rtl) : m_paper(paper), m_fonts(theme.base, theme.bold), m_rtl(rtl) {}

    QByteArray run(const QList<Block> &blocks, const QString &title)
    {
        using PdfUnits::mm;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfUnits::kDpi);
        writer.setCreator(QStringLiteral("Morvelta"));
        writer.setTitle(title);

        const double width = mm(m_paper.contentWidthMm);
        PdfColumn column(m_fonts, &writer, width);
        for (const Block &b : blocks)
            add(column, b);
        const double contentH = column.height();

        const double pageWpt = PdfUnits::mmToPt(m_paper.pageWidthMm);
        const QPageSize size = m_paper.roll()
            ? PdfPage::roll(pageWpt, PdfUnits::toPt(contentH) + PdfUnits::mmToPt(m_paper.topMm + m_paper.bottomMm))
            : PdfPage::fixed(QSizeF(PdfPage::kA4WidthPt, PdfPage::kA4HeightPt));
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
            x += (areaW - width) / 2.0;
            if (contentH <= areaH) {
                y += (areaH - contentH) / 2.0;
                pages.append(PdfColumn::stack(column.blocks()));
            } else {
                pages = PdfColumn::paginate(column.blocks(), areaH);
            }
        }

        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0 && !writer.newPage())
                throw std::runtime_error("The PDF writer could not add a page");
            p.save();
            p.translate(x, y);
            PdfColumn::paint(p, column.blocks(), pages[i], width, mm(m_paper.sideMm));
            p.restore();
        }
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

QVariantMap _storeOr(const std::optional<QVariantMap> &store)
{
    return store ? *store : SessionService::I().store();
}

} // namespace

ReceiptPdf::Paper ReceiptPdf::paper(const QVariantMap &settings)
{
    const QString key = JsonRead::str(settings, QStringLiteral("paper"));
    if (key == QLatin1String("roll_58"))
        return {key, 58, 0, 48, 3, 6, 5, 7.5};
    if (key == QLatin1String("a4"))
        return {key, 210, 297, 120, 15, 15, 20, 8.5};
    return {QStringLiteral("roll_80"), 80, 0, 72, 3, 6, 4, 8.5};
}

QList<ReceiptPdf::Block> ReceiptPdf::blocks(const QVariantMap &sale, const QVariantMap &settings,
                                            const std::optional<QVariantMap> &ret, const QVariantMap &store)
{
    Blocks b(sale, paper(settings).base);
    b.header(store);
    if (ret)
        b.giveBack(*ret);
    else
        b.sale();
    b.closing(ret ? _s(*ret, "ref") : _s(sale, "ref"), JsonRead::str(settings, QStringLiteral("footer")));
    return b.out;
}

QString ReceiptPdf::jobName(const QVariantMap &sale, const std::optional<QVariantMap> &ret)
{
    const QVariantMap &of = ret ? *ret : sale;
    const QString ref = of.contains(QStringLiteral("ref")) ? _s(of, "ref")
                                                           : (ret ? QStringLiteral("return") : QStringLiteral("receipt"));
    return QStringLiteral("morvelta_") + ref;
}

QCoro::Task<QByteArray> ReceiptPdf::build(QVariantMap sale, QVariantMap settings, std::optional<QVariantMap> ret,
                                          std::optional<QVariantMap> store)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    const QList<Block> list = blocks(sale, settings, ret, _storeOr(store));
    Render render(paper(settings), theme, AppTranslations::I().rtl());
    co_return render.run(list, jobName(sale, ret));
}

QCoro::Task<void> ReceiptPdf::printSale(QVariantMap sale, QVariantMap settings, std::optional<QVariantMap> ret,
                                        std::optional<QVariantMap> store)
{
    const QString name = jobName(sale, ret);
    const QByteArray bytes = co_await build(std::move(sale), std::move(settings), std::move(ret), std::move(store));
    co_await FileExport::print(bytes, name + QStringLiteral(".pdf"), name);
}

QCoro::Task<void> ReceiptPdf::shareSale(QVariantMap sale, QVariantMap settings, std::optional<QVariantMap> ret,
                                        std::optional<QVariantMap> store)
{
    const QString name = jobName(sale, ret) + QStringLiteral(".pdf");
    const QByteArray bytes = co_await build(std::move(sale), std::move(settings), std::move(ret), std::move(store));
    co_await FileExport::share(bytes, name, QStringLiteral("application/pdf"));
}
