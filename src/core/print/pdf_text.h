#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// The text theme of every PDF document: a regular and a bold font that draw Arabic and
// Latin text (bundled with the program, never fetched), and the right-to-left test that
// picks the direction of each text run.
class PdfText
{
public:
    struct Theme
    {
        QFont base;
        QFont bold;
        // False for the plain default theme used when the bundled fonts could not load.
        bool embedded = false;
    };

    // The theme, built once per run from the bundled fonts and cached. When the fonts
    // cannot be loaded, the default theme is returned and not cached, so the next document
    // tries again.
    static QCoro::Task<Theme> theme();

    // True when any character lies in the Arabic script blocks.
    static bool hasArabic(const QString &text);
    // Right to left when hasArabic, else left to right.
    static Qt::LayoutDirection dir(const QString &text);
    // The narrower test of the receipt and the labels: any character of U+0600–U+06FF.
    static bool hasArabicLetter(const QString &text);
    // Right to left when hasArabicLetter, else left to right.
    static Qt::LayoutDirection letterDir(const QString &text);

    // The bundled files (":/fonts/MorPdf-Regular.ttf", ":/fonts/MorPdf-Bold.ttf").
    static QString regularFile();
    static QString boldFile();

    // How many times the font files were loaded (tests), and a way back to the first state.
    static int loadCount();
    static void resetForTests(const QString &regularFile = {}, const QString &boldFile = {});
};
