// The receipt document: its blocks in order for a sold, discounted, owed, partly and wholly
// returned sale and for a return; the paper's geometry and text sizes; per paper the page
// size in points, the reference decoded from the drawn Code 128 and the texts read back; an
// Arabic receipt right to left; a long A4 receipt going on to a second page; the job names;
// printing through the print channel and sharing through the share channel.
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/widgets/toast.h"
#include "features/sales/receipt_pdf.h"
#include "features/sales/sale_done.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <ZXing/ReadBarcode.h>

namespace {
// Both the sales and the returns use this time, and the expected rows format it with Fmt at run
// time, so a change of date format does not break the cases.
const QString kCreated = QStringLiteral("2026-03-10 14:05:00");

// One sold line as the service would send it. The line's sum is qty × price before any discount,
// so 2 at 5 gives 10; returned is the part of qty brought back and does not lower that sum.
QVariantMap line(qint64 id, const QString &name, qint64 qty, double price, qint64 returned = 0)
{
    return {{"line_id", id}, {"name", name}, {"qty", qty}, {"price", price}, {"line", qty * price}, {"returned", returned}};
}

// A plain cash sale, paid in full, that each case bends through extra. Nothing is recalculated: a
// case that sets a discount of 2 must also give the total of 8, or the receipt is built from
// figures that disagree.
QVariantMap sold(const QVariantMap &extra = {})
{
    QVariantMap s{{"id", 41},
                  {"ref", "S-0041"},
                  {"created", kCreated},
                  {"client", QVariantMap{}},
                  {"seller", "Mona"},
                  {"items", QVariantList{line(1, "Screen guard", 2, 5)}},
                  {"subtotal", 10},
                  {"discount", 0},
                  {"total", 10},
                  {"paid", 10},
                  {"remaining", 0},
                  {"method", "cash"},
                  {"currency", "USD"}};
    // Insert replaces a key that is already there, so an extra with an empty QVariant leaves the
    // key in place with a null value. The case with no payment method relies on that.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// The builder's records, from the maps the cases are written in.
Sale asSale(const QVariantMap &m) { return Sale::fromJson(m); }
ReceiptSettings asSettings(const QVariantMap &m) { return ReceiptSettings::fromJson(m); }
ReceiptPdf::Store asStore(const QVariantMap &m) { return ReceiptPdf::Store::fromJson(m); }
// An empty map stands for "this is a sale, not a return". A map with any key makes a return, even
// one with no ref, and the job name cases need that difference.
std::optional<SaleReturn> asReturn(const QVariantMap &m)
{
    // The second branch is spelled out as an optional because nullopt and a bare SaleReturn have
    // no common type for the conditional.
    return m.isEmpty() ? std::nullopt : std::optional<SaleReturn>(SaleReturn::fromJson(m));
}

// All three fields are filled, so head() expects three lines before the rule; a case with fewer
// fields has to write its own expectation.
const QVariantMap kStore{{"name", "Phone Care"}, {"phone", "+90 555 000 11 22"}, {"address", "Market St. 4"}};

// Turns a block into one short line so that a whole receipt compares as a list of strings. A star
// before a text or after a row's value means bold. Text sizes are left out here; paperAndSizes
// checks them.
QString describe(const ReceiptPdf::Block &b)
{
    switch (b.kind) {
    case ReceiptPdf::Block::Text:
        return QStringLiteral("T ") + (b.bold ? QStringLiteral("*") : QString()) + b.text;
    case ReceiptPdf::Block::Row:
        return QStringLiteral("R ") + b.text + QStringLiteral(" | ") + b.value + (b.bold ? QStringLiteral(" *") : QString());
    case ReceiptPdf::Block::Rule:
        return QStringLiteral("--");
    case ReceiptPdf::Block::Box:
        return QStringLiteral("[") + b.text + QStringLiteral("]");
    case ReceiptPdf::Block::Code:
        return QStringLiteral("#") + b.text;
    case ReceiptPdf::Block::Gap:
        return QStringLiteral("gap");
    }
    // Reached only by a kind that no case above names; it would show up in the comparison as an
    // empty line.
    return {};
}

// Each line passes through Bidi::plain before it is compared, so the expected lists can be written
// as ordinary text.
QStringList describe(const QList<ReceiptPdf::Block> &blocks)
{
    QStringList out;
    for (const auto &b : blocks)
        out.append(Bidi::plain(describe(b)));
    return out;
}

QStringList head() { return {"T *Phone Care", "T +90 555 000 11 22", "T Market St. 4", "--"}; }
// The end shared by sales and returns: rule, code, gap, footer. The ref is the one the code
// carries, which on a return is the return's own.
QStringList tail(const QString &ref) { return {"--", "#" + ref, "gap", "T Thank you for your visit"}; }

// The Code 128 read from a page (one symbol per pass: zxing-cpp asserts when it compares
// linear results of several passes).
QStringList receiptPdfDecoded(const QImage &page)
{
    // One byte per pixel is what the Lum format below expects. The view only points at these
    // pixels, so the grey image has to stay alive until the read is done. Rows in a QImage are
    // padded to four bytes, which is why the row length is passed as well: 683 pixels take 684
    // bytes.
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // A page with no readable code gives an empty list, which cannot equal the one-item list the
    // tests expect.
    if (!r.isValid())
        return {};
    return {QString::fromStdString(r.text())};
}
} // namespace

// The first tests look at the list of blocks alone, without drawing. The later ones build the real
// PDF and read it back through PdfReader, so they cover layout, fonts and the code. The last ones
// swap the platform channels for fakes to follow the file out of the program. The fixture is
// started once and shared by all of them.
class TestReceiptPdf : public QObject
{
    Q_OBJECT

