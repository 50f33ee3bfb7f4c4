// The brand pieces: the consent sentence's links, the wordmark's accent, the drawn mark and
// the animated ticket.
#include "core/i18n/app_translations.h"
#include "core/widgets/motion.h"
#include "features/auth/brand/brand_kit.h"
#include "features/auth/brand/brand_painters.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Checks the brand code mostly below the level of pages: text is compared as strings, the mark is
// drawn into an image and its pixels are read, and the ticket's pattern and timing are asked from
// static functions. Only the last case needs a QML window, because there the animation itself is
// tested. Language and the motion switch are process-wide, so a case that depends on one sets it
// first.
class TestBrand : public QObject
{
    Q_OBJECT

private:
    // The box of the pixels that are not transparent.
    static QRect painted(const QImage &img)
    {
        // Starts as a null rectangle, which a union ignores, so the first painted pixel sets the
        // box and a fully transparent image returns a null one.
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

private slots:
    void initTestCase() { TestEnv::init(); }

    void consentParts_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QStringList>("parts"); // "text" or "[link]"
        QTest::newRow("both") << "Agree to the {terms} and the {privacy}."
                              << QStringList{"Agree to the ", "[terms]", " and the ", "[privacy]", "."};
        QTest::newRow("plain") << "No links here." << QStringList{"No links here."};
        // Only the exact {terms} and {privacy} are links. An unknown name and a brace that is
        // never closed stay in one piece of text.
        QTest::newRow("other braces") << "{terms}{cookies} {privacy"
                                      << QStringList{"[terms]", "{cookies} {privacy"};
        // Links next to each other have no empty text part between them.
        QTest::newRow("twice") << "{privacy}{privacy}" << QStringList{"[privacy]", "[privacy]"};
        QTest::newRow("capitals stay text") << "the {Terms}" << QStringList{"the {Terms}"};
    }

    void consentParts()
    {
        QFETCH(QString, sentence);
        QFETCH(QStringList, parts);
        QStringList got;
        // A part with a link name is a link; otherwise its text counts. The brackets make both
        // comparable in one list.
        for (const BrandKit::ConsentPart &p : BrandKit::consentParts(sentence))
            got << (p.link.isEmpty() ? p.text : "[" + p.link + "]");
        QCOMPARE(got, parts);
    }

    void consentHtmlLinksTheTranslatedNames()
    {
        AppTranslations::I().setLanguage("en");
        const QString html = BrandKit::I().consentHtml();
        QCOMPARE(html, QString("By creating an account you agree to the <a href=\"terms\"><b><u>Terms of Service</u></b></a>"
                               " and the <a href=\"privacy\"><b><u>Privacy Policy</u></b></a>."));
        AppTranslations::I().setLanguage("ar");
        QVERIFY(BrandKit::I().consentHtml().contains("<a href=\"privacy\"><b><u>" + AppTranslations::I().tr("legal.privacy")));
        // Back to English, since the checks below look for the English names.
        AppTranslations::I().setLanguage("en");

        // The keyboard's link is drawn on the tint; the links carry their colour themselves.
        QCOMPARE(BrandKit::I().consentLinks(), QStringList({"terms", "privacy"}));
        // Both links get the text colour, but only the focused "privacy" gets the tint. Its alpha
        // appears as 51 on the 0 to 255 scale, not as the fraction 0.2, and the colour name comes
        // out in lower case.
        const QString focused = BrandKit::I().consentHtml(0, "privacy", QColor("#124E4A"), QColor(18, 78, 74, 51));
        QVERIFY(focused.contains("<a href=\"terms\" style=\"color:#124e4a;\"><b><u>Terms of Service"));
        QVERIFY(focused.contains("<a href=\"privacy\" style=\"color:#124e4a;background-color:rgba(18,78,74,51);\">"));
    }

    void wordmarkAccentFollowsTheLogoColour()
    {
        // White lettering takes the light accent and dark lettering the green one. Together with
        // the grey below, this puts the change somewhere above a luminance of 0.18.
        QCOMPARE(BrandKit::wordmarkAccent(Qt::white), QColor(0xD4, 0xF4, 0x79));
        QCOMPARE(BrandKit::wordmarkAccent(QColor(0x0B, 0x33, 0x2F)), QColor(0x17, 0xA0, 0x6A));
        // Mid grey #777 has a relative luminance of about 0.18: green.
        QCOMPARE(BrandKit::wordmarkAccent(QColor(0x77, 0x77, 0x77)), QColor(0x17, 0xA0, 0x6A));
        QVERIFY(BrandKit::wide(900));
        // The width is a real number and is not rounded, so 899.5 does not count as 900.
        QVERIFY(!BrandKit::wide(899.5));
    }

