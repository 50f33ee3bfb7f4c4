// A report table of 10,000 rows: milliseconds to filter and to sort it, to build its PDF
// (with the page count), to download and deliver its spreadsheet, the number of cell
// delegates on screen while all rows are shown, and on the page: key to frame while typing
// a filter and from a header tap to the sorted table (mean and worst).
// Usage: bench_reports [--small]   (--small: 1,000 rows)
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "features/reports/report_pdf.h"
#include "features/reports/reports_controller.h"
#include "support/await.h"
#include "support/demo_reports.h"
#include "support/fake_channels.h"
#include "support/key_frames.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QTest>

#include <cstdio>

namespace {
QVariantMap bigSection(int rows)
{
    QVariantList body;
    double sum = 0;
    for (int i = 0; i < rows; ++i) {
        const double amount = ((i * 7919) % 100000) / 100.0 - 150;
        sum += amount;
        body.append(QVariant(QVariantList{QStringLiteral("Part %1 for model %2").arg(i + 1).arg(i % 97),
                                          QStringLiteral("SKU-%1").arg(100000 + i), (i * 13) % 41, amount}));
    }
    const QVariantList cols{QVariantMap{{"label", "Product"}, {"type", "text"}}, QVariantMap{{"label", "SKU"}, {"type", "text"}},
                            QVariantMap{{"label", "Qty"}, {"type", "qty"}}, QVariantMap{{"label", "Amount"}, {"type", "money"}}};
    return {{"key", "big"},
            {"title", "Big"},
            {"kpis", QVariantList{QVariantMap{{"label", "Rows"}, {"value", rows}, {"type", "int"}}}},
            {"tables", QVariantList{QVariantMap{{"key", "rows"}, {"title", "Rows"}, {"cols", cols}, {"rows", body},
                                                {"total", QVariantList{"Total", "", "", sum}}}}}};
}

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int rows = small ? 1000 : 10000;
    ScreenFixture fx;
    if (!fx.start())
        return 1;
    fx.reset();
    ScreenFixture::signIn("admin", {{"reports", true}});
    const QVariantMap section = bigSection(rows);

    // Filter and sort in the table model.
    {
        ReportTableModel m(ReportTableData::read(section.value("tables").toList().first().toMap()), nullptr);
        QElapsedTimer t;
        t.start();
        m.setQuery(QStringLiteral("model 42"));
        const double filter = ms(t);
        const int passing = m.passing();
        m.setQuery({});
        t.restart();
        m.sortBy(3);
        const double sortNum = ms(t);
        t.restart();
        m.sortBy(0);
        const double sortText = ms(t);
        std::printf("table of %d rows: filter %.1f ms (%d pass), sort by amount %.1f ms, sort by name %.1f ms\n", rows,
                    filter, passing, sortNum, sortText);
    }

    // The PDF.
    {
        QElapsedTimer t;
        t.start();
        const QByteArray pdf = awaitTask(ReportPdf::build("USD", "May 2025", {ReportSection::fromJson(section)}, std::nullopt, {}), 600000);
        const double build = ms(t);
        const qsizetype pages = pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/");
        std::printf("PDF of %d rows: %.1f ms, %lld pages, %lld bytes\n", rows, build, static_cast<long long>(pages),
                    static_cast<long long>(pdf.size()));
    }

    // The spreadsheet through the loopback service and the (fake) share channel.
    {
        const QByteArray xlsx = DemoReports::workbookOf({section});
        fx.service.on("reports_v2", TestReply::json({{"success", true}, {"from", "2025-05-01"}, {"to", "2025-05-31"},
                                                     {"sections", QVariantList{QVariantMap{{"key", "big"}, {"title", "Big"}}}},
                                                     {"section", section}}));
        fx.service.on("reports_export", TestReply::raw(xlsx, ReportsController::kXlsxType));
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) { return QVariant(true); });
        Scoped::clear();
        ReportsController *c = ReportsController::scoped();
        if (!QTest::qWaitFor([c] { return c->hasData(); }, 60000))
            return 1;
        QElapsedTimer t;
        t.start();
        awaitTask(c->excelTask(QStringLiteral("big")), 600000);
        std::printf("spreadsheet of %d rows (%lld bytes): download and deliver %.1f ms, shared %lld time(s)\n", rows,
                    static_cast<long long>(xlsx.size()), ms(t), static_cast<long long>(share.calls.size()));

        // The screen with every row shown.
        auto h = ScreenFixture::open(ScreenFixture::host("ReportsPage"), {1280, 900});
        if (!h)
            return 1;
        if (!QTest::qWaitFor([&h] { return h->findVisible("rpTableView") != nullptr; }, 60000))
            return 1;
        // Typing a filter and erasing it, then a tap on each heading twice.
        const KeyFrames::Times keys = KeyFrames::typeAndErase(*h, h->findVisible("rpTableFilter"), QStringLiteral("model 42"));
        std::printf("page, key to frame (filter): mean %.1f ms, worst %.1f ms over %lld keys\n", keys.mean(), keys.worst(),
                    static_cast<long long>(keys.ms.size()));
        KeyFrames::Times taps;
        const qsizetype columns = h->allVisible(QStringLiteral("rpHead")).size();
        for (int round = 0; round < 2; ++round)
            for (qsizetype i = 0; i < columns; ++i) {
                KeyFrames::settleFrames(*h);
                // The headings are made again as the table resets: found afresh each time.
                QQuickItem *head = h->allVisible(QStringLiteral("rpHead")).value(i);
                if (!head)
                    break;
                const QPoint at = head->mapToScene(QPointF(head->width() / 2, head->height() / 2)).toPoint();
                taps.ms.append(KeyFrames::frameAfter(*h, [&] { QTest::mouseClick(&h->view(), Qt::LeftButton, {}, at); }));
            }
        std::printf("page, header tap to frame (sort): mean %.1f ms, worst %.1f ms over %lld taps\n", taps.mean(),
                    taps.worst(), static_cast<long long>(taps.ms.size()));

        c->tables().first()->toggleShowAll();
        (void)h->settle();
        const qsizetype cells = h->allVisible(QStringLiteral("rpCell")).size();
        std::printf("screen with all %d rows shown: %lld cell delegates\n", rows, static_cast<long long>(cells));
        h.reset();
        Scoped::clear();
    }
    return 0;
}