    ScreenFixture fx;

private slots:
    void initTestCase() { QVERIFY(fx.start()); }

    // Runs before every data row. The Arabic rows leave the language switched, so it is set back
    // here, and the sign-in provides the session whose store headerAndFooterEdges reads.
    void init()
    {
        AppTranslations::I().setLanguage("en");
        ScreenFixture::signIn("admin", {{"sales", true}});
    }

    // An empty ret means a plain sale. The body column holds only what lies between the store's
    // header and the code, since the test adds head() and tail() itself.
    void blocksInOrder_data()
    {
        QTest::addColumn<QVariantMap>("sale");
        QTest::addColumn<QVariantMap>("ret");
        QTest::addColumn<QStringList>("body");
        const QString date = Fmt::dateTime(kCreated);
        const QStringList top{"R Receipt no. | S-0041", "R Date | " + date, "R Seller | Mona"};
        const QStringList guard{"T *Screen guard", "R 2 × $5 | $10"};

        // With no discount, return or debt, the subtotal, paid and remaining rows are all left
        // out.
        QTest::newRow("sold, paid in full") << sold() << QVariantMap{}
                                            << top + QStringList{"--"} + guard
                                                   + QStringList{"--", "R Total | $10 *", "R Payment | Cash"};
        // 10 less 2 is 8, and 3 paid leaves 5. The discount brings in the subtotal row, the debt
        // brings in paid and remaining, and a null method is printed as cash.
        QTest::newRow("discounted, owed, for a customer, method missing")
            << sold({{"discount", 2}, {"total", 8}, {"paid", 3}, {"remaining", 5}, {"method", QVariant()},
                     {"client", QVariantMap{{"name", "Rana"}}}})
            << QVariantMap{}
            << top + QStringList{"R Customer | Rana", "--"} + guard
                   + QStringList{"--", "R Subtotal | $10", "R Discount | − $2", "R Total | $8 *", "R Payment | Cash",
                                 "R Paid | $3", "R Remaining | $5 *"};
        // Two at 5 less a discount of 1 made 9; one of the two came back for 4.50, which leaves a
        // total of 4.50. The item row still shows the 2 sold, with the return as a note below it.
        // An empty seller drops its row.
        QTest::newRow("partly returned with a discount")
            << sold({{"items", QVariantList{line(1, "Screen guard", 2, 5, 1)}}, {"returned", 4.5}, {"original", 9},
                     {"discount", 1}, {"total", 4.5}, {"paid", 4.5}, {"method", "card"}, {"seller", ""}})
            << QVariantMap{}
            << QStringList{"R Receipt no. | S-0041", "R Date | " + date, "--"} + guard
                   + QStringList{"T ↩ 1 returned", "--", "R Original total | $9", "R Returns | − $4.50", "R Subtotal | $10",
                                 "R Discount | − $1", "R Total | $4.50 *", "R Payment | Card"};
        // The total row shows the original 10, not the 0 that is left. The discount of 3 and the 2
        // returned pieces are in the data but must produce no rows or notes, as the box already
        // tells it.
        QTest::newRow("wholly returned: the box, no notes, the original")
            << sold({{"status", "returned"}, {"items", QVariantList{line(1, "Screen guard", 2, 5, 2)}}, {"returned", 10},
                     {"original", 10}, {"total", 0}, {"discount", 3}, {"method", "account"}})
            << QVariantMap{}
            << top + QStringList{"[Returned]", "--"} + guard + QStringList{"--", "R Total | $10 *", "R Payment | On account"};
        // The rows come from the return, with the sale giving only its ref, date and customer. A
        // quantity sent as the text "2" counts as 2, while "x" counts as 0 and gives a sum of $0.
        // The value of 9 splits into 6 refunded and 3 taken off the debt.
        QTest::newRow("a return")
            << sold({{"client", QVariantMap{{"name", "Rana"}}}})
            << QVariantMap{{"ref", "R-0007"}, {"created", kCreated}, {"by", "Ali"},
                           {"items", QVariantList{QVariantMap{{"name", "Screen guard"}, {"qty", "2"}, {"price", 4.5}},
                                                  QVariantMap{{"name", "Odd"}, {"qty", "x"}, {"price", 3}}}},
                           {"total", 9}, {"refund", 6}, {"method", "card"}, {"debt_off", 3}, {"reason", "Defective"}}
            << QStringList{"[RETURN RECEIPT]", "R Receipt no. | R-0007", "R Date | " + date,
                           "R Original receipt | S-0041 · " + Fmt::date(kCreated), "R Seller | Ali", "R Customer | Rana", "--",
                           "T *Screen guard", "R 2 × $4.50 | $9", "T *Odd", "R 0 × $3 | $0", "--", "R Return value | $9 *",
                           "R Refund to customer (Card) | $6 *", "R Taken off customer debt | $3", "T Reason: Defective"};
    }

