// The invoice document read back with Qt's PDF module: one A4 page (sizes to half a point),
// the rows by the keys present, the page direction from the interface language with each
// text in its own, the texts, the logo by its address rule (fetched, or left out when it
// fails), and the file name.
#include "core/i18n/app_translations.h"
#include "core/net/image_loader.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/invoices/invoice_pdf.h"
#include "features/invoices/invoice_record.h"
#include "support/await.h"
#include "support/pdf_reader.h"
#include "support/test_env.h"
#include "support/test_service.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

namespace {
// Base payload that most tests build from, each call returning a fresh map that a test can alter
// freely. Its figures agree with each other: 120 in total less 70 paid leaves 50 due. Several
// tests search the page for these exact values, so changing one here means checking those
// searches.
QVariantMap invoice()
{
    return {{"store", QVariantMap{{"name", "Phone Care Center"}, {"phone", "+964 770 000 1111"},
                                  {"address", "12 Industry Street"}, {"logo", ""}}},
            {"bill_to", QVariantMap{{"name", "Rana Hassan"}, {"phone", "0770 123 4567"}}},
            {"line", QVariantMap{{"description", "Screen replacement"}, {"notes", "Original part"}, {"amount", 120}}},
            {"currency", "USD"},
            {"invoice_no", "INV-2024-0042"},
            {"date", "2024-05-03"},
            {"tracking", "R24-00123"},
            {"total", 120},
            {"paid", 70},
            {"due", 50},
            {"voided", false}};
}

// Hands over an empty image as the logo and states the direction itself. The two logo tests call
// InvoicePdf::build with the invoice alone instead, because there the logo has to come from the
// service.
QByteArray build(const QVariantMap &inv, bool rtl = false)
{
    return awaitTask(InvoicePdf::build(Invoice::fromJson(inv), QImage(), rtl), 20000);
}
} // namespace

// Qt Test runs initTestCase once, then init before every test function and every data row. All
// tests share one service and the application's singletons, so whatever a test changes there lasts
// until the next init.
class TestInvoicePdf : public QObject
{
    Q_OBJECT