    void theMarkIsCentredBySizeOfTheShorterSide()
    {
        // Three times as wide as high: the mark must fill a 100 pixel square in the middle, x 100
        // to 200.
        QImage img(300, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The scope ends the painter before the image is read.
            QPainter p(&img);
            MvMarkPainter::draw(&p, QRectF(0, 0, 300, 100), QColor(0x06, 0x23, 0x1A), QColor(0xEA, 0xFF, 0xF6));
        }
        const QRect box = painted(img);
        // The badge spans x 44.69..467.31 and y 12..500 of 512 design units at scale 100/512.
        QVERIFY2(qAbs(box.left() - (100 + 44.69 * 100 / 512)) <= 1.5, qPrintable(QString::number(box.left())));
        QVERIFY(qAbs(box.right() - (100 + 467.31 * 100 / 512)) <= 1.5);
        // 12 and 500 design units come to about 2.3 and 97.7 pixels; the ranges leave room for
        // soft edges.
        QVERIFY(box.top() >= 1 && box.top() <= 4);
        QVERIFY(box.bottom() >= 95 && box.bottom() <= 99);
        // The dot in its colour at (176, 190) design units.
        const QColor dot = img.pixelColor(100 + int(176 * 100 / 512.0), int(190 * 100 / 512.0));
        // The sampled pixel is (134, 37), after cutting off the fractions.
        QCOMPARE(dot.rgb(), QColor(0xEA, 0xFF, 0xF6).rgb());
        // The wrench's handle runs down to the left of the head: dark at (250, 262) design units.
        const QColor handle = img.pixelColor(100 + int(250 * 100 / 512.0), int(262 * 100 / 512.0));
        QCOMPARE(handle.rgb(), QColor(0x06, 0x23, 0x1A).rgb());
    }

    void theCodeSquareKeepsItsCornersAndItsPattern()
    {
        const QList<bool> m = PulsePainter::codeModules();
        QCOMPARE(m.size(), 81);
        // The modules are stored column by column: column 6, row 0 is index 54. Swapping the
        // factors would mirror the pattern along its diagonal.
        auto at = [&m](int col, int row) { return m[col * 9 + row]; };
        // Three corners are checked, top left, top right and bottom left, each a filled 3 by 3
        // block with an empty middle.
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) {
                const bool middle = c == 1 && r == 1;
                QCOMPARE(at(c, r), !middle);
                QCOMPARE(at(c + 6, r), !(c == 1 && r == 1));
                QCOMPARE(at(c, r + 6), !middle);
            }
        }
        // A second call must give the same pattern, or the code would change between repaints.
        QCOMPARE(PulsePainter::codeModules(), m);
        int drawn = 0;
        for (int c = 3; c < 6; ++c)
            for (int r = 0; r < 9; ++r)
                drawn += at(c, r) ? 1 : 0;
        // The middle three columns hold 27 modules. Neither none nor all may be set, or there
        // would be no pattern.
        QVERIFY(drawn > 0 && drawn < 27);
    }

    void theScanLineGoesDownAndBack()
    {
        // The argument is the part of one cycle that has passed: the line starts at 0, reaches the
        // far end at one half and is back at 1.
        QCOMPARE(PulsePainter::scanPosition(0), 0.0);
        QCOMPARE(PulsePainter::scanPosition(0.5), 1.0);
        QVERIFY(qAbs(PulsePainter::scanPosition(1.0)) < 1e-9);
        QVERIFY(qAbs(PulsePainter::scanPosition(0.25) - 0.5) < 1e-6);
        QVERIFY(qAbs(PulsePainter::scanPosition(0.2) - PulsePainter::scanPosition(0.8)) < 1e-9);
        // A steady movement would be at exactly 0.2 here.
        QVERIFY(PulsePainter::scanPosition(0.1) < 0.2); // eased: slow at the ends
    }

    void theTicketStandsStillWithoutAnimations()
    {
        // Switched off before the item is created, so the cycle has no chance to start and t() can
        // be compared with exactly 0.
        Motion::I().setEnabled(false);
        QmlHarness h(QSize(400, 300));
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\nItem { RepairPulse { objectName: \"pulse\"; size: 210 } }\n"),
                 qPrintable(h.errors()));
        auto *painter = h.find("pulse")->findChild<PulsePainter *>("pulsePainter");
        QVERIFY(painter);
        // The cycle's animation is what moves the ticket: it stands stopped.
        QObject *cycle = nullptr;
        for (QObject *c : painter->children())
            if (c->inherits("QQuickAbstractAnimation"))
                cycle = c;
        QVERIFY(cycle);
        QVERIFY(!cycle->property("running").toBool());
        QVERIFY(h.settle());
        QCOMPARE(painter->t(), 0.0);

        Motion::I().setEnabled(true);
        QTRY_VERIFY(painter->t() > 0.0);
        QVERIFY(cycle->property("running").toBool());
        Motion::I().setEnabled(false);
        // No waiting here: the switch has to stop the cycle at once.
        QVERIFY(!cycle->property("running").toBool());
        const qreal stopped = painter->t();
        QVERIFY(h.settle());
        // The ticket stays where it was stopped and does not jump back to the start.
        QCOMPARE(painter->t(), stopped);
    }
};

QTEST_MAIN(TestBrand)
#include "tst_brand.moc"
