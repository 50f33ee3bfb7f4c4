#include "features/reports/report_pdf.h"

#include "core/i18n/app_translations.h"
#include "core/print/pdf_colors.h"
#include "core/print/pdf_layout.h"
#include "core/print/pdf_text.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "features/reports/report_format.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>

namespace {

using PdfUnits::pt;

using namespace PdfColors;

constexpr double kPageW = 841.89;
constexpr double kPageH = 595.28;
constexpr double kMargin = 28.35;
constexpr double kCellSize = 7.5;
// Rows of a long table measured to find its column widths.
constexpr int kMeasureRows = 300;

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

// One piece of the body flow: a height and how to paint it at a top edge.
struct Item
{
    double height = 0;
    std::function<void(QPainter &, double y)> paint;
    bool gap = false;         // dropped at the top of a page
    bool breakBefore = false; // starts a new page (unless the page is still empty)
    int table = -1;           // the data table a body row belongs to
    bool head = false;        // the data table's heading row
};

struct Cell
{
    QString text;
    bool bold = false;
    bool num = false;
};

class ReportLayout
{
public:
    ReportLayout(const PdfText::Theme &theme, ReportPdf::Options options, QString currency, QString period,
                 QList<ReportSection> sections, std::optional<QString> title)
        : m_fonts(theme.base, theme.bold), m_opt(std::move(options)), m_currency(std::move(currency)),
          m_period(std::move(period)), m_sections(std::move(sections)), m_title(std::move(title))
    {
    }

    QByteArray render()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfUnits::kDpi);
        writer.setCreator(QStringLiteral("Morvelta"));
        writer.setTitle(headerTitle());
        const QPageSize page = PdfPage::fixed(QSizeF(kPageW, kPageH));
        if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
            throw std::runtime_error("The PDF writer refused the page size");
        m_device = &writer;
        QPainter p;
        if (!p.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_x = pt(kMargin);
        m_w = pt(kPageW - 2 * kMargin);

        // First pass: the header and footer sizes, the body's items and the pages they fill.
        const double headerH = header(p, 0, 0, 0, false);
        const double footerH = footer(p, 0, 0, 0, false);
        const double top = pt(kMargin) + headerH;
        const double bottom = pt(kPageH - kMargin) - footerH - pt(6);
        const bool several = m_sections.size() > 1;
        for (int i = 0; i < m_sections.size(); ++i)
            section(m_sections.at(i), several, i > 0);
        const QList<QList<std::pair<int, double>>> pages = paginate(top, bottom);

        // Second pass: paint, now that the page count is known.
        for (int n = 0; n < pages.size(); ++n) {
            if (n > 0 && !writer.newPage())
                throw std::runtime_error("The PDF writer could not add a page");
            header(p, pt(kMargin), n + 1, int(pages.size()), true);
            for (const auto &[index, y] : pages.at(n))
                m_items.at(index).paint(p, y);
            footer(p, pt(kPageH - kMargin) - footerH, n + 1, int(pages.size()), true);
        }
        if (!p.end())
            throw std::runtime_error("The PDF writer could not finish the document");
        m_device = nullptr;
        return buffer.data();
    }

private:
    bool rtl() const { return m_opt.rightToLeft; }

    QString headerTitle() const
    {
        if (m_title)
            return *m_title;
        if (m_sections.size() == 1)
            return m_sections.first().title;
        return _t(QStringLiteral("nav.reports"));
    }