    TestService service;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        // QVERIFY returns from the function when it fails, so the base address is set only once
        // the service has started. Relative logo paths in the fetch tests resolve against that
        // base.
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        ImageLoader::I().setCacheDirectory(TestEnv::dir() + "/images");
    }

    void init()
    {
        // directionFromTheLanguage and images leave the language on Arabic, while texts and others
        // look for English labels.
        AppTranslations::I().setLanguage("en");
        service.clearScripts();
        // Keeps service.count("logo") to the requests of the current test, which
        // logoFetchedFromThePath needs to be exactly 1.
        service.requests.clear();
        // Both logo tests use the same logo path, so an image kept from one must not answer for
        // the other.
        ImageLoader::I().forget();
    }

    void oneA4Page()
    {
        PdfReader pdf(build(invoice()));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), 1);
        // PDF sizes are in points, 72 to the inch: 210 mm is 595.28 and 297 mm is 841.89.
        QVERIFY(qAbs(pdf.size(0).width() - 595.28) <= 0.5);
        QVERIFY(qAbs(pdf.size(0).height() - 841.89) <= 0.5);
        QCOMPARE(pdf.meta(QPdfDocument::MetaDataField::Title), QStringLiteral("INV-2024-0042"));
    }

    void texts()
    {
        PdfReader pdf(build(invoice()));
        const QString t = pdf.text(0);
        for (const char *s : {"Phone Care Center", "+964 770 000 1111", "12 Industry Street", "INVOICE", "INV-2024-0042",
                              "Bill To", "Rana Hassan", "0770 123 4567", "Tracking No", "R24-00123", "Description", "Amount",
                              "Screen replacement", "Original part", "$120", "Total", "Paid", "$70", "Due", "$50",
                              "Thank you for choosing us"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // The thanks stand at the foot of the page, centred.
        const QRectF thanks = pdf.where(0, "Thank you for choosing us");
        // Distances run downward from the top of the page, so the line has to end lower than
        // 785.89.
        QVERIFY2(thanks.bottom() > 841.89 - 36 - 20, qPrintable(QString::number(thanks.bottom())));
        QVERIFY(qAbs(thanks.center().x() - 595.28 / 2) < 3);
    }

    // Each row edits a copy of the base invoice, by keys to set and keys to drop, then lists the
    // texts the page must and must not contain.
    void rowsByTheKeysPresent_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no paid, no due") << QVariantMap{} << QStringList{"paid", "due"} << QStringList{"Total"}
                                         << QStringList{"Paid", "Due"};
        // A null amount counts as a missing one: the due row goes while the paid row stays.
        QTest::newRow("null due") << QVariantMap{{"due", QVariant::fromValue(nullptr)}} << QStringList{}
                                  << QStringList{"Total", "Paid"} << QStringList{"Due"};
        // Zero is a value, unlike null or a missing key, so the row is printed with $0.
        QTest::newRow("paid 0 still a row") << QVariantMap{{"paid", 0}} << QStringList{"due"} << QStringList{"Paid", "$0"}
                                            << QStringList{"Due"};
        // The two gaps are treated differently: without a customer the heading stays, while an
        // empty tracking number takes its label away with it.
        QTest::newRow("no bill-to, no tracking") << QVariantMap{{"tracking", ""}} << QStringList{"bill_to"}
                                                 << QStringList{"Bill To", "-"} << QStringList{"Tracking No", "Rana"};
        // The text is not read as 12 or 12.5, nor printed as it came; the amount falls back to
        // zero.
        QTest::newRow("amount with a decimal comma is no number") << QVariantMap{{"total", "12,5"}} << QStringList{}
                                                                  << QStringList{"$0"} << QStringList{"12,5"};
    }

    void rowsByTheKeysPresent()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QStringList, removed);
        QVariantMap inv = invoice();
        for (const QString &k : removed)
            inv.remove(k);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            inv.insert(it.key(), it.value());
        PdfReader pdf(build(inv));
        const QString t = pdf.text(0);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString &s : present)
            QVERIFY2(t.contains(s), qPrintable(s));
        // This is a case-sensitive search of the whole page, so a word listed as absent must not
        // occur in any other value of the invoice.
        for (const QString &s : absent)
            QVERIFY2(!t.contains(s), qPrintable(s));
    }

    void voidedPrintsLikeValid()
    {
        QVariantMap voided = invoice();
        voided.insert("voided", true);
        // Comparing the whole text shows that the flag adds no word and changes no amount.
        QCOMPARE(PdfReader(build(voided)).text(0), PdfReader(build(invoice())).text(0));
    }

    void directionFromTheLanguage()
    {
        const double pageW = 595.28;
        {
            PdfReader pdf(build(invoice(), false));
            // Store on the left, the number on the right, totals at the right edge.
            QVERIFY(pdf.where(0, "Phone Care Center").left() < 40);
            QVERIFY(pdf.where(0, "INV-2024-0042").right() > pageW - 40);
            // The label has to start right of 317.28, inside a block 240 wide that ends 36 from
            // the right edge.
            QVERIFY(pdf.where(0, "Total").left() > pageW - 36 - 240 - 2);
        }
        // The language chooses the labels, while the flag passed to build chooses the layout, so
        // the Arabic case sets both.
        AppTranslations::I().setLanguage("ar");
        QVariantMap inv = invoice();
        // insert replaces the whole store map, so the address is gone from this page too.
        inv.insert("store", QVariantMap{{"name", QStringLiteral("مركز الهاتف")}, {"phone", "+964 770 000 1111"}});
        PdfReader pdf(build(inv, true));
        const QString t = pdf.text(0);
        QVERIFY(t.contains(QStringLiteral("مركز")));
        QVERIFY(t.contains(AppTranslations::I().tr("invoices.total")));
        // The invoice number stands on the left, the store on the right; the totals block at
        // the left edge with its amounts running left to right.
        QVERIFY2(pdf.where(0, "INV-2024-0042").left() < 40, qPrintable(QString::number(pdf.where(0, "INV-2024-0042").left())));
        QVERIFY(pdf.where(0, QStringLiteral("مركز")).right() > pageW - 40);
        QVERIFY(pdf.where(0, "+964 770 000 1111").right() > pageW - 40);
        // (Text on one line with Arabic comes back in visual order: look for the digits.)
        const QRectF due = pdf.where(0, "50");
        QVERIFY2(!due.isEmpty(), qPrintable(t));
        QVERIFY2(due.left() < 36 + 10, qPrintable(QString::number(due.left())));
        QVERIFY(pdf.where(0, AppTranslations::I().tr("invoices.due")).right() < 36 + 240 + 2);
    }

    void arabicNameInAnEnglishPage()
    {
        // Only the customer's name is Arabic; the page itself is laid out left to right.
        QVariantMap inv = invoice();
        inv.insert("bill_to", QVariantMap{{"name", QStringLiteral("رنا حسن")}});
        PdfReader pdf(build(inv, false));
        const QString t = pdf.text(0);
        QVERIFY(t.contains(QStringLiteral("رنا")) && t.contains(QStringLiteral("حسن")));
        // Written right to left: its first word stands to the right of its second.
        QVERIFY(pdf.where(0, QStringLiteral("رنا")).left() > pdf.where(0, QStringLiteral("حسن")).left());
        // The second word is the leftmost one, so its position shows that the name still sits at
        // the left side of the page.
        QVERIFY(pdf.where(0, QStringLiteral("حسن")).left() < 80);
    }

    void logoAddresses_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        // Calls the address rule directly, without network. A full http or https address is kept,
        // and anything else becomes a path on the base's host.
        const QString base = "https://api.morvelta.app/";
        QTest::newRow("empty") << "" << base << "";
        QTest::newRow("path with a slash") << "/uploads/logo.png" << base << "https://api.morvelta.app/uploads/logo.png";
        QTest::newRow("path without one") << "uploads/logo.png" << base << "https://api.morvelta.app/uploads/logo.png";
        // Leading slashes shrink to one. Under the usual URL rules two of them would begin a new
        // host name.
        QTest::newRow("two slashes stay on the host") << "//evil.example/x.png" << base << "https://api.morvelta.app/evil.example/x.png";
        // The slash put in between matters: joined straight to the host, the at sign would turn
        // that host into user info and make the text after it the host.
        QTest::newRow("an at sign stays on the host") << "@evil.example/x.png" << base << "https://api.morvelta.app/@evil.example/x.png";
        // Scheme, host and port come from the base, but its own path is dropped: /app/ does not
        // appear in the result.
        QTest::newRow("base with a path and a port") << "/l.png" << "http://127.0.0.1:8123/app/" << "http://127.0.0.1:8123/l.png";
        QTest::newRow("absolute https") << "https://cdn.example/l.png" << base << "https://cdn.example/l.png";
        QTest::newRow("absolute http") << "http://cdn.example/l.png" << base << "http://cdn.example/l.png";
        // An http prefix with no host gives no address at all, whereas the unknown scheme in the
        // next row is taken as a path.
        QTest::newRow("http without a host") << "http:/l.png" << base << "";
        QTest::newRow("another scheme is a path") << "javascript:alert(1)" << base << "https://api.morvelta.app/javascript:alert(1)";
    }

    void logoAddresses()
    {
        QFETCH(QString, logo);
        QFETCH(QString, base);
        QFETCH(QString, address);
        QCOMPARE(Invoice::logoAddress(logo, base), address);
    }

    void logoFetchedFromThePath()
    {
        service.on("logo", TestReply::raw(TestImages::png({200, 80}, QColor("#1565c0")), "image/png"));
        QVariantMap inv = invoice();
        inv.insert("store", QVariantMap{{"name", "Phone Care Center"}, {"logo", "/app/api_mobile/logo.php"}});
        const QByteArray with = awaitTask(InvoicePdf::build(Invoice::fromJson(inv)), 20000);
        QCOMPARE(service.count("logo"), 1);
        // The logo is requested without the authorization header.
        QVERIFY(!service.last("logo").hasHeader("authorization"));
        PdfReader pdf(with);
        QVERIFY(pdf.ok());
        // The logo is drawn in the header: blue pixels near the top.
        const QImage page = pdf.render(0, 72);
        bool blue = false;
        for (int y = 30; y < 100 && !blue; ++y)
            for (int x = 30; x < page.width() - 30 && !blue; ++x)
                blue = page.pixelColor(x, y).blue() > 150 && page.pixelColor(x, y).red() < 60;
        QVERIFY(blue);
    }

    void unreachableLogoStillBuilds()
    {
        // The refused logo must not fail the build: the page still comes out, with the store's
        // name on it.
        service.on("logo", TestReply::refusal("gone", 404));
        QVariantMap inv = invoice();
        inv.insert("store", QVariantMap{{"name", "Phone Care Center"}, {"logo", "/app/api_mobile/logo.php"}});
        PdfReader pdf(awaitTask(InvoicePdf::build(Invoice::fromJson(inv)), 20000));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), 1);
        QVERIFY(pdf.text(0).contains("Phone Care Center"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QVariant("INV-2024-0042") << "INV-2024-0042.pdf";
        // The leading "../" becomes a single underscore, and the later slash and space one each,
        // so no path separator is left in the name.
        QTest::newRow("unsafe characters") << QVariant("../a/b c") << "_a_b_c.pdf";
        QTest::newRow("empty") << QVariant("") << "invoice.pdf";
        QTest::newRow("missing") << QVariant() << "invoice.pdf";
    }

    void fileNames()
    {
        QFETCH(QVariant, number);
        QVariantMap inv;
        // An invalid variant stands for a missing key, so it is left out of the map rather than
        // inserted.
        if (number.isValid())
            inv.insert("invoice_no", number);
        // QTEST compares the result with the "name" column of the current row.
        QTEST(Invoice::fromJson(inv).fileName(), "name");
    }

    // Leaves a PDF and a picture of the page for each language in the output directory, for
    // looking at by eye. It checks only that they can be written.
    void images()
    {
        for (const QString lang : {"en", "ar"}) {
            AppTranslations::I().setLanguage(lang);
            QVariantMap inv = invoice();
            if (lang == "ar")
                inv.insert("bill_to", QVariantMap{{"name", QStringLiteral("رنا حسن")}, {"phone", "0770 123 4567"}});
            const QByteArray bytes = build(inv, lang == "ar");
            QFile file(QDir(TestEnv::outputDir()).filePath("invoice-" + lang + ".pdf"));
            // Comparing the count written with the size makes a partial write fail as well.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            PdfReader pdf(bytes);
            QVERIFY(pdf.render(0).save(QDir(TestEnv::outputDir()).filePath("invoice-pdf-" + lang + ".png")));
        }
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestInvoicePdf)
#include "tst_invoice_pdf.moc"
