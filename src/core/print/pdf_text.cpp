#include "core/print/pdf_text.h"
#include "core/utils/log.h"
#include "core/theme/theme_service.h"

#include <QDebug>

#include <algorithm>
#include <optional>

namespace {
struct State
{
    std::optional<PdfText::Theme> cached;
    int loads = 0;
    QString regular = QStringLiteral(":/fonts/MorPdf-Regular.ttf");
    QString bold = QStringLiteral(":/fonts/MorPdf-Bold.ttf");
    QString latinRegular = QStringLiteral(":/fonts/IBMPlexSansArabic-Regular.ttf");
    QString latinBold = QStringLiteral(":/fonts/IBMPlexSansArabic-Bold.ttf");
};

State &_st()
{
    static State s;
    return s;
}

bool _arabic(char16_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF)
           || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The first family a bundled face gave; empty when it did not load. Faces are registered
// once, before the window (never here: a face added while a window draws is unsafe).
QString _load(const QString &file)
{
    const QStringList families = ThemeService::fontFamilies(file);
    return families.isEmpty() ? QString() : families.first();
}

QFont _font(const QStringList &families, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(families);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}
} // namespace

QString PdfText::regularFile() { return _st().regular; }
QString PdfText::boldFile() { return _st().bold; }
int PdfText::loadCount() { return _st().loads; }

void PdfText::resetForTests(const QString &regularFile, const QString &boldFile)
{
    auto &s = _st();
    s.cached.reset();
    s.loads = 0;
    s.regular = regularFile.isEmpty() ? QStringLiteral(":/fonts/MorPdf-Regular.ttf") : regularFile;
    s.bold = boldFile.isEmpty() ? QStringLiteral(":/fonts/MorPdf-Bold.ttf") : boldFile;
}

QCoro::Task<PdfText::Theme> PdfText::theme()
{
    auto &s = _st();
    if (s.cached)
        co_return Theme(*s.cached); // a copy: returning the cached one would move it away
    ++s.loads;
    ThemeService::registerFonts(); // done at start in the program; tests may come here first
    const QString regular = _load(s.regular);
    const QString bold = _load(s.bold);
    if (regular.isEmpty() || bold.isEmpty()) {
        qCWarning(lcPdf).noquote() << "bundled fonts did not load; using the default font";
        co_return Theme{};
    }
    // The Arabic face has no Latin letters: Latin runs fall back to the interface typeface,
    // which is bundled as well.
    QStringList families{regular};
    if (bold != regular)
        families.append(bold);
    const QString latin = _load(s.latinRegular);
    _load(s.latinBold);
    if (!latin.isEmpty())
        families.append(latin);
    Theme t;
    t.base = _font(families, QFont::Normal);
    t.bold = _font(families, QFont::Bold);
    t.embedded = true;
    s.cached = t;
    co_return t;
}

bool PdfText::hasArabic(const QString &text)
{
    for (QChar c : text)
        if (_arabic(c.unicode()))
            return true;
    return false;
}

Qt::LayoutDirection PdfText::dir(const QString &text)
{
    return hasArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool PdfText::hasArabicLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

Qt::LayoutDirection PdfText::letterDir(const QString &text)
{
    return hasArabicLetter(text) ? Qt::RightToLeft : Qt::LeftToRight;
}
