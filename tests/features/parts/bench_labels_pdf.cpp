// Time to build 1,000 barcode labels on A4 sheets and on a roll.
// Usage: bench_labels_pdf [--small]   (--small: 50 labels, one run each)
#include "core/print/pdf_text.h"
#include "features/parts/product_label_pdf.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestEnv::init();
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int labels = small ? 50 : 1000;
    const int runs = small ? 1 : 3;
    // Awaited before a clock starts, so whatever this first call has to prepare does not count
    // towards the first run.
    awaitTask(PdfText::theme());

    // Forty items of 25 labels each (50 items of 1 with --small).
    QList<ProductLabelPdf::Item> items;
    // The count per item must divide the total evenly: 1000 / 25 gives 40 items, 50 / 1 gives 50.
    // With a remainder fewer labels would be built than the printed line claims.
    const int per = small ? 1 : 25;
    for (int i = 0; i < labels / per; ++i)
        items.append({Part::fromJson({{"part_id", i + 1}, {"part_name", QStringLiteral("Screen model %1").arg(i + 1)},
                                      {"part_barcode", QStringLiteral("PRT-%1").arg(100000 + i)}, {"unit_price", 19.9}}),
                      per});
    for (const char *paper : {"a4", "roll_58"}) {
        const LabelSettings options = LabelSettings::fromJson({{"paper", paper}, {"show_store", true}, {"show_price", true}});
        // The start value lies above any real run, so the first run replaces it.
        double best = 1e18, total = 0;
        qsizetype size = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const QByteArray pdf = awaitTask(ProductLabelPdf::build(items, options), 600000);
            // Nanoseconds divided by 1e6 keep the fraction of a millisecond that elapsed() would
            // drop, which matters for the short run with --small.
            const double ms = t.nsecsElapsed() / 1e6;
            best = std::min(best, ms);
            total += ms;
            size = pdf.size();
        }
        // The size printed is the last run's; the cast matches %lld whatever type qsizetype is on
        // the platform.
        std::printf("%-8s %d labels: best %.1f ms, mean %.1f ms over %d run(s), %lld bytes\n", paper, labels, best,
                    total / runs, runs, static_cast<long long>(size));
    }
    return 0;
}