    void blocksInOrder()
    {
        QFETCH(QVariantMap, sale);
        QFETCH(QVariantMap, ret);
        QFETCH(QStringList, body);
        const QString ref = !ret.isEmpty() ? ret.value("ref").toString() : sale.value("ref").toString();
        // The whole list is compared at once, so a block that is missing, extra or out of place
        // fails the case.
        QCOMPARE(describe(ReceiptPdf::blocks(asSale(sale), {}, asReturn(ret), asStore(kStore))), head() + body + tail(ref));
    }

    // An empty phone and an absent address must both leave no line behind, so the rule follows the
    // name directly. A footer from the settings replaces the default thanks.
    void headerAndFooterEdges()
    {
        const QVariantMap store{{"name", "Bare"}, {"phone", ""}};
        QVariantMap sale = sold();
        sale["ref"] = "";
        const QStringList got = describe(ReceiptPdf::blocks(asSale(sale), asSettings({{"footer", "شكرا لزيارتكم"}}), std::nullopt, asStore(store)));
        QCOMPARE(got.mid(0, 2), (QStringList{"T *Bare", "--"}));
        // The first # is the mark describe() puts before a code; the second is the code's own
        // text, which is what an empty ref becomes.
        QCOMPARE(got.mid(got.size() - 3), (QStringList{"##", "gap", "T شكرا لزيارتكم"}));
        // No store given: the signed-in store's.
        const auto blocks = ReceiptPdf::blocks(asSale(sale), {}, std::nullopt,
                                               ReceiptPdf::Store{SessionService::I().store().name, SessionService::I().store().phone,
                                                                 SessionService::I().store().address});
        QCOMPARE(blocks.first().text, SessionService::I().store().name);
    }

    // A missing paper and an unknown one both fall back to the 80 mm roll. A4 shares that roll's
    // base text size but has a wider column, 120 mm against 72.
    void paperAndSizes_data()
    {
        QTest::addColumn<QVariant>("paper");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("base");
        QTest::newRow("58 mm") << QVariant("roll_58") << "roll_58" << 48.0 << 7.5;
        QTest::newRow("80 mm") << QVariant("roll_80") << "roll_80" << 72.0 << 8.5;
        QTest::newRow("A4") << QVariant("a4") << "a4" << 120.0 << 8.5;
        QTest::newRow("missing") << QVariant() << "roll_80" << 72.0 << 8.5;
        QTest::newRow("unknown") << QVariant("roll_110") << "roll_80" << 72.0 << 8.5;
    }