    // One text: left to right when `ltr`, else by its letters; in a right-to-left document
    // on the right, else at the start of its own direction.
    PdfPara txt(const QString &text, double size, bool bold, const QColor &color, bool ltr, double width,
                std::optional<Qt::Alignment> align = std::nullopt) const
    {
        const Qt::LayoutDirection dir = ltr ? Qt::LeftToRight : PdfText::letterDir(text);
        const Qt::Alignment a = align ? *align : rtl() ? PdfAlign::kRight : Qt::Alignment(Qt::AlignLeft);
        return PdfPara(text, m_fonts.font(size, bold, text), color, dir, a, std::max(width, pt(1)), m_device);
    }
    double natural(const QString &text, double size, bool bold) const
    {
        return PdfPara::naturalWidth(text, m_fonts.font(size, bold, text), m_device);
    }
    Qt::Alignment startAlign() const { return rtl() ? PdfAlign::kRight : PdfAlign::kLeft; }
    Qt::Alignment endAlign() const { return rtl() ? PdfAlign::kLeft : PdfAlign::kRight; }

    // A row of a text taking the free width and a text at its natural width after it (in
    // the document's direction); gives its height, painting when asked.
    double splitRow(QPainter &p, double y, const PdfPara &free, double freeW, const PdfPara &end, double endW,
                    bool draw) const
    {
        const double freeX = rtl() ? m_x + m_w - freeW : m_x;
        const double endX = rtl() ? m_x : m_x + m_w - endW;
        const double fy = std::max(0.0, end.ascent() - free.ascent());
        const double ey = std::max(0.0, free.ascent() - end.ascent());
        if (draw) {
            free.draw(p, QPointF(freeX, y + fy));
            end.draw(p, QPointF(endX, y + ey));
        }
        return std::max(fy + free.height(), ey + end.height());
    }

    double header(QPainter &p, double y, int, int, bool draw) const
    {
        const QString head = m_opt.storeName + QStringLiteral(" — ") + headerTitle();
        const QString meta =
            Bidi::join({_t(QStringLiteral("rp.period")) + QStringLiteral(": ") + Bidi::isolate(m_period), m_currency});
        const double metaW = std::min(natural(meta, 8, false) + pt(1), m_w / 2);
        const double headW = m_w - metaW - pt(8);
        const PdfPara headPara = txt(head, 12, true, kBrand, false, headW);
        const PdfPara metaPara = txt(meta, 8, false, kWarmGrey, false, metaW, endAlign());
        double h = splitRow(p, y, headPara, headW, metaPara, metaW, draw);
        h += pt(6);
        if (draw)
            p.fillRect(QRectF(m_x, y + h, m_w, pt(1.2)), kBrand);
        return h + pt(1.2) + pt(8);
    }

    double footer(QPainter &p, double y, int page, int pages, bool draw) const
    {
        const QString left = Bidi::join({QStringLiteral("Morvelta"),
                                         Fmt::dateOf(m_opt.stamp) + u' ' + m_opt.stamp.toString(QStringLiteral("HH:mm"))});
        const QString count = QString::number(std::max(page, 1)) + QStringLiteral(" / ") + QString::number(std::max(pages, 1));
        const double countW = natural(QStringLiteral("0000 / 0000"), 7, false);
        const PdfPara stamp = txt(left, 7, false, kWarmGrey, false, m_w - countW - pt(8));
        const PdfPara number = txt(count, 7, false, kWarmGrey, true, countW, endAlign());
        return splitRow(p, y, stamp, m_w - countW - pt(8), number, countW, draw);
    }

    void gap(double points)
    {
        Item it;
        it.height = pt(points);
        it.gap = true;
        it.paint = [](QPainter &, double) {};
        m_items.append(std::move(it));
    }

    void text(const QString &t, double size, bool bold, const QColor &color, bool breakBefore = false)
    {
        const PdfPara para = txt(t, size, bold, color, false, m_w);
        Item it;
        it.height = para.height();
        it.breakBefore = breakBefore;
        const double x = m_x;
        it.paint = [para, x](QPainter &p, double y) { para.draw(p, QPointF(x, y)); };
        m_items.append(std::move(it));
    }

