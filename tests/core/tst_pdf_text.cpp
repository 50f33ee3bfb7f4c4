// The PDF text theme: bundled fonts loaded once, embedded in documents, and the
// right-to-left test.
#include "core/codecs/codecs.h"
#include "core/print/pdf_text.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTest>

// Tests the theme by what it produces: short documents are drawn with it, then their bytes, the
// ink on the rendered page and the text read back are checked. The theme is shared by the process
// and counts its loads, so each test starts from a reset.
class TestPdfText : public QObject
{
    Q_OBJECT

    static QByteArray render(const PdfText::Theme &t, const QString &text)
    {
        // Gives the bytes of a one-page document with the text drawn twice, in the regular face at
        // y 20 and in the bold one at y 80, so that both faces end up in the file.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        // At 72 dpi one unit of the painter is one point, which lets the boxes below be compared
        // directly with the page size and with rendered pixels.
        pdf.setResolution(72);
        QPainter p(&pdf);
        QFont base = t.base;
        base.setPointSize(12);
        p.setFont(base);
        QTextOption opt;
        // The direction decides at which edge of the box a line starts; documentsEmbedTheFonts
        // checks it by looking at the ink.
        opt.setTextDirection(PdfText::dir(text));
        p.drawText(QRectF(20, 20, 500, 40), text, opt);
        QFont bold = t.bold;
        bold.setPointSize(12);
        p.setFont(bold);
        p.drawText(QRectF(20, 80, 500, 40), text, opt);
        // Ending the painter completes the document. Before that the buffer does not hold a whole
        // PDF.
        p.end();
        return out.data();
    }

private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { PdfText::resetForTests(); }

