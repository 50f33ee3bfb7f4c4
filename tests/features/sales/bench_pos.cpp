// The point of sale with 5,000 parts and 200 devices: the time of the shown rows per
// keystroke, of one code lookup, of 50 codes scanned in a row, the number of cards made
// for one screenful of the grid, and on the page: key to frame while searching (mean and
// worst), and a code typed with Enter to the piece shown in the cart.
// Usage: bench_pos [--small] [--rounds N] [--each]
//   --small: 500 parts and 20 devices; --rounds: the name typed and erased N times on the
//   page (1); --each: the time of every key on the page.
#include "core/session/scoped.h"
#include "core/widgets/motion.h"
#include "features/sales/pos_controller.h"
#include "support/await.h"
#include "support/key_frames.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QQuickItem>

#include <algorithm>
#include <cstdio>

namespace {
QVariantMap catalogue(int parts, int devices)
{
    static const char *words[] = {"screen", "battery", "cable", "charger", "case", "glass", "port", "camera", "speaker", "frame"};
    static const char *brands[] = {"iPhone", "Galaxy", "Pixel", "Redmi", "Huawei", "Oppo"};
    QVariantList data, devs;
    for (int i = 0; i < parts; ++i)
        data.append(QVariantMap{{"part_id", i + 1},
                                {"part_name", QStringLiteral("%1 %2 %3").arg(brands[i % 6]).arg(10 + i % 40).arg(words[i % 10])},
                                {"part_category", words[(i / 7) % 10]},
                                {"part_barcode", QStringLiteral("869%1").arg(i + 1, 9, 10, QLatin1Char('0'))},
                                {"part_sku", QStringLiteral("SKU-%1").arg(i + 1)},
                                {"unit_price", 5 + i % 90},
                                {"quantity", i % 13 - 2},
                                {"low_stock_threshold", 3},
                                {"image_url", ""}});
    for (int i = 0; i < devices; ++i)
        devs.append(QVariantMap{{"device_id", 10000 + i},
                                {"name", QStringLiteral("%1 %2").arg(brands[i % 6]).arg(i)},
                                {"serial", QStringLiteral("SN%1").arg(500000 + i)},
                                {"price", 200 + i},
                                {"condition", "used"},
                                {"grade", "good"},
                                {"specs", QVariantList{QVariantMap{{"label", "Storage"}, {"value", "128 GB"}}}}});
    return {{"data", data}, {"devices", devs}, {"receipt", QVariantMap{}}};
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv); // the test key clicks expect one
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int parts = small ? 500 : 5000;
    const int devices = small ? 20 : 200;
    const int at = int(app.arguments().indexOf(QStringLiteral("--rounds")));
    const int rounds = at > 0 && at + 1 < app.arguments().size() ? std::max(1, app.arguments().at(at + 1).toInt()) : 1;
    const bool each = app.arguments().contains(QStringLiteral("--each"));
    ScreenFixture fx;
    if (!fx.start())
        return 1;
    fx.reset();
    Motion::I().setEnabled(false);
    ScreenFixture::signIn("technician", {{"sales", true}});
    fx.service.on("sales_products", TestReply::ok(catalogue(parts, devices)));