    // A table row: cells placed in the document's direction, 4 pt inside left and right, 3 pt
    // above and below, every side ruled.
    Item row(const QList<Cell> &cells, const QList<double> &widths, bool shaded) const
    {
        QList<PdfPara> paras;
        double inner = 0;
        for (int j = 0; j < widths.size(); ++j) {
            const Cell c = cells.value(j);
            const double w = widths.at(j) - pt(8);
            paras.append(txt(c.text, kCellSize, c.bold, kInk, c.num, w, c.num ? endAlign() : startAlign()));
            inner = std::max(inner, paras.last().height());
        }
        const double h = inner + pt(6);
        QList<double> xs;
        double run = 0;
        for (double w : widths) {
            xs.append(rtl() ? m_x + m_w - run - w : m_x + run);
            run += w;
        }
        Item it;
        it.height = h;
        it.paint = [paras, widths, xs, h, shaded](QPainter &p, double y) {
            QPen pen(kWarmLine);
            pen.setWidthF(pt(0.5));
            for (int j = 0; j < widths.size(); ++j) {
                const QRectF box(xs.at(j), y, widths.at(j), h);
                if (shaded)
                    p.fillRect(box, kBand);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                paras.at(j).draw(p, QPointF(xs.at(j) + pt(4), y + pt(3)));
            }
        };
        return it;
    }

    // Widths that stand in the given ratio across the body.
    QList<double> ratio(const QList<double> &parts) const
    {
        const double sum = std::accumulate(parts.cbegin(), parts.cend(), 0.0);
        QList<double> out;
        for (double r : parts)
            out.append(m_w * r / sum);
        return out;
    }

    // Each column as wide as its widest text (heading, a sample of rows, the bottom rows),
    // then all of them stretched or shrunk to the body's width.
    QList<double> fit(const QList<QList<Cell>> &sample, int columns) const
    {
        QList<double> w(columns, pt(20));
        for (const QList<Cell> &r : sample) {
            for (int j = 0; j < columns && j < r.size(); ++j)
                w[j] = std::max(w[j], natural(r.at(j).text, kCellSize, r.at(j).bold) + pt(8));
        }
        return ratio(w);
    }

    void kpiTable(const QList<ReportKpi> &kpis)
    {
        const QList<double> widths = ratio({3, 2, 2, 6});
        m_items.append(row({{_t(QStringLiteral("rp.summary")), true, false},
                            {_t(QStringLiteral("rp.value")), true, true},
                            {_t(QStringLiteral("rp.prev_period")), true, true},
                            {_t(QStringLiteral("rp.explain")), true, false}},
                           widths, true));
        for (const ReportKpi &k : kpis) {
            const QString prev = k.hasPrev() ? RpFmt::value(k.prev, k.type, m_currency) : QString();
            m_items.append(row({{k.label, true, false},
                                {RpFmt::value(k.value, k.type, m_currency), true, true},
                                {prev, false, true},
                                {k.hint, false, false}},
                               widths, false));
        }
        gap(10);
    }

    void dataTable(const ReportTableData &t)
    {
        const int id = m_tableCount++;
        gap(6);
        text(t.title, 10, true, kBrand);
        gap(4);
        const int columns = std::max(t.columns(), 1);
        QList<Cell> head;
        for (int j = 0; j < columns; ++j)
            head.append({t.labels.value(j), true, t.numeric(j)});
        QList<QList<Cell>> body;
        for (const QVariantList &r : t.rows) {
            QList<Cell> cells;
            for (int j = 0; j < columns; ++j)
                cells.append({t.bodyText(r, j), false, t.numeric(j)});
            body.append(cells);
        }
        if (body.isEmpty()) {
            QList<Cell> cells{{_t(QStringLiteral("rp.no_data")), false, false}};
            for (int j = 1; j < columns; ++j)
                cells.append(Cell{});
            body.append(cells);
        }
        QList<QList<Cell>> foot;
        QList<QVariantList> bottom;
        if (t.total)
            bottom.append(*t.total);
        bottom.append(t.after);
        for (const QVariantList &r : bottom) {
            QList<Cell> cells;
            for (int j = 0; j < columns; ++j)
                cells.append({t.footText(r, j), true, j > 0 && t.numeric(j)});
            foot.append(cells);
        }

        QList<QList<Cell>> sample{head};
        sample.append(body.mid(0, kMeasureRows));
        sample.append(foot);
        const QList<double> widths = fit(sample, columns);

        Item h = row(head, widths, true);
        h.table = id;
        h.head = true;
        m_heads.insert(id, int(m_items.size()));
        m_items.append(std::move(h));
        for (const QList<Cell> &cells : body) {
            Item it = row(cells, widths, false);
            it.table = id;
            m_items.append(std::move(it));
        }
        for (const QList<Cell> &cells : foot) {
            Item it = row(cells, widths, true);
            it.table = id;
            m_items.append(std::move(it));
        }
        if (!t.note.isEmpty()) {
            gap(3);
            text(t.note, 7, false, kWarmGrey);
        }
    }

