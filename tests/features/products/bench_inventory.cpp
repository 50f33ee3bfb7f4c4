// The inventory lists with 5,000 stock items and 300 devices from the loopback service: load
// and decode time of both screens' lists, the time to recompute the shown rows and the
// figures per search keystroke, the memory held, and on the stock page: the first rows
// after the list's data arrived (milliseconds and frames) and key to frame while searching.
// Pictures point at the loopback service, which has none.
// Usage: bench_inventory [--small]   (--small: 200 items and 30 devices, one run)
#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/parts/parts_controller.h"
#include "features/products/products_controller.h"
#include "support/await.h"
#include "support/key_frames.h"
#include "support/memory_use.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QQuickItem>

#include <algorithm>
#include <cstdio>

namespace {
// Item i carries quantity i % 40 - 3, so stock runs from -3 to 36 and includes negative and zero
// counts. The low_stock flag is worked out from that same quantity: the remainders 0 to 8 are low,
// which makes 1,125 of 5,000 items.
QVariantList parts(int n, const QString &pictures)
{
    QVariantList out;
    for (int i = 1; i <= n; ++i)
        out.append(QVariantMap{{"part_id", i},
                               {"part_name", QStringLiteral("Galaxy S%1 screen assembly %2").arg(i % 24).arg(i)},
                               {"part_category", i % 3 ? "Screens" : "Batteries"},
                               {"part_barcode", QStringLiteral("629%1").arg(i, 9, 10, QLatin1Char('0'))},
                               {"part_sku", QStringLiteral("SKU-%1").arg(i)},
                               {"quantity", i % 40 - 3},
                               {"unit_cost", 10.5 + i % 30},
                               {"unit_price", 25 + i % 50},
                               {"low_stock_threshold", 5},
                               {"low_stock", i % 40 - 3 <= 5 ? "1" : "0"},
                               {"part_show_public", i % 4 == 0},
                               {"image_url", pictures + QStringLiteral("p%1.jpg").arg(i)},
                               {"specs", QVariantList{QVariantMap{{"label", "Colour"}, {"value", i % 2 ? "Black" : "Blue"}}}}});
    return out;
}

// The ids go on from page to page: the first row of page 3 is (3 - 1) * 100 + 1 = 201. An n of
// zero gives an empty page.
QVariantList devices(int n, int page)
{
    QVariantList out;
    for (int i = 1; i <= n; ++i) {
        const int id = (page - 1) * 100 + i;
        out.append(QVariantMap{{"i_id", id}, {"i_name", QStringLiteral("iPhone %1 Pro").arg(10 + id % 6)},
                               {"i_category", "Phone"}, {"i_serial", QStringLiteral("35%1").arg(id, 13, 10, QLatin1Char('0'))},
                               {"i_buy_price", 300 + id}, {"i_repair_cost", 20}, {"i_sell_price", 450 + id},
                               {"spec_list", QVariantList{QVariantMap{{"value", "256 GB"}}, QVariantMap{{"value", "Graphite"}}}}});
    }
    return out;
}

// The smallest time is kept, in milliseconds, so a run slowed down by other work on the machine
// doesn't count. It needs at least one run: with none, the starting value 1e18 comes back.
template<typename F>
double bestOf(int runs, F f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenFixture fx;
    if (!fx.start())
        return 1;
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int partCount = small ? 200 : 5000;
    const int deviceCount = small ? 30 : 300;
    const int runs = small ? 1 : 5;
    ScreenFixture::signIn(ScreenFixture::profile("admin", {{"inventory", true}, {"trading", true}, {"finance", true}}));
    fx.service.on("parts_list", TestReply::ok({{"data", parts(partCount, fx.service.base())}, {"label", QVariantMap{}}}));
    // The page's size is what is left of deviceCount, held between 0 and 100. With 300 devices,
    // pages 1 to 3 are full and page 4 would be empty; with 30, page 1 holds them all. The count
    // is captured by value.
    fx.service.on("inventory_list", [deviceCount](const RecordedRequest &r) {
        const int page = r.query.value("page").toInt();
        const int left = deviceCount - (page - 1) * 100;
        return TestReply::ok({{"data", devices(std::clamp(left, 0, 100), page)}});
    });
    // Read after the scripted parts were built and handed to the service, so that the test data
    // itself isn't counted as memory of the lists.
    const long heapBefore = MemoryUse::heapKb();

    PartsController list;
    ProductsController inventory;
    // Each run is a whole load into the same controller, with the request over loopback included,
    // so later runs replace lists that are already filled.
    const double listLoad = bestOf(runs, [&] { awaitTask(list.loadTask(), 60000); });
    const double inventoryLoad = bestOf(runs, [&] { awaitTask(inventory.loadTask(), 60000); });
    std::printf("load and decode: parts list %d items %.1f ms; inventory %d items + %d devices %.1f ms (best of %d)\n",
                partCount, listLoad, partCount, deviceCount, inventoryLoad, runs);

    // Typing "screen 12" one key at a time, then clearing it.
    const QString typed = QStringLiteral("screen 12");
    // The lambda is generic because the two controllers are different types. Each of the nine
    // prefixes is timed on its own, and the row count is read inside the timed span so that work
    // put off until the rows are asked for is included. Clearing the search happens outside the
    // timing.
    auto typing = [&typed](auto &c) {
        double worst = 0, total = 0;
        for (int i = 1; i <= typed.size(); ++i) {
            QElapsedTimer t;
            t.start();
            c.setSearchText(typed.left(i));
            (void)c.model()->count();
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
        }
        c.setSearchText(QString());
        return std::pair<double, double>(total / typed.size(), worst);
    };
    const auto [listMean, listWorst] = typing(list);
    const auto [invMean, invWorst] = typing(inventory);
    double figures = bestOf(runs, [&] {
        (void)list.lowCount();
        (void)list.stockValue();
        (void)inventory.figures();
        (void)inventory.tabItems();
    });
    std::printf("per keystroke (shown rows): parts list mean %.2f ms, worst %.2f ms; inventory mean %.2f ms, worst %.2f ms\n",
                listMean, listWorst, invMean, invWorst);
    std::printf("figures and tab counts (both screens): %.2f ms\n", figures);
    // Both controllers must still be alive here, or the difference would no longer show what they
    // hold. A negative reading on either side is printed as -1.
    const long heapAfter = MemoryUse::heapKb();
    std::printf("memory: heap held by both lists %ld KiB, resident %ld KiB\n",
                heapBefore >= 0 && heapAfter >= 0 ? heapAfter - heapBefore : -1, MemoryUse::rssKb());

    // The stock page: from the list's data arriving to its first rows on screen, one frame
    // made after another as a screen does; then typing a search.
    {
        Scoped::clear();
        auto h = ScreenFixture::open(ScreenFixture::host("PartsPage", {}, ScreenFixture::Sheets | ScreenFixture::Scope),
                                     {1280, 860});
        if (!h)
            return 1;
        PartsController *c = PartsController::scoped();
        QElapsedTimer t;
        bool arrived = false;
        // Only the first signal starts the clock; later ones leave it running, so the time is
        // counted from the first data. If no signal comes, the loop below runs for its full minute
        // and the time is printed as -1.0.
        QObject::connect(c, &PartsController::rowsChanged, c, [&] {
            if (!arrived)
                t.start();
            arrived = true;
        });
        QElapsedTimer wait;
        wait.start();
        int frames = 0;
        // Until the data arrives each turn only handles events and makes no frame. After that each
        // turn handles events, so bindings and animations move on, and then draws one frame.
        while (wait.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!arrived)
                continue;
            h->view().grabWindow();
            ++frames;
            // A tile can exist while still fully transparent, so finding it isn't enough: the loop
            // ends at the first frame where its opacity is above zero. That frame is counted too.
            const QQuickItem *tile = h->findVisible(QStringLiteral("partTile"));
            if (tile && tile->opacity() > 0)
                break;
        }
        std::printf("stock page, first rows after the data arrived: %.1f ms, %d frame(s)\n",
                    arrived ? t.nsecsElapsed() / 1e6 : -1.0, frames);
        (void)h->settle();
        // The page has settled before this, which keeps work left over from the first rows out of
        // the first key's time.
        const KeyFrames::Times keys = KeyFrames::typeAndErase(*h, h->findVisible(QStringLiteral("partsSearch")), typed);
        std::printf("stock page, key to frame (search): mean %.1f ms, worst %.1f ms over %lld keys\n", keys.mean(),
                    keys.worst(), static_cast<long long>(keys.ms.size()));
    }
    // Done while the application and the fixture still exist, since both are locals of main and
    // are destroyed only when it returns.
    Scoped::clear();
    return 0;
}