    void paperAndSizes()
    {
        QFETCH(QVariant, paper);
        QFETCH(double, base);
        // An invalid paper leaves the key out altogether, so that row tests settings without the
        // key and not a key with a null value.
        QVariantMap settings;
        if (paper.isValid())
            settings.insert("paper", paper);
        const ReceiptPdf::Paper p = ReceiptPdf::paper(asSettings(settings));
        QTEST(p.key, "key");
        QTEST(p.contentWidthMm, "content");
        QCOMPARE(p.base, base);
        const auto blocks = ReceiptPdf::blocks(asSale(sold({{"items", QVariantList{line(1, "Case", 2, 5, 1)}}, {"returned", 5}})),
                                               asSettings(settings), std::nullopt, asStore(kStore));
        // Sizes follow the base, so on the 80 mm roll the name is 11.5 and the note on returned
        // pieces 8; on the 58 mm roll they are 10.5 and 7.
        QCOMPARE(blocks.first().size, base + 3); // the store's name
        for (const auto &b : blocks)
            if (b.text.startsWith("↩"))
                QCOMPARE(b.size, base - 0.5);
    }

    // Widths are the paper's millimetres in points, rounded to whole ones: 58 × 72 / 25.4 is 164.4
    // and gives 164, 80 mm is 226.8 and gives 227, and A4's 210 mm is 595.3 and gives 595.
    void perPaper_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<double>("width");
        QTest::newRow("58 mm roll") << "roll_58" << 164.0;
        QTest::newRow("80 mm roll") << "roll_80" << 227.0;
        QTest::newRow("A4") << "a4" << 595.0;
    }