    void section(const ReportSection &s, bool withHeading, bool newPage)
    {
        const qsizetype start = m_items.size();
        if (withHeading) {
            text(s.title, 13, true, kBrand);
            gap(6);
        }
        if (!s.kpis.isEmpty())
            kpiTable(s.kpis);
        for (const ReportTableData &t : s.tables)
            dataTable(t);
        const QStringList &notes = s.notes;
        if (!notes.isEmpty()) {
            gap(8);
            text(_t(QStringLiteral("rp.how")), 9, true, kBrand);
            for (const QString &n : notes)
                text(QStringLiteral("• ") + n, 7.5, false, kWarmGrey);
        }
        if (!newPage)
            return;
        if (start == m_items.size())
            gap(0); // an empty section still takes its own page
        m_items[start].breakBefore = true;
        m_items[start].gap = false;
    }

    // Pages of (item, top) pairs. A row never splits; a data table's body row that opens a
    // page is preceded by its heading row again.
    QList<QList<std::pair<int, double>>> paginate(double top, double bottom) const
    {
        QList<QList<std::pair<int, double>>> pages(1);
        double y = top;
        const auto newPage = [&] {
            pages.append(QList<std::pair<int, double>>());
            y = top;
        };
        for (int i = 0; i < m_items.size(); ++i) {
            const Item &it = m_items.at(i);
            const bool empty = pages.last().isEmpty();
            if (it.breakBefore && !empty)
                newPage();
            else if (!empty && y + it.height > bottom)
                newPage();
            if (pages.last().isEmpty() && it.gap && !it.breakBefore)
                continue;
            if (pages.last().isEmpty() && it.table >= 0 && !it.head) {
                const int h = m_heads.value(it.table);
                pages.last().append({h, y});
                y += m_items.at(h).height;
            }
            pages.last().append({i, y});
            y += it.height;
        }
        return pages;
    }

    PdfFonts m_fonts;
    ReportPdf::Options m_opt;
    QString m_currency;
    QString m_period;
    QList<ReportSection> m_sections;
    std::optional<QString> m_title;
    QPaintDevice *m_device = nullptr;
    double m_x = 0;
    double m_w = 0;
    QList<Item> m_items;
    QHash<int, int> m_heads;
    int m_tableCount = 0;
};

} // namespace

QCoro::Task<QByteArray> ReportPdf::build(QString currency, QString period, QList<ReportSection> sections,
                                         std::optional<QString> title)
{
    Options options;
    options.rightToLeft = AppTranslations::I().language() == QLatin1String("ar");
    options.storeName = SessionService::I().storeName();
    options.stamp = Clock::now().toLocalTime();
    co_return co_await build(std::move(currency), std::move(period), std::move(sections), std::move(title),
                             std::move(options));
}

QCoro::Task<QByteArray> ReportPdf::build(QString currency, QString period, QList<ReportSection> sections,
                                         std::optional<QString> title, Options options)
{
    const PdfText::Theme theme = co_await PdfText::theme();
    ReportLayout layout(theme, std::move(options), std::move(currency), std::move(period), std::move(sections),
                        std::move(title));
    co_return layout.render();
}