    PosController *c = PosController::scoped();
    QElapsedTimer wait;
    wait.start();
    while (c->loading() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Typing a name letter by letter, then deleting it.
    const QString typed = QStringLiteral("galaxy 15 battery");
    double worst = 0, sum = 0;
    int keys = 0;
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= typed.size(); ++n) {
            const QString text = round == 0 ? typed.left(n) : typed.left(typed.size() - n);
            QElapsedTimer t;
            t.start();
            c->setSearchText(text);
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            sum += ms;
            ++keys;
        }
    }
    std::printf("shown per keystroke (%d parts, %d devices): mean %.3f ms, worst %.3f ms over %d keys\n", parts, devices,
                sum / keys, worst, keys);

    // One code of the last part, found in the catalogue.
    {
        const QString code = QStringLiteral("869%1").arg(parts, 9, 10, QLatin1Char('0'));
        QElapsedTimer t;
        t.start();
        awaitTask(c->code(code));
        std::printf("one code lookup (last part): %.3f ms\n", t.nsecsElapsed() / 1e6);
    }
    // 50 codes scanned back to back, as a reader types them with Enter.
    {
        c->reset();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 50; ++i) {
            const QString code = QStringLiteral("869%1").arg(parts - i * (parts / 50), 9, 10, QLatin1Char('0'));
            c->setSearchText(code);
            c->submit(code);
        }
        while (c->count() < 50 && t.elapsed() < 30000)
            QCoreApplication::processEvents();
        std::printf("50 codes scanned in a row: %.3f ms (%d pieces in the cart)\n", t.nsecsElapsed() / 1e6, c->count());
    }

    // One screenful of the grid: how many cards are made.
    {
        c->reset();
        c->setSearchText({});
        auto h = ScreenFixture::open(ScreenFixture::host("PosPage", {}, ScreenFixture::Sheets | ScreenFixture::Scope), {1280, 860});
        if (!h)
            return 1;
        QElapsedTimer t;
        t.start();
        while (!h->findVisible(QStringLiteral("productCard")) && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        (void)h->settle();
        auto cardsMade = [&h](bool shownOnly) {
            int cards = 0;
            QList<QQuickItem *> todo{h->root()};
            while (!todo.isEmpty()) {
                QQuickItem *i = todo.takeLast();
                if ((i->objectName() == QLatin1String("productCard") || i->objectName() == QLatin1String("deviceCard"))
                    && (!shownOnly || i->isVisible()))
                    ++cards;
                todo.append(i->childItems());
            }
            return cards;
        };
        std::printf("cards made for one screenful (1280 x 860, %d rows shown): %d\n", parts + devices, cardsMade(false));

        // Key to frame on the page, typing a name and erasing it.
        QQuickItem *field = h->findVisible(QStringLiteral("posSearchInput"));
        KeyFrames::Times keys;
        for (int r = 0; r < rounds; ++r) {
            const KeyFrames::Times round = KeyFrames::typeAndErase(*h, field, typed);
            for (qsizetype k = 0; each && k < round.ms.size(); ++k) {
                const qsizetype n = k < typed.size() ? k + 1 : 2 * typed.size() - k - 1;
                std::printf("  key %2lld \"%s\": %.1f ms\n", static_cast<long long>(k), qPrintable(typed.left(n)),
                            round.ms.at(k));
            }
            keys.ms.append(round.ms);
        }
        std::printf("cards after the keys: %d made, %d shown\n", cardsMade(false), cardsMade(true));
        QList<double> sorted = keys.ms;
        std::sort(sorted.begin(), sorted.end());
        auto percentile = [&sorted](double p) {
            return sorted.isEmpty() ? 0.0 : sorted.at(std::min(sorted.size() - 1, qsizetype(p * sorted.size())));
        };
        std::printf("page, key to frame (search): mean %.1f ms, worst %.1f ms over %lld keys\n", keys.mean(),
                    keys.worst(), static_cast<long long>(keys.ms.size()));
        std::printf("page, key to frame (search): median %.1f ms, 90th %.1f ms, 95th %.1f ms\n", percentile(0.5),
                    percentile(0.9), percentile(0.95));

        // A code typed into the field, then Enter to the piece in the cart on screen.
        KeyFrames::Times enter;
        QQuickItem *input = KeyFrames::textInputIn(field);
        for (int i = 0; input && i < (small ? 3 : 10); ++i) {
            const QString code = QStringLiteral("869%1").arg(parts - i * 7, 9, 10, QLatin1Char('0'));
            input->forceActiveFocus();
            for (const QChar ch : code)
                QTest::keyClick(&h->view(), ch.toLatin1());
            KeyFrames::settleFrames(*h);
            const int before = c->count();
            enter.ms.append(KeyFrames::frameAfter(*h, [&] {
                QTest::keyClick(&h->view(), Qt::Key_Return);
                QElapsedTimer w;
                w.start();
                while (c->count() == before && w.elapsed() < 5000)
                    QCoreApplication::processEvents();
            }));
        }
        std::printf("page, code + Enter to the piece in the cart: mean %.1f ms, worst %.1f ms over %lld codes\n",
                    enter.mean(), enter.worst(), static_cast<long long>(enter.ms.size()));
    }
    Scoped::clear();
    return 0;
}