    void direction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        // The receipt's and the labels' narrower test: the main block only.
        QTest::addColumn<bool>("letter");
        // The block rows come in pairs, first and last code point, so that a range wrong by one is
        // noticed. U+05FF and U+0780 stand just outside and must be refused.
        QTest::newRow("Latin") << "Screen repair" << false << false;
        QTest::newRow("Latin with one Arabic letter") << QString::fromUtf8("iPhone 13 ب") << true << true;
        QTest::newRow("digits and punctuation") << "12,500.00 - (3) #" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣") << true << true;
        QTest::newRow("first of the main block") << QString(QChar(0x0600)) << true << true;
        QTest::newRow("last of the main block") << QString(QChar(0x06FF)) << true << true;
        QTest::newRow("supplement") << QString(QChar(0x0750)) << true << false;
        QTest::newRow("supplement end") << QString(QChar(0x077F)) << true << false;
        QTest::newRow("after the supplement") << QString(QChar(0x0780)) << false << false;
        QTest::newRow("extended-A") << QString(QChar(0x08A0)) << true << false;
        QTest::newRow("extended-A end") << QString(QChar(0x08FF)) << true << false;
        QTest::newRow("presentation forms A") << QString(QChar(0xFB50)) << true << false;
        QTest::newRow("presentation forms A end") << QString(QChar(0xFDFF)) << true << false;
        QTest::newRow("presentation forms B") << QString(QChar(0xFE70)) << true << false;
        QTest::newRow("presentation forms B end") << QString(QChar(0xFEFF)) << true << false;
        // Hebrew runs from right to left as well, but the test is for Arabic script alone, so it
        // counts as false here.
        QTest::newRow("Hebrew") << QString::fromUtf8("שלום") << false << false;
        QTest::newRow("before the block") << QString(QChar(0x05FF)) << false << false;
    }
    void direction()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QCOMPARE(PdfText::hasArabic(text), rtl);
        // Each direction has to agree with its own test. U+0750, for example, is right-to-left for
        // dir() but left-to-right for letterDir(), which knows the main block only.
        QCOMPARE(PdfText::dir(text), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QFETCH(bool, letter);
        QCOMPARE(PdfText::hasArabicLetter(text), letter);
        QCOMPARE(PdfText::letterDir(text), letter ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void fontsComeFromTheResourcesAndLoadOnce()
    {
        // The prefix ":/" marks a path in Qt's resources, so the files come with the program and
        // not from the system.
        QVERIFY(PdfText::regularFile().startsWith(":/"));
        QVERIFY(PdfText::boldFile().startsWith(":/"));
        QVERIFY(QFile::exists(PdfText::regularFile()));
        QVERIFY(QFile::exists(PdfText::boldFile()));
        const PdfText::Theme first = awaitTask(PdfText::theme());
        QVERIFY(first.embedded);
        // Reused themes stay whole (the third as the second).
        for (int i = 0; i < 2; ++i) {
            const PdfText::Theme again = awaitTask(PdfText::theme());
            QVERIFY(again.embedded);
            QCOMPARE(again.base.families(), first.base.families());
            QCOMPARE(again.bold.families(), first.bold.families());
        }
        // Three calls of theme(), one for first and two in the loop, must have caused a single
        // load.
        QCOMPARE(PdfText::loadCount(), 1);
        QCOMPARE(first.base.families().value(0), QString("Noto Sans Arabic"));
        QVERIFY(first.bold.weight() >= QFont::Bold);
        // The faces resolve to the bundled font, not a system substitute.
        QCOMPARE(QFontInfo(first.base).family(), QString("Noto Sans Arabic"));
        // U+0628 is an Arabic letter. This asks whether the face really has a glyph for it, beyond
        // bearing the right name.
        QVERIFY(QFontMetrics(first.base).inFont(QChar(0x0628)));
    }

    void documentsEmbedTheFonts()
    {
        const PdfText::Theme t = awaitTask(PdfText::theme());
        // Mixes Arabic words, digits and a Latin name in one line, so the document needs more than
        // Arabic letters.
        const QByteArray ar = render(t, QString::fromUtf8("إيصال رقم 1250 — Morvelta"));
        QVERIFY(ar.startsWith("%PDF"));
        QVERIFY2(ar.contains("NotoSansArabic"), "the Arabic face is embedded");
        QVERIFY2(ar.contains("NotoSansArabic-Bold"), "the bold face is embedded");
        QVERIFY2(ar.contains("FontFile2"), "TrueType font programs are embedded");
        // Latin text is drawn with a bundled face too.
        const QByteArray en = render(t, "Receipt #MV-1250");
        QVERIFY2(en.contains("IBMPlexSansArabic"), "Latin runs use the bundled interface face");
        QCOMPARE(PdfText::loadCount(), 1);
        QFile f(TestEnv::outputDir() + "/pdf_text.pdf");
        // The file is there to be looked at by hand. If it cannot be opened, the test goes on.
        if (f.open(QIODevice::WriteOnly))
            f.write(ar);
        f.close();

        // Drawn: Arabic runs start at the right edge of their box, Latin ones at the left.
        auto inkSides = [](const QByteArray &bytes, const QString &name) {
            // Declared before the document, so that it is destroyed after it: the document reads
            // from this device.
            QBuffer in;
            in.setData(bytes);
            in.open(QIODevice::ReadOnly);
            QPdfDocument doc;
            doc.load(&in);
            const QSizeF pt = doc.pagePointSize(0);
            const QImage img = doc.render(0, pt.toSize());
            img.save(TestEnv::outputDir() + "/" + name + ".png");
            // Counts dark pixels on either side of x 270, the middle of the box from 20 to 520.
            // Opacity is tested too, because a fully transparent pixel can have black as its
            // colour and would pass for ink.
            int left = 0, right = 0;
            // The first line's box is x 20..520, y 20..60 (72 dpi, points = pixels).
            for (int y = 20; y < 60; ++y)
                for (int x = 20; x < 520; ++x)
                    if (qAlpha(img.pixel(x, y)) > 128 && qGray(img.pixel(x, y)) < 128)
                        (x < 270 ? left : right)++;
            return std::pair{left, right};
        };
        const auto [arLeft, arRight] = inkSides(ar, "pdf_text_ar");
        // The line is shorter than half the box, so ink in the wrong half means that it started
        // from the wrong edge.
        QVERIFY2(arRight > 0 && arLeft == 0, qPrintable(QString("ar ink %1 / %2").arg(arLeft).arg(arRight)));
        const auto [enLeft, enRight] = inkSides(en, "pdf_text_en");
        {
            QBuffer in;
            in.setData(en);
            in.open(QIODevice::ReadOnly);
            QPdfDocument doc;
            doc.load(&in);
            // Mixed faces still read back as the text that was drawn.
            QVERIFY(doc.getAllText(0).text().contains("Receipt #MV-1250"));
        }
        QVERIFY2(enLeft > 0 && enRight == 0, qPrintable(QString("en ink %1 / %2").arg(enLeft).arg(enRight)));
    }

    void missingFontsGiveTheDefaultThemeAndRetry()
    {
        // Two paths that do not exist stand in for the bundled files, which makes the load fail.
        PdfText::resetForTests(":/fonts/does-not-exist.ttf", ":/fonts/nor-this.ttf");
        const PdfText::Theme t = awaitTask(PdfText::theme());
        QVERIFY(!t.embedded);
        awaitTask(PdfText::theme());
        // Two calls, two attempts. A kept failure would give 1 here and leave later documents
        // without the fonts.
        QCOMPARE(PdfText::loadCount(), 2); // not cached: the next document tries again
    }

    // Codes and PDF pages come from the module loaded on first use.
    void codesAndPagesFromTheModule()
    {
        const Codecs::Matrix qr = Codecs::encode(Codecs::Kind::Qr, QStringLiteral("MV-000123"));
        QVERIFY(!qr.isEmpty());
        // A QR code is always square, whatever its text.
        QCOMPARE(qr.width, qr.height);
        // Three corners of a QR code carry finder patterns and the bottom right one does not. That
        // (0, 0) is dark also shows that the matrix comes without an empty margin.
        QVERIFY(qr.at(0, 0) && qr.at(qr.width - 1, 0) && !qr.at(qr.width - 1, qr.height - 1)); // finder eyes
        const Codecs::Matrix bar = Codecs::encode(Codecs::Kind::Code128, QStringLiteral("ABC-123"));
        // A Code 128 symbol is 11 modules wide, so the four characters of "ABC-" alone need 44.
        // One row is enough for the height, since the bars are the same all the way down.
        QVERIFY(bar.width > 40 && bar.height >= 1);
        QVERIFY(bar.at(0, 0)); // the start code opens with a bar

        // What cannot be encoded gives nothing, with the reason.
        for (const auto &[kind, text] : {std::pair{Codecs::Kind::Qr, QString()},
                                         std::pair{Codecs::Kind::Code128, QStringLiteral("رقم ١٢")}}) {
            // Fresh for each case, so that a reason left from the one before cannot satisfy the
            // check. The cases are an empty text and letters that Code 128 has no symbols for.
            QString why;
            QVERIFY(Codecs::encode(kind, text, -1, &why).isEmpty());
            QVERIFY2(!why.isEmpty(), qPrintable(text));
        }

        const QByteArray bytes = render(awaitTask(PdfText::theme()), QStringLiteral("Ticket"));
        const std::unique_ptr<Codecs::PdfDoc> doc = Codecs::openPdf(bytes);
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), 1);
        // Sizes are in points. The text box of render() already reaches to x 520, so a sound page
        // is wider than 500.
        QVERIFY(doc->pageSize(0).width() > 500);
        // The picture has exactly the size asked for, not one adjusted to the page's proportions.
        QCOMPARE(doc->render(0, QSize(120, 170)).size(), QSize(120, 170));
        QString why;
        // Bytes that are no PDF give a null document together with a reason, in the same way as a
        // text that cannot be encoded.
        QVERIFY(!Codecs::openPdf(QByteArray("not a PDF at all"), &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_MAIN(TestPdfText)
#include "tst_pdf_text.moc"