    void perPaper()
    {
        QFETCH(QString, paper);
        QFETCH(double, width);
        // Discounted and partly paid, so that the Subtotal and Remaining rows looked for below are
        // on the receipt.
        const QVariantMap sale = sold({{"discount", 2}, {"total", 8}, {"paid", 3}, {"remaining", 5}});
        PdfReader pdf(awaitTask(ReceiptPdf::build(asSale(sale), asSettings({{"paper", paper}}), std::nullopt, asStore(kStore)), 20000));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), 1);
        const QSizeF size = pdf.size(0);
        QCOMPARE(size.width(), width);
        QCOMPARE(size.height(), std::round(size.height()));
        const QString text = pdf.text(0);
        for (const char *t : {"Phone Care", "+90 555 000 11 22", "Receipt no.", "S-0041", "Screen guard", "Subtotal",
                              "$8", "Remaining", "Thank you for your visit"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        QCOMPARE(receiptPdfDecoded(pdf.render(0, 300)), QStringList{"S-0041"});

        const QRectF footer = pdf.where(0, "Thank you for your visit");
        // The roll's 6 mm bottom margin in points, about 17.
        const double bottomMargin = 6 * 72 / 25.4;
        if (paper == "a4") {
            QCOMPARE(size.height(), 842.0);
            // The short column stands in the middle of the page.
            const QRectF name = pdf.where(0, "Phone Care");
            QVERIFY(qAbs(name.center().x() - 595.28 / 2) < 2);
            // Only a column centred from top to bottom starts this low;
            // longA4ContinuesOnAnotherPage checks the opposite case.
            QVERIFY(name.top() > 200);
        } else {
            // The roll ends its bottom margin below the last line.
            QVERIFY2(footer.bottom() <= size.height() - bottomMargin + 1.5, qPrintable(QString::number(footer.bottom())));
            // With the check above, the footer has to end between about 15.5 and 33 points from
            // the paper's end: neither running into the margin nor leaving a long blank strip.
            QVERIFY(footer.bottom() >= size.height() - bottomMargin - 16);
        }
        // Saving an image does not create its folder. The pictures are for looking at; no check
        // here reads them.
        QDir().mkpath(TestEnv::outputDir());
        pdf.render(0, 150).save(TestEnv::outputDir() + "/receipt_" + paper + "_en.png");
    }

    // 200 lines of 1 × 2 make the 400 in the totals and far more rows than one A4 page holds.
    void longA4ContinuesOnAnotherPage()
    {
        QVariantList items;
        for (int i = 1; i <= 200; ++i)
            items.append(line(i, QStringLiteral("Item %1").arg(i), 1, 2));
        const QVariantMap sale = sold({{"items", items}, {"subtotal", 400}, {"total", 400}, {"paid", 400}});
        PdfReader pdf(awaitTask(ReceiptPdf::build(asSale(sale), asSettings({{"paper", "a4"}}), std::nullopt, asStore(kStore)), 30000));
        QVERIFY(pdf.pages() >= 2);
        QString all;
        for (int p = 0; p < pdf.pages(); ++p) {
            QCOMPARE(pdf.size(p), QSizeF(595, 842));
            // The texts are joined because the page an item lands on depends on the fonts; only
            // the footer is tied to a page, the last one.
            all += pdf.text(p);
        }
        QVERIFY(all.contains("Item 100"));
        QVERIFY(all.contains("Item 200"));
        QVERIFY(pdf.text(pdf.pages() - 1).contains("Thank you for your visit"));
        // A taller column starts at the top margin.
        QVERIFY(pdf.where(0, "Phone Care").top() < 15 * 72 / 25.4 + 4);
    }

    void arabicRunsRightToLeft_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("58 mm roll") << "roll_58";
        QTest::newRow("80 mm roll") << "roll_80";
        QTest::newRow("A4") << "a4";
    }

    void arabicRunsRightToLeft()
    {
        QFETCH(QString, paper);
        AppTranslations::I().setLanguage("ar");
        // The total is set to 777, out of step with the items, so that the figure occurs once on
        // the page and where() finds the total row and not a price or the subtotal.
        const QVariantMap sale = sold({{"client", QVariantMap{{"name", "رنا"}}}, {"currency", "IQD"}, {"total", 777}});
        PdfReader pdf(awaitTask(ReceiptPdf::build(asSale(sale), asSettings({{"paper", paper}}), std::nullopt, asStore(kStore)), 20000));
        QVERIFY(pdf.ok());
        const QString label = AppTranslations::I().tr("sales.total");
        const QRectF l = pdf.where(0, label);
        const QRectF v = pdf.where(0, "777");
        // An empty rectangle means the text was not found. This is checked first, since comparing
        // the edges of empty rectangles would say nothing about the layout.
        QVERIFY2(!l.isEmpty() && !v.isEmpty(), qPrintable(pdf.text(0)));
        QVERIFY(l.left() > v.right()); // label at the right, value at the left end of the column
        // 120 mm is 340.2 points, so the A4 column starts at (595.28 − 340.16) / 2, about 127.6.
        // On a roll the distance is measured from the paper's edge.
        const double columnLeft = paper == "a4" ? (595.28 - 120 * 72 / 25.4) / 2 : 0; // A4: a centred 120 mm column
        QVERIFY2(v.left() < columnLeft + 20, qPrintable(QString::number(v.left())));
        QCOMPARE(receiptPdfDecoded(pdf.render(0, 300)), QStringList{"S-0041"});
        QDir().mkpath(TestEnv::outputDir());
        pdf.render(0, 150).save(TestEnv::outputDir() + "/receipt_" + paper + "_ar.png");
    }

    void returnReceiptImages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void returnReceiptImages()
    {
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        const QVariantMap ret{{"ref", "R-0007"}, {"created", kCreated}, {"by", "Ali"},
                              {"items", QVariantList{QVariantMap{{"name", "Screen guard"}, {"qty", 1}, {"price", 5}}}},
                              {"total", 5}, {"refund", 5}, {"method", "cash"}};
        PdfReader pdf(awaitTask(ReceiptPdf::build(asSale(sold()), asSettings({{"paper", "roll_58"}}), asReturn(ret), asStore(kStore)), 20000));
        // The sale's own ref is S-0041, so this also proves that the code on a return receipt
        // carries the return's ref.
        QCOMPARE(receiptPdfDecoded(pdf.render(0, 300)), QStringList{"R-0007"});
        QVERIFY(pdf.text(0).contains(AppTranslations::I().tr("sales.ret_receipt")));
        QDir().mkpath(TestEnv::outputDir());
        pdf.render(0, 150).save(TestEnv::outputDir() + "/receipt_return_" + language + ".png");
    }

    // An empty ref and an absent one differ: the empty one is kept and leaves nothing after the
    // underscore, the absent one gives way to a fixed word. A return without a ref gets its own
    // word and does not borrow the sale's S-1.
    void jobNames_data()
    {
        QTest::addColumn<QVariantMap>("sale");
        QTest::addColumn<QVariantMap>("ret");
        QTest::addColumn<QString>("name");
        QTest::newRow("sale") << QVariantMap{{"ref", "S-1"}} << QVariantMap{} << "morvelta_S-1";
        QTest::newRow("empty ref") << QVariantMap{{"ref", ""}} << QVariantMap{} << "morvelta_";
        QTest::newRow("no ref") << QVariantMap{} << QVariantMap{} << "morvelta_receipt";
        QTest::newRow("return") << QVariantMap{{"ref", "S-1"}} << QVariantMap{{"ref", "R-2"}} << "morvelta_R-2";
        QTest::newRow("return without ref") << QVariantMap{{"ref", "S-1"}} << QVariantMap{{"id", 2}} << "morvelta_return";
    }

    void jobNames()
    {
        QFETCH(QVariantMap, sale);
        QFETCH(QVariantMap, ret);
        QTEST(ReceiptPdf::jobName(asSale(sale), asReturn(ret)), "name");
    }

    void printAndShare()
    {
        // The file lives while the print service has it; its page keeps the paper's size.
        QByteArray printed;
        // The handler copies the bytes during the call, because the file is gone by the time the
        // test looks at it.
        FakeChannel print(Channels::Print, [&printed](const QString &, const QVariant &args) {
            QFile f(args.toMap().value("path").toString());
            if (f.open(QIODevice::ReadOnly))
                printed = f.readAll();
            return QVariant(true);
        });
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) { return QVariant(true); });
        awaitTask(ReceiptPdf::printSale(asSale(sold()), asSettings({{"paper", "roll_58"}}), std::nullopt, asStore(kStore)), 20000);
        QCOMPARE(print.methods(), QStringList{"printPdf"});
        const QVariantMap args = print.calls.at(0).args.toMap();
        QCOMPARE(args.value("name").toString(), QString("morvelta_S-0041"));
        QCOMPARE(PdfReader(printed).size(0).width(), 164.0);
        // The print task has finished here, and finishing includes removing its temporary file.
        QVERIFY(!QFileInfo::exists(args.value("path").toString()));

        awaitTask(ReceiptPdf::shareSale(asSale(sold()), {}, std::nullopt, asStore(kStore)), 20000);
        QCOMPARE(share.calls.size(), 1);
        // The shared file takes the job's name plus .pdf, so that is the name the receiving app is
        // handed.
        QCOMPARE(QFileInfo(share.calls.at(0).args.toMap().value("path").toString()).fileName(), QString("morvelta_S-0041.pdf"));
    }

    // A print or share that the platform fails is thrown, and the sale-done sheet shows it.
    void outputFailureIsThrownAndShown_data()
    {
        QTest::addColumn<bool>("share");
        QTest::newRow("print") << false;
        QTest::newRow("share") << true;
    }
    void outputFailureIsThrownAndShown()
    {
        QFETCH(bool, share);
        // The platform's refusal: any method called on the channel throws, with the method's name
        // as the message.
        const auto fail = [](const QString &m, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable, m);
        };
        FakeChannel print(Channels::Print, fail);
        FakeChannel shared(Channels::Share, fail);
        if (share)
            awaitThrows<std::exception>(ReceiptPdf::shareSale(asSale(sold()), {}, std::nullopt, asStore(kStore)), 20000);
        else
            awaitThrows<PlatformException>(ReceiptPdf::printSale(asSale(sold()), {}, std::nullopt, asStore(kStore)), 20000);

        QObject overlay;
        Toast::I().attachOverlay(&overlay);
        Toast::I().reset();
        SaleDoneState done;
        done.setSale(asSale(sold()));
        // The same failure by way of the sale-done state, which turns it into an error toast.
        awaitTask(done.receiptTask(share), 20000);
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!Toast::I().message().isEmpty());
        // One call came from ReceiptPdf directly and one from the sale-done state, which proves
        // that the toast followed a real attempt on the chosen channel.
        QCOMPARE((share ? shared : print).calls.size(), 2);
        Toast::I().reset();
    }
};

// Supplies a main that runs the private slots in the order they are declared. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReceiptPdf)
#include "tst_receipt_pdf.moc"
