#include "core/print/pdf_layout.h"

#include "core/print/pdf_text.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

QPageSize PdfPage::fixed(QSizeF exactPt)
{
    const QSizeF whole(std::max(1.0, std::round(exactPt.width())), std::max(1.0, std::round(exactPt.height())));
    return QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageSize PdfPage::roll(double widthPt, double contentHeightPt)
{
    const QSizeF whole(std::max(1.0, std::round(widthPt)), std::max(1.0, std::ceil(contentHeightPt - 1e-9)));
    return QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

namespace {
// The font with the families that write Latin script moved to the front.
QFont _latinFirst(QFont font)
{
    QStringList families = font.families();
    std::stable_partition(families.begin(), families.end(), [](const QString &family) {
        return QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
    });
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}
} // namespace

PdfFonts::PdfFonts(const QFont &regular, const QFont &bold)
    : m_regular(regular), m_bold(bold), m_regularLatin(_latinFirst(regular)), m_boldLatin(_latinFirst(bold))
{
}

QFont PdfFonts::font(double sizePt, bool bold, const QString &text) const
{
    const bool arabic = PdfText::hasArabic(text);
    QFont f = bold ? (arabic ? m_bold : m_boldLatin) : (arabic ? m_regular : m_regularLatin);
    f.setPointSizeF(std::max(sizePt, 0.5));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PdfPara::PdfPara(const QString &text, const QFont &font, const QColor &color, Qt::LayoutDirection dir,
                 Qt::Alignment align, double width, QPaintDevice *device)
    : m_layout(std::make_shared<QTextLayout>(text, font, device)), m_color(color)
{
    QTextOption option;
    option.setTextDirection(dir);
    option.setAlignment(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const double lineWidth = std::max(width, 1.0);
    double y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        m_lineBottoms.append(y);
    }
    m_layout->endLayout();
    m_height = y;
}

double PdfPara::naturalWidth(const QString &text, const QFont &font, QPaintDevice *device)
{
    return std::ceil(exactWidth(text, font, device));
}

double PdfPara::exactWidth(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    double w = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        w = std::max(w, line.naturalTextWidth());
    }
    layout.endLayout();
    return w;
}

double PdfPara::ascent() const
{
    return m_layout && m_layout->lineCount() > 0 ? m_layout->lineAt(0).ascent() : 0;
}

void PdfPara::draw(QPainter &p, const QPointF &at, double from, double to) const
{
    if (!m_layout)
        return;
    p.setPen(m_color);
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const double top = at.y() + line.y();
        if (top >= from - 0.5 && top + line.height() <= to + 0.5)
            line.draw(&p, at);
    }
}

void PdfPara::draw(QPainter &p, const QPointF &at) const
{
    if (!m_layout)
        return;
    p.setPen(m_color);
    for (int i = 0; i < m_layout->lineCount(); ++i)
        m_layout->lineAt(i).draw(&p, at);
}
