// Loads generated repair tickets page by page into the repairs page's list through the
// loopback service, printing the time per page and the memory in use, then scrolls the
// whole list and counts the rows the list built (it must reuse them: no more than a
// screenful). 10,000 tickets; --small: 1,000.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "features/repairs/repairs_controller.h"
#include "support/await.h"
#include "support/demo_repairs.h"
#include "support/memory_use.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
const QByteArray kHost = R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    SectionScope {
        anchors.fill: parent
        RepairsPage { objectName: "page"; anchors.fill: parent }
    }
}
)";

// The body runs before the time is checked, so drain() with no argument still makes one pass over
// the pending events. `ms` is a minimum: a pass that starts just before the limit is finished
// first.
void drain(int ms = 0)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
}
} // namespace

int main(int argc, char *argv[])
{
    // Qt Quick reads this when it sets up its scene graph, so it must be set before any window
    // exists.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int count = small ? 1000 : 10000;
    QTextStream out(stdout);

    ScreenFixture fx;
    DemoRepairs::install(fx.service, count);
    if (!fx.start()) {
        out << "cannot start the loopback service\n";
        return 1;
    }
    // Language, clock and session are all set before the page loads, so its first request and
    // first layout already run under them.
    AppTranslations::I().setLanguage(QStringLiteral("en"));
    Clock::setFixed(QDateTime(DemoRepairs::today(), QTime(10, 0)));
    awaitTask(SessionService::I().save(
        {{"user", QVariantMap{{"id", 1}, {"role", "admin"}}}, {"store", QVariantMap{{"currency", "USD"}}}}));

    // Taken before the harness exists, so the step up to the page 1 figure includes the QML engine
    // and the page itself.
    const long rssStart = MemoryUse::rssKb();
    QmlHarness h({420, 860});
    if (!h.loadInline(kHost)) {
        out << "cannot load the page: " << h.errors() << "\n";
        return 1;
    }
    RepairsController *ctl = Scoped::find<RepairsController>();
    QElapsedTimer wait;
    wait.start();
    // The controller is looked up again on each pass because it may not exist until the page has
    // made it. The wait ends after 10 s at the latest, and the check below tells a loaded page
    // from a timeout.
    while ((!ctl || ctl->loading() || ctl->count() == 0) && wait.elapsed() < 10000) {
        drain(5);
        ctl = Scoped::find<RepairsController>();
    }
    if (!ctl || ctl->count() == 0) {
        out << "the first page did not load\n";
        return 1;
    }
    // Lets late work of the first page finish, so that it counts towards page 1 and not towards
    // the growth per ticket.
    drain(100);
    const long rssPage1 = MemoryUse::rssKb();

    // Page by page, as scrolling asks for them.
    QList<double> perPage;
    QElapsedTimer total;
    total.start();
    while (ctl->hasMore()) {
        QElapsedTimer t;
        t.start();
        const int before = ctl->count();
        awaitTask(ctl->loadMoreTask(), 10000);
        // Without this stop, a page that adds nothing while hasMore() stays true would keep the
        // loop going forever.
        if (ctl->count() == before) {
            out << "page " << ctl->page() << " added nothing\n";
            return 1;
        }
        drain(); // the view takes the new rows in
        perPage.append(t.nsecsElapsed() / 1e6);
    }
    const double loadMs = total.nsecsElapsed() / 1e6;
    const long rssLoaded = MemoryUse::rssKb();
    if (ctl->count() != count) {
        out << "loaded " << ctl->count() << " of " << count << " tickets\n";
        return 1;
    }

    // The median, p95 and maximum below are read by position and need ascending order. With 39
    // values they are at indexes 19, 37 (39 * 0.95 = 37.05, cut) and 38.
    std::sort(perPage.begin(), perPage.end());
    double sum = 0;
    for (double v : perPage)
        sum += v;
    out << "repairs list: " << count << " tickets in " << (perPage.size() + 1) << " pages of "
        << RepairsController::kLimit << "\n";
    out << QString::asprintf("  time per further page: mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms "
                             "(all pages %.0f ms)\n",
                             sum / perPage.size(), perPage.at(perPage.size() / 2),
                             perPage.at(int(perPage.size() * 0.95)), perPage.last(), loadMs);
    // The growth since page 1 is divided by the tickets that came after it, hence count less one
    // page. The loopback service runs in this process too, so its memory is part of these figures.
    out << QString::asprintf("  memory (RSS): %.1f MiB at start, %.1f MiB with page 1, %.1f MiB with all; "
                             "%.2f KiB per ticket\n",
                             rssStart / 1024.0, rssPage1 / 1024.0, rssLoaded / 1024.0,
                             double(rssLoaded - rssPage1) / (count - RepairsController::kLimit));

    // Scroll the whole list from top to bottom in steps of a flick's frame (the list lays
    // out at once on every move; painting is left out of the figure).
    RepairsController *rows = RepairsController::scoped();
    auto *list = h.findVisible(QStringLiteral("pagedRows"));
    if (!rows || !list) {
        out << "the list is not there\n";
        return 1;
    }
    auto *content = list->property("contentItem").value<QQuickItem *>();
    const int madeBefore = rows->builtRows();
    const double viewHeight = list->height();
    const double step = 40;
    double minRow = 1e9;
    int steps = 0;
    QElapsedTimer scroll;
    scroll.start();
    for (;;) {
        // Worked out anew on each step, because a list view can revise its origin and content
        // height as rows of differing height are laid out.
        const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() - viewHeight;
        const double y = list->property("contentY").toDouble();
        // The half pixel of slack keeps rounding in contentY from holding the loop short of its
        // end.
        if (y >= end - 0.5)
            break;
        list->setProperty("contentY", std::min(end, y + step));
        if (++steps % 200 == 0)
            drain();
        for (QQuickItem *child : content->childItems())
            if (child->objectName() == QLatin1String("repairTile") && child->isVisible())
                minRow = std::min(minRow, child->height());
    }
    const double scrollMs = scroll.nsecsElapsed() / 1e6;
    const int made = rows->builtRows();
    const double spacing = list->property("spacing").toDouble();
    // The smallest row seen gives the largest row count, and one more allows for rows cut off at
    // both edges. For example, an 800 px view with 120 px rows and 10 px spacing gives 800 / 130 =
    // 6.15, rounded up to 7, plus 1 = 8.
    const int screenful = int(std::ceil(viewHeight / (minRow + spacing))) + 1;
    out << QString::asprintf("  scrolling all %d rows (%d steps, %.0f ms): %d rows built (%d before scrolling); "
                             "a screenful is %d rows of at least %.0f px in a %.0f px view\n",
                             count, steps, scrollMs, made, madeBefore, screenful, minRow, viewHeight);
    const long rssEnd = MemoryUse::rssKb();
    out << QString::asprintf("  memory after scrolling: %.1f MiB\n", rssEnd / 1024.0);
    // `made` includes the rows built before scrolling, so the limit covers the list's whole life
    // and not just the scroll.
    if (made > screenful) {
        out << "FAIL: the list built more rows than a screenful\n";
        return 1;
    }
    out << "ok\n";
    return 0;
}
