// Stock items and their barcode labels: the part record's defaults, the label sheet's options
// from the saved settings, its counts and the owner-only save of the options, one label's
// layout, and the documents read back: page count and size per paper, the bars decoded, an
// Arabic name right to left, a barcode that cannot be encoded failing the document.
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/parts/label_sheet_controller.h"
#include "domain/catalog/part.h"
#include "features/parts/product_label_pdf.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/pdf_reader.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/warning_log.h"

#include <QDir>
#include <QTest>

#include <ZXing/ReadBarcode.h>

namespace {
// Builds the part through Part::fromJson(), so the tests start from a record with the same keys as
// a saved one. The default price of 12.5 is what documents() looks for as "$12.50", so the two
// change together.
Part part(qint64 id, const QString &name, const QString &code, double price = 12.5, qint64 qty = 3, const QString &sku = {})
{
    return Part::fromJson({{"part_id", id}, {"part_name", name}, {"part_barcode", code}, {"unit_price", price}, {"quantity", qty},
                           {"part_sku", sku}});
}

// The Code 128 read from a page (one symbol per pass: zxing-cpp asserts when it compares
// linear results of several passes).
QStringList decoded(const QImage &page)
{
    // One byte of brightness per pixel is what the Lum format below expects. The image stays in a
    // named variable because the view only points at its pixels and must not outlive it.
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    // The row length in bytes is passed along because QImage pads rows to a multiple of four: a
    // page 1181 pixels wide has rows of 1184 bytes. Without it each row would be read three bytes
    // further off than the one before.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    // Bars turned by a quarter are not looked for, so a label drawn sideways fails to decode here.
    hints.setTryRotate(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // No symbol gives an empty list, which noBarcodePrintsNoBars() relies on; a page with several
    // labels still gives one code at most.
    if (!r.isValid())
        return {};
    return {QString::fromStdString(r.text())};
}

// Takes the options as a saved settings map and reads them with LabelSettings::fromJson(), so a
// test may leave out keys and get the defaults that optionsFromSettings() pins down.
QByteArray labelsBuild(const QList<ProductLabelPdf::Item> &items, const QVariantMap &options)
{
    return awaitTask(ProductLabelPdf::build(items, LabelSettings::fromJson(options)), 30000);
}
} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Bound to a member of fx, so fx has to stay declared above it: members are initialised in the
    // order of declaration.
    TestService &service = fx.service;
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        Toast::I().attachOverlay(&toastOverlay);
        Motion::I().setEnabled(false);
    }

    // Qt Test calls this before each test function and again before each data row, so a row starts
    // signed in as admin with no toast left over. A test about another role signs in again itself.
    void init()
    {
        fx.reset();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin");
        Toast::I().reset();
    }

    void partDefaults_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("low");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("empty") << QVariantMap{} << "both" << "new" << false << qint64(0);
        // A negative quantity is kept as it came and not raised to 0.
        QTest::newRow("as sent") << QVariantMap{{"part_kind", "part"}, {"part_condition", "used"}, {"low_stock", "1"}, {"quantity", -4}}
                                 << "part" << "used" << true << qint64(-4);
        // Values outside the known set fall back to the same defaults as missing ones, and the
        // flag sent as text "0" reads as false.
        QTest::newRow("unknown kind and condition, low as text 0")
            << QVariantMap{{"part_kind", "tool"}, {"part_condition", "refurbished"}, {"low_stock", "0"}, {"quantity", "7"}}
            << "both" << "new" << false << qint64(7);
        QTest::newRow("product") << QVariantMap{{"part_kind", "product"}, {"low_stock", true}} << "product" << "new" << true << qint64(0);
        // Fills the fields that the four columns do not look at. They matter for the round trip at
        // the end of partDefaults(), where a value that is read but not written back makes the two
        // parts differ.
        QTest::newRow("every field")
            << QVariantMap{{"part_id", "9"}, {"part_name", "Screen"}, {"part_category", "Phones"}, {"part_barcode", "P-9"},
                           {"part_sku", "S-9"}, {"part_kind", "part"}, {"part_condition", "used"}, {"part_image", "products/9.jpg"},
                           {"image_url", "http://x/9.jpg"}, {"unit_cost", "4.5"}, {"unit_price", 12.5}, {"quantity", 5},
                           {"low_stock_threshold", 2}, {"low_stock", 0}, {"part_show_public", "1"}, {"part_section_id", -3},
                           {"part_original_price", 15}, {"part_spec_category_id", 4},
                           {"specs", QVariantList{QVariantMap{{"label", "Colour"}, {"value", "Black"}}}}}
            << "part" << "used" << false << qint64(5);
    }

    void partDefaults()
    {
        QFETCH(QVariantMap, row);
        const Part p = Part::fromJson(row);
        QTEST(p.kind, "kind");
        QTEST(p.condition, "condition");
        QTEST(p.low, "low");
        QTEST(p.quantity, "quantity");
        // The record a part hands on (a route, the counter) reads back as the same part.
        QVERIFY(Part::fromJson(p.toJson()) == p);
    }

    // The right is asked for anew after each sign-in, so the answer has to follow the current
    // profile. The admin and the cashier may edit, the technician may not.
    void onlyTechniciansMayNotEditParts()
    {
        QVERIFY(canEditParts());
        ScreenFixture::signIn("cashier");
        QVERIFY(canEditParts());
        ScreenFixture::signIn("technician");
        QVERIFY(!canEditParts());
    }

    void optionsFromSettings_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariantMap>("options");
        QTest::newRow("nothing saved") << QVariantMap{}
                                       << QVariantMap{{"paper", "label_50x30"}, {"show_store", true}, {"show_price", true}, {"show_sku", false}};
        QTest::newRow("roll without the shop")
            << QVariantMap{{"paper", "roll_80"}, {"show_store", false}}
            << QVariantMap{{"paper", "roll_80"}, {"show_store", false}, {"show_price", true}, {"show_sku", false}};
        // A missing key and a null one differ: show_price is true when absent, as in the first
        // row, but false when present with null. An unknown paper falls back to label_50x30.
        QTest::newRow("price present but null, unknown paper")
            << QVariantMap{{"paper", "label_99x99"}, {"show_price", QVariant::fromValue(nullptr)}, {"show_sku", "1"}}
            << QVariantMap{{"paper", "label_50x30"}, {"show_store", true}, {"show_price", false}, {"show_sku", true}};
    }

    // Sends the settings through fromJson(), options() and toJson() and compares the whole map, so
    // a key too many fails as well as a wrong value.
    void optionsFromSettings()
    {
        QFETCH(QVariantMap, settings);
        QTEST(ProductLabelPdf::options(LabelSettings::fromJson(settings)).toJson(), "options");
    }

    // The expected numbers follow from the label's height. The text size is (height - 3) / 8.5, at
    // most 3.6: 27 / 8.5 = 3.18 on 30 mm, while 34 / 8.5 = 4 in the 37 mm high A4 cell is cut to
    // 3.6. The bars get what is left of the inner height after 1.3 text sizes per line, another
    // 1.15 text sizes and 1 mm.
    void labelLayout_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("barWidth");
        QTest::addColumn<double>("barHeight");
        const QVariantMap all{{"show_store", true}, {"show_price", true}};
        // Worked through: the text size is 3.176, three lines take 12.39 mm and the 1.15 share
        // 3.65 mm, so the bars are 27 - 12.39 - 3.65 - 1 = 9.96 mm high.
        QTest::newRow("50 × 30, everything") << "label_50x30" << all << 27 / 8.5 << 3 << 43.0 << 27 - 3 * 1.3 * 27 / 8.5 - 1.15 * 27 / 8.5 - 1;
        // Without shop and price one line remains, and the two lines' 8.26 mm go to the bars,
        // which grow from 9.96 to 18.22 mm. Text size and bar width stay the same.
        QTest::newRow("50 × 30, name only") << "label_50x30" << QVariantMap{{"show_store", false}, {"show_price", false}} << 27 / 8.5 << 1 << 43.0 << 27 - 1.3 * 27 / 8.5 - 1.15 * 27 / 8.5 - 1;
        QTest::newRow("A4 cell: the largest text, 60 wide bars") << "a4" << all << 3.6 << 3 << 60.0 << 34 - 3 * 1.3 * 3.6 - 1.15 * 3.6 - 1;
        QTest::newRow("50 × 25") << "label_50x25" << all << 22 / 8.5 << 3 << 43.0 << 22 - 3 * 1.3 * 22 / 8.5 - 1.15 * 22 / 8.5 - 1;
        QTest::newRow("80 × 40 roll: 60 wide bars") << "roll_80" << all << 3.6 << 3 << 60.0 << 37 - 3 * 1.3 * 3.6 - 1.15 * 3.6 - 1;
    }

    // QTEST compares doubles with a relative tolerance, which is why the rows hold the full
    // expressions: a value rounded to two places would not match.
    void labelLayout()
    {
        QFETCH(QString, paper);
        QFETCH(QVariantMap, options);
        const ProductLabelPdf::Paper p = ProductLabelPdf::paper(paper);
        const ProductLabelPdf::Label l = ProductLabelPdf::label(part(1, "Screen", "P-1001"), LabelSettings::fromJson(options), p.widthMm,
                                                                p.heightMm);
        QTEST(l.size, "size");
        QTEST(l.lines, "lines");
        QTEST(l.barWidth, "barWidth");
        QTEST(l.barHeight, "barHeight");
    }

    // The SKU joins the barcode when the option is on and the part has one. With the option on but
    // no SKU the line is the bare code, without a dangling separator.
    void codeLine()
    {
        const Part withSku = part(1, "Screen", "P-1", 1, 1, "SKU-9");
        const LabelSettings sku = LabelSettings::fromJson({{"show_sku", true}});
        QCOMPARE(ProductLabelPdf::label(withSku, sku, 50, 30).code, QString("P-1 · SKU-9"));
        QCOMPARE(ProductLabelPdf::label(withSku, LabelSettings::fromJson({{"show_sku", false}}), 50, 30).code, QString("P-1"));
        QCOMPARE(ProductLabelPdf::label(part(1, "Screen", "P-1"), sku, 50, 30).code, QString("P-1"));
        // A whole amount is written without decimals here, "$1", whereas documents() expects
        // "$12.50" for 12.5.
        QCOMPARE(ProductLabelPdf::label(withSku, LabelSettings::fromJson({{"show_price", true}}), 50, 30).price, QString("$1"));
    }

    void countsAndStock()
    {
        LabelSheetController c;
        // Counts are kept by part id and start at 1, so these four entries hold three counts.
        c.setParts({part(1, "A", "1", 1, 12), part(2, "B", "2", 1, 0), part(3, "C", "3", 1, 800), part(1, "A again", "1", 1, 12)});
        QCOMPARE(c.total(), qint64(3)); // the same id shares one count
        // The first step takes the count from 1 to 0, the second must leave it there.
        c.step(2, -1);
        c.step(2, -1);
        QCOMPARE(c.count(2), qint64(0));
        // From 1, 600 steps would reach 601; the count stops at its upper bound of 500.
        for (int i = 0; i < 600; ++i)
            c.step(3, 1);
        QCOMPARE(c.count(3), qint64(500));
        // Takes each count from the part's quantity, held between 1 and 500: 12 stays 12, 0
        // becomes 1 and 800 becomes 500. The second part had been stepped down to 0, so the
        // earlier choice is overwritten.
        c.matchStock();
        QCOMPARE(c.count(1), qint64(12));
        QCOMPARE(c.count(2), qint64(1));
        QCOMPARE(c.count(3), qint64(500));
    }

    void nothingToPrintDoesNothing()
    {
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return QVariant(true); });
        LabelSheetController c;
        c.setParts({part(1, "A", "1")});
        // The one part goes from 1 to 0, which leaves a total of 0. runTask() must then report
        // false without reaching the print channel.
        c.step(1, -1);
        QVERIFY(!awaitTask(c.runTask(false)));
        QVERIFY(print.calls.isEmpty());
    }

    void ownerOptionsSavedOthersNot_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("saves");
        QTest::newRow("owner") << "admin" << 1;
        QTest::newRow("technician") << "technician" << 0;
    }

    // The options are posted as a side effect of printing. The reply is a refusal on purpose: the
    // print has to succeed and show its own toast even though the save fails.
    void ownerOptionsSavedOthersNot()
    {
        QFETCH(QString, role);
        QFETCH(int, saves);
        ScreenFixture::signIn(role);
        service.on("parts_label_settings", TestReply::refusal("server_error", 500)); // dropped silently
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return QVariant(true); });
        LabelSheetController c;
        c.setSettings(LabelSettings::fromJson({{"paper", "roll_58"}}));
        c.setParts({part(1, "Screen", "P-1")});
        // Changes one option before the run, so the posted body can be told apart from the
        // settings that were set.
        c.setShown("show_sku", true);
        QVERIFY(awaitTask(c.runTask(false), 30000));
        QCOMPARE(print.methods(), QStringList{"printPdf"});
        QCOMPARE(print.calls.at(0).args.toMap().value("name").toString(), QString("morvelta_labels"));
        // The post is not part of what runTask() reports, so the requests are counted after a
        // further round trip. Counting at once could find the technician's 0 before a wrong
        // request had arrived.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("parts_label_settings"), saves);
        // The body is the full set of options: the two keys that the settings left out are sent
        // with their defaults.
        if (saves)
            QCOMPARE(service.last("parts_label_settings").json(),
                     (QVariantMap{{"paper", "roll_58"}, {"show_store", true}, {"show_price", true}, {"show_sku", true}}));
        QVERIFY(!c.busy());
        // The dropped save shows nothing: the toast is the print's own.
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("print.sent"));
    }

    // Page sizes are the paper's millimetres in points, rounded to whole ones: 40 × 30 mm is 113.4
    // × 85.04, so 113 × 85. The label papers and rolls take one label per page. An A4 sheet holds
    // 24, three columns of eight, so the 25th label starts a second page.
    void documents_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("40 × 30, three labels") << "label_40x30" << 3 << 3 << QSizeF(113, 85);
        QTest::newRow("50 × 25") << "label_50x25" << 1 << 1 << QSizeF(142, 71);
        QTest::newRow("50 × 30") << "label_50x30" << 2 << 2 << QSizeF(142, 85);
        QTest::newRow("58 × 40") << "label_58x40" << 1 << 1 << QSizeF(164, 113);
        QTest::newRow("60 × 40") << "label_60x40" << 1 << 1 << QSizeF(170, 113);
        QTest::newRow("58 mm roll") << "roll_58" << 1 << 1 << QSizeF(164, 85);
        QTest::newRow("80 mm roll") << "roll_80" << 1 << 1 << QSizeF(227, 113);
        QTest::newRow("A4, 24 labels: one sheet") << "a4" << 24 << 1 << QSizeF(595, 842);
        QTest::newRow("A4, 25 labels: two sheets") << "a4" << 25 << 2 << QSizeF(595, 842);
    }

    // One item with a count stands for the whole batch, so the pages repeat the same label. The
    // size is checked on each page, the text and the bars on the first.
    void documents()
    {
        QFETCH(QString, paper);
        QFETCH(int, labels);
        QFETCH(int, pages);
        QFETCH(QSizeF, size);
        const QVariantMap options{{"paper", paper}, {"show_store", true}, {"show_price", true}};
        PdfReader pdf(labelsBuild({{part(7, "iPhone 13 Screen", "PRT-000123"), labels}}, options));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), pages);
        for (int i = 0; i < pages; ++i)
            QCOMPARE(pdf.size(i), size);
        const QString text = pdf.text(0);
        QVERIFY(text.contains("iPhone 13 Screen"));
        QVERIFY(text.contains("PRT-000123"));
        QVERIFY(text.contains("$12.50"));
        QVERIFY(text.contains(SessionService::I().storeName()));
        // Decodes the rendered page, so the bars themselves have to be readable; the code's
        // printed text alone would not pass this check.
        const QStringList codes = decoded(pdf.render(0, 600));
        QVERIFY2(!codes.isEmpty() && codes.first() == "PRT-000123", qPrintable(codes.join(',')));
        QDir().mkpath(TestEnv::outputDir());
        // Leaves a picture per paper in the output directory. The result of save() is not looked
        // at, so a picture that cannot be written does not fail the test.
        pdf.render(0, paper == "a4" ? 100 : 300).save(TestEnv::outputDir() + "/labels_" + paper + "_en.png");
    }

    // Fills the sheet with 24 different items, one label each, and measures the last cell. Seven
    // rows and two columns lie before it, so a small error in the cell size adds up there more
    // than in any other cell.
    void a4GridDoesNotDrift()
    {
        QList<ProductLabelPdf::Item> items;
        for (int i = 0; i < 24; ++i)
            items.append({part(i + 1, QStringLiteral("Item %1").arg(i + 1), QStringLiteral("C%1").arg(i + 1)), 1});
        // "Item 24" occurs once on the page, whereas a search for "Item 2" would also hit items 20
        // to 24.
        PdfReader pdf(labelsBuild(items, {{"paper", "a4"}}));
        // The last cell's name is centred in the last cell of exact millimetres.
        const QRectF last = pdf.where(0, "Item 24");
        // Points per millimetre. Cells are 70 × 37 mm and eight rows take 296 of the 297 mm, which
        // leaves 0.5 mm above and below. The last cell's centre is then at 175 mm, or 496 points,
        // and its height runs from 259.5 to 296.5 mm, or 735.6 to 840.5 points.
        const double mmPt = 72 / 25.4;
        QVERIFY(qAbs(last.center().x() - (140 + 35) * mmPt) < 2);
        QVERIFY(last.top() > (0.5 + 7 * 37) * mmPt);
        QVERIFY(last.bottom() < (0.5 + 8 * 37) * mmPt);
    }

    void arabicNamesRunRightToLeft_data()
    {
        QTest::addColumn<QString>("paper");
        for (const char *paper : {"label_40x30", "label_50x25", "label_50x30", "label_58x40", "label_60x40", "roll_58",
                                  "roll_80", "a4"})
            QTest::newRow(paper) << QString::fromLatin1(paper);
    }

    void arabicNamesRunRightToLeft()
    {
        QFETCH(QString, paper);
        AppTranslations::I().setLanguage("ar");
        PdfReader pdf(labelsBuild({{part(1, "شاشة آيفون", "P-77"), 1}}, {{"paper", paper}, {"show_store", true}, {"show_price", true}}));
        // Set back before the first check, because a failing QVERIFY returns from the function at
        // once and would leave the tests after it in Arabic.
        AppTranslations::I().setLanguage("en");
        QVERIFY(pdf.text(0).contains("P-77"));
        QCOMPARE(decoded(pdf.render(0, 600)), QStringList{"P-77"});
        QDir().mkpath(TestEnv::outputDir());
        pdf.render(0, paper == "a4" ? 100 : 300).save(TestEnv::outputDir() + "/labels_" + paper + "_ar.png");
    }

    // An empty barcode is not an error: the document is still built with the name, and decoded()
    // finds nothing on it. A code that cannot be encoded is the other case, covered by
    // unencodableBarcodeFailsTheDocument().
    void noBarcodePrintsNoBars()
    {
        PdfReader pdf(labelsBuild({{part(1, "Loose screws", ""), 1}}, {{"paper", "label_50x30"}}));
        QVERIFY(pdf.text(0).contains("Loose screws"));
        QVERIFY(decoded(pdf.render(0, 600)).isEmpty());
    }

    // A share or print that the platform fails shows the error and reports nothing done.
    void failedOutputShowsTheError_data()
    {
        QTest::addColumn<bool>("share");
        QTest::newRow("print") << false;
        QTest::newRow("share") << true;
    }
    void failedOutputShowsTheError()
    {
        QFETCH(bool, share);
        // Throwing the platform's exception from the fake handler makes the call fail after the
        // document was built, so the error path of the output itself is tested.
        const auto fail = [](const QString &m, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable, m);
        };
        FakeChannel shared(Channels::Share, fail);
        FakeChannel print(Channels::Print, fail);
        LabelSheetController c;
        c.setParts({part(1, "Screen", "P-1")});
        QVERIFY(!awaitTask(c.runTask(share), 30000));
        // Both channels are faked, and the one that the row stands for must have been asked
        // exactly once: no second try after the failure.
        QCOMPARE((share ? shared : print).calls.size(), 1);
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!c.busy());
    }

    void unencodableBarcodeFailsTheDocument()
    {
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return QVariant(true); });
        LabelSheetController c;
        // Code 128 has no symbols for these characters, so building the document fails. The print
        // channel must not be reached, and busy() has to drop again so that the sheet stays
        // usable.
        c.setParts({part(1, "Odd", QString::fromUtf8("码码码"))});
        QVERIFY(!awaitTask(c.runTask(false), 30000));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(print.calls.isEmpty());
        QVERIFY(!c.busy());
    }

    void sheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void sheetOnScreen()
    {
        QFETCH(QString, language);
        // Installed before the screen is opened, so that warnings raised while the sheet is being
        // created are collected for the check at the end.
        WarningLog::install();
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return QVariant(true); });
        auto h = ScreenFixture::open(ScreenFixture::host({}, {}, ScreenFixture::Sheets | ScreenFixture::Toasts), {900, 900},
                                     language);
        QVERIFY(h);
        const QList<Part> parts{part(1, language == "ar" ? "شاشة آيفون 13" : "iPhone 13 Screen", "PRT-000123", 12.5, 12),
                                 part(2, "USB-C cable", "PRT-000124", 4, 0)};
        // The sheet's task is kept here instead of being awaited, because the clicks below have to
        // happen while the sheet is open. finish() takes it once the sheet has been closed.
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(showLabelSheet(parts, LabelSettings::fromJson({{"paper", "a4"}, {"show_sku", true}})));
        QTRY_VERIFY(h->findVisible("labelSheet"));
        QTRY_COMPARE(h->allVisible("labelRow").size(), 2);
        QVERIFY(h->settle()); // the sheet has slid in
        // The parts have 12 and 0 in stock, so the first row's count goes from 1 to 12, which
        // shows that the click reached the controller.
        QVERIFY(h->clickVisible("matchStock"));
        QTRY_COMPARE(h->findVisible("labelCount")->property("text").toString(), QString("12"));
        QVERIFY(h->settle());
        h->grab("label-sheet-" + language);
        QVERIFY(h->clickVisible("labelPrint"));
        QTRY_COMPARE(print.calls.size(), 1);
        QTRY_VERIFY(ShownItems::shown(h->findVisible("labelSheet"))); // stays open
        QVERIFY(h->clickVisible("labelClose"));
        QTRY_VERIFY(!h->findVisible("labelSheet"));
        ScreenFixture::finish(tasks);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
        WarningLog::uninstall();
    }
};

// The test class is declared in this .cpp, so its generated moc code has to be included below for
// the slots to be found and linked.
QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
