// The report PDF read back with Qt's PDF module: A4 landscape pages, the header and the
// "n / N" footer on every page, the key-figure table, data tables whose heading row comes
// again on continued pages, sections on pages of their own, and right to left in Arabic
// with numbers left to right at the left of their cells. Pages are saved as pictures.
#include "core/i18n/app_translations.h"
#include "features/reports/report_pdf.h"
#include "support/await.h"
#include "support/demo_reports.h"
#include "support/pdf_reader.h"
#include "support/test_env.h"

#include <QDir>
#include <QTest>

namespace {
const QPair<QDate, QDate> kMay{QDate(2025, 5, 1), QDate(2025, 5, 31)};

ReportPdf::Options options(bool rtl = false)
{
    return {rtl, QStringLiteral("Demo Shop"), QDateTime(QDate(2025, 5, 20), QTime(9, 5))};
}

QByteArray reportPdfBuild(const QList<QVariantMap> &sections, std::optional<QString> title = std::nullopt, bool rtl = false)
{
    QList<ReportSection> typed;
    for (const QVariantMap &s : sections)
        typed.append(ReportSection::fromJson(s));
    return awaitTask(ReportPdf::build("USD", "1 May 2025 – 31 May 2025", typed, title, options(rtl)), 60000);
}

// Page texts with their white space made single blanks.
QString flat(PdfReader &pdf, int page) { return pdf.text(page).simplified(); }

void savePages(PdfReader &pdf, const QString &name, int most = 2)
{
    for (int i = 0; i < std::min(pdf.pages(), most); ++i)
        pdf.render(i, 100).save(TestEnv::outputDir() + QString("/%1-%2.png").arg(name).arg(i + 1));
}
} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QDir().mkpath(TestEnv::outputDir());
    }
    void init() { AppTranslations::I().setLanguage("en"); }

    void oneSection()
    {
        PdfReader pdf(reportPdfBuild({DemoReports::section("overview", kMay)}));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), 1);
        const QSizeF size = pdf.size(0);
        QVERIFY2(qAbs(size.width() - 842) < 1 && qAbs(size.height() - 595) < 1, qPrintable(QString::number(size.width())));
        const QString t = flat(pdf, 0);
        QVERIFY2(t.contains("Demo Shop — Overview"), qPrintable(t.left(300)));
        QVERIFY(t.contains("Period: 1 May 2025 – 31 May 2025 · USD"));
        QVERIFY2(t.contains("Morvelta · May 20, 2025 09:05"), qPrintable(t.right(200)));
        QVERIFY(t.contains("1 / 1"));
        // One section has no heading of its own: its title is only in the header.
        QCOMPARE(t.count("Overview"), 1);
        for (const char *s : {"Summary", "Value", "Previous period", "Explanation", "By branch", "How are these numbers calculated?",
                              "• Revenue counts what was paid"})
            QVERIFY2(t.contains(s), s);
        // Key figures carry the currency; tables do not.
        QVERIFY(t.contains("$38,765.50"));
        QVERIFY(t.contains("24,800"));
        QVERIFY(!t.contains("$24,800"));
        // A key figure without a previous value leaves that cell empty: "New customers" is
        // followed by its value and then directly its hint.
        QVERIFY(t.contains("New customers 31 First visit in the period"));
        savePages(pdf, "report-pdf-en-overview");
    }

    void longTableRepeatsItsHeadingRow()
    {
        PdfReader pdf(reportPdfBuild({DemoReports::section("stock", kMay)}));
        QVERIFY(pdf.ok());
        const int n = pdf.pages();
        QVERIFY2(n >= 5, qPrintable(QString::number(n)));
        for (int i = 1; i < n; ++i) {
            const QString t = flat(pdf, i);
            QVERIFY2(t.contains("Product SKU Qty Cost Value"), qPrintable(QString("page %1: %2").arg(i + 1).arg(t.left(200))));
            QVERIFY(t.contains(QString("%1 / %2").arg(i + 1).arg(n)));
            QVERIFY(t.contains("Demo Shop — Stock"));
            // The key-figure table is not repeated.
            QVERIFY(!t.contains("Previous period"));
        }
        QVERIFY(flat(pdf, 0).contains("Summary"));
        // The heading row stands above the first body row of a continued page.
        const QRectF head = pdf.where(1, "SKU");
        const QRectF row = pdf.where(1, "SKU-");
        QVERIFY(!head.isEmpty() && !row.isEmpty());
        QVERIFY(head.top() < row.top());
        QVERIFY(flat(pdf, n - 1).contains("Quantities as they stand now"));
    }

    void allSectionsEachOnItsPage()
    {
        QList<QVariantMap> sections;
        for (const QString &k : QStringList{"overview", "repairs", "devices", "stocktake"})
            sections.append(DemoReports::section(k, kMay));
        PdfReader pdf(reportPdfBuild(sections, QString("Reports")));
        QVERIFY(pdf.ok());
        QVERIFY(flat(pdf, 0).contains("Demo Shop — Reports"));
        QVERIFY(flat(pdf, 0).contains("Overview"));
        QVERIFY(flat(pdf, 1).contains("Repairs"));
        QVERIFY(flat(pdf, 1).contains("Technicians"));
        QVERIFY(!flat(pdf, 1).contains("By branch"));
        // A table without rows says so; its totals row still prints.
        QVERIFY(flat(pdf, 2).contains("Used devices"));
        QVERIFY(flat(pdf, 2).contains("No data in this period"));
        QVERIFY(flat(pdf, 3).startsWith("Demo Shop — Reports") || flat(pdf, 3).contains("Stock count sheet"));
        QVERIFY(flat(pdf, 3).contains("Stock count sheet"));
        QVERIFY(flat(pdf, pdf.pages() - 1).contains(QString("%1 / %1").arg(pdf.pages())));
        savePages(pdf, "report-pdf-en-all", 4);
    }

    void untidyRecordsAreSkipped()
    {
        const QVariantMap odd{{"title", "Odd"},
                              {"kpis", QVariantList{"not a map", QVariantMap{{"label", "Only"}, {"value", "x"}}}},
                              {"tables", QVariantList{QVariantMap{{"title", "T"},
                                                                  {"cols", QVariantList{QVariantMap{{"label", "A"}}}},
                                                                  {"rows", QVariantList{"bad", QVariantList{"ok"}}},
                                                                  {"total", "bad"},
                                                                  {"after", QVariantList{1, QVariantList{}}}},
                                                      QVariantMap{}}},
                              {"notes", QVariantList{3}}};
        PdfReader pdf(reportPdfBuild({odd, QVariantMap()}));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), 2);
        QVERIFY(flat(pdf, 0).contains("Only x"));
        QVERIFY(flat(pdf, 0).contains("• 3"));
    }

    void rightToLeft()
    {
        AppTranslations::I().setLanguage("ar");
        QVariantMap s = DemoReports::section("overview", kMay);
        s.insert("title", QString::fromUtf8("نظرة عامة"));
        PdfReader pdf(reportPdfBuild({s}, std::nullopt, true));
        QVERIFY(pdf.ok());
        const QString t = flat(pdf, 0);
        QVERIFY(t.contains(AppTranslations::I().tr("rp.summary")));
        // Numbers stay left to right and sit at the left of their cells; the first column is
        // on the right.
        const QRectF amount = pdf.where(0, "$38,765.50");
        const QRectF label = pdf.where(0, "Revenue");
        QVERIFY(!amount.isEmpty() && !label.isEmpty());
        QVERIFY(amount.right() < label.left());
        QVERIFY(label.right() > 842 * 0.6);
        // The page count stays "1 / 1".
        QVERIFY(t.contains("1 / 1"));
        savePages(pdf, "report-pdf-ar-overview");
        AppTranslations::I().setLanguage("en");
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
