// Leaves the real repairs page alone, offscreen (software renderer), with 10,000 tickets on
// the loopback service and 25 of them listed, and counts the frames the window draws
// (frameSwapped) and the process's CPU time while nobody touches it:
//   1. at the top of the list, further pages on the service;
//   2. scrolled to the end, the footer in view, while no page is on its way (the request
//      for the next one failed, so the list waits for the next movement);
//   3. as a check of the counting: scrolled to the end while the next page is on its way
//      (the service holds the answer), when the footer spinner should turn.
// An idle page draws no frames in 1 and 2. --small: 1,000 tickets and 1 s per figure (CI).
#include "core/session/scoped.h"
#include "core/utils/clock.h"
#include "features/repairs/repairs_controller.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {
struct Figure
{
    int frames = 0;
    double cpuSeconds = 0;
    double seconds = 0;
};

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop for `ms` and counts the frames the window draws meanwhile.
Figure idle(QQuickWindow &window, int ms)
{
    Figure f;
    const auto counter = QObject::connect(&window, &QQuickWindow::frameSwapped, [&f] { ++f.frames; });
    const double cpu = cpuNow();
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    f.seconds = t.nsecsElapsed() / 1e9;
    f.cpuSeconds = cpuNow() - cpu;
    QObject::disconnect(counter);
    return f;
}

// Runs the event loop until `done` holds (false after `ms`).
template<typename F>
bool waitFor(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void print(QTextStream &out, const char *what, const Figure &f)
{
    out << QString::asprintf("  %-58s %6d frames (%.1f per s), CPU %.3f s in %.1f s\n", what, f.frames,
                             f.frames / f.seconds, f.cpuSeconds, f.seconds);
    out.flush();
}

QQuickItem *listOf(QmlHarness &h)
{
    return h.findVisible(QStringLiteral("pagedRows"));
}

void scrollToEnd(QQuickItem *list)
{
    const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble()
        - list->height();
    list->setProperty("contentY", end);
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LOGGING_RULES", "*.debug=false;qt.qpa.*=false");
    QGuiApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int count = small ? 1000 : 10000;
    const int ms = small ? 1000 : 10000;
    QTextStream out(stdout);

    ScreenFixture fx;
    if (!fx.start()) {
        out << "cannot start the loopback service\n";
        return 1;
    }
    fx.reset();
    DemoRepairs::install(fx.service, count);
    Clock::setFixed(QDateTime(DemoRepairs::today(), QTime(10, 0)));
    ScreenFixture::signIn(ScreenFixture::profile(QStringLiteral("admin"), {{"repairs_add", true}}));

    const QSize size(1200, 820);
    auto h = ScreenFixture::open(
        ScreenFixture::host("RepairsPage", {}, ScreenFixture::Sheets | ScreenFixture::Scope), size);
    if (!h) {
        out << "cannot load the repairs page\n";
        return 1;
    }
    auto *ctl = Scoped::find<RepairsController>();
    if (!ctl || !waitFor([ctl] { return !ctl->loading() && ctl->count() > 0; }) || !h->settle()) {
        out << "the first page did not load\n";
        return 1;
    }
    QQuickItem *list = listOf(*h);
    if (!list || !ctl->hasMore()) {
        out << "the list is not there, or has no further pages\n";
        return 1;
    }
    // Whatever the first frames were, they are over.
    (void)idle(h->view(), 300);

    out << "repairs page left alone, " << size.width() << "x" << size.height() << ", " << count
        << " tickets on the service, " << ctl->count() << " listed\n";
    print(out, "at the top, further pages to come:", idle(h->view(), ms));

    // The next page's request fails: the footer stays in view with nothing on its way.
    fx.service.once(QStringLiteral("repairs_list"), TestReply::json({}, 500));
    const int asked = fx.service.count(QStringLiteral("repairs_list"));
    scrollToEnd(list);
    if (!waitFor([&] { return fx.service.count(QStringLiteral("repairs_list")) > asked && !ctl->loadingMore(); })
        || !h->settle() || !ctl->hasMore()) {
        out << "the failed further page did not settle\n";
        return 1;
    }
    (void)idle(h->view(), 300);
    print(out, "at the end, footer in view, no page on its way:", idle(h->view(), ms));

    // The next page is asked for and the service holds the answer: the spinner turns.
    fx.service.once(QStringLiteral("repairs_list"), TestReply::stalled());
    list->setProperty("contentY", list->property("contentY").toDouble() - 1);
    scrollToEnd(list);
    if (!waitFor([ctl] { return ctl->loadingMore(); })) {
        out << "the next page was not asked for\n";
        return 1;
    }
    print(out, "at the end, the next page on its way (check):", idle(h->view(), std::min(ms, 2000)));
    h.reset();
    Scoped::clear();
    return 0;
}
