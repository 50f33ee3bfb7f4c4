#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPageSize;
class QPainter;
class QPaintDevice;
class QTextLayout;

// Units of the PDF documents: the writer works at 720 dots per inch, ten device units to the
// point. Page sizes are given in points, converted once from millimetres (1 mm = 72/25.4 pt).
namespace PdfUnits {
inline constexpr int kDpi = 720;
inline constexpr double kUnitsPerPt = kDpi / 72.0;
inline double pt(double points) { return points * kUnitsPerPt; }
inline double mm(double millimetres) { return millimetres * kDpi / 25.4; }
inline double toPt(double units) { return units / kUnitsPerPt; }
inline double mmToPt(double millimetres) { return millimetres * 72.0 / 25.4; }
}

// The page sizes the writer gets. It keeps whole points, so each size is rounded exactly
// once: a fixed page (or label) to the nearest point, a roll as long as its content upwards.
// Positions on the page are computed from the exact values, never from these.
namespace PdfPage {
// A fixed page of `exactPt` points.
QPageSize fixed(QSizeF exactPt);
// A roll `widthPt` wide whose content needs `contentHeightPt` points.
QPageSize roll(double widthPt, double contentHeightPt);
// A4 portrait: 595.28 × 841.89 points as drawn on, 595 × 842 as written.
inline constexpr double kA4WidthPt = 595.28;
inline constexpr double kA4HeightPt = 841.89;
}

// The theme's fonts for one text: a text without Arabic script takes the families that also
// write Latin first, so its lines get their (tighter) line height.
class PdfFonts
{
public:
    PdfFonts() = default;
    PdfFonts(const QFont &regular, const QFont &bold);
    QFont font(double sizePt, bool bold, const QString &text) const;

private:
    QFont m_regular;
    QFont m_bold;
    QFont m_regularLatin;
    QFont m_boldLatin;
};

// One text laid out at a fixed width on a PDF device: shaped, wrapped at words (or anywhere
// when a word is too long), aligned, in its own direction.
class PdfPara
{
public:
    PdfPara() = default;
    PdfPara(const QString &text, const QFont &font, const QColor &color, Qt::LayoutDirection dir,
            Qt::Alignment align, double width, QPaintDevice *device);

    // The width the text needs on one line, rounded up, and exactly.
    static double naturalWidth(const QString &text, const QFont &font, QPaintDevice *device);
    static double exactWidth(const QString &text, const QFont &font, QPaintDevice *device);

    double height() const { return m_height; }
    const QList<double> &lineBottoms() const { return m_lineBottoms; }
    // Distance from the top to the first baseline.
    double ascent() const;

    // Draws the lines that lie within [from, to] (block coordinates), so a block split over
    // two pages puts each line on one page only.
    void draw(QPainter &p, const QPointF &at, double from, double to) const;
    // Draws every line.
    void draw(QPainter &p, const QPointF &at) const;

private:
    std::shared_ptr<QTextLayout> m_layout;
    QColor m_color;
    double m_height = 0;
    QList<double> m_lineBottoms;
};

// Absolute alignments (they do not flip with the text's direction).
namespace PdfAlign {
inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute;
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute;
inline constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
}
