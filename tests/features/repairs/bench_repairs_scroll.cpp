// Scrolls the real repairs page with 10,000 tickets loaded, offscreen, in the phone frame
// (420 x 860) and the wide frame (1440 x 900), at 40 and 150 px per frame. A frame is one
// move of the list and one synchronous render of the window (software renderer). Prints per frame size the
// frames over 16 ms, the p95 and the longest frame, the memory (RSS) after loading, and
// the time to take in a further page near the start and near the end of the loading.
// Each frame size runs in its own process, so the memory figures do not add up; the loopback
// service with the tickets runs in the parent, so they are the client's alone.
// Side by side, in turns, the same frames of a plain Qt Quick list of as many rows (white
// rounded cards with four texts, no shadow): on a busy machine the ratios hold where the
// times do not.
// --small: 1,000 tickets and fewer frames (CI). --rounds N: N turns of page and plain list.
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
#include "support/plain_list_qml.h"
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {
const QByteArray kHost = R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    SectionScope {
        anchors.fill: parent
        RepairsPage { anchors.fill: parent }
    }
}
)";


void drain()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The list of the page, whichever name the page gives it.
QQuickItem *findList(QmlHarness &h)
{
    for (const char *name : {"pagedRows", "repairsRows"})
        if (QQuickItem *list = h.findVisible(QString::fromLatin1(name)))
            return list;
    return nullptr;
}

// Frames of a list scrolled by 40 and by 150 px each: one line per speed.
void scrollFrames(QmlHarness &h, QQuickItem *list, int frames, QTextStream &out)
{
    for (const double speed : {40.0, 150.0}) {
        list->setProperty("contentY", list->property("originY"));
        // The grab copies the window into a new image: its first copies fault fresh pages in.
        // Two untimed grabs first, so the frames time the page, not the measuring.
        h.view().grabWindow();
        h.view().grabWindow();
        QList<double> times;
        for (int f = 0; f < frames; ++f) {
            if (f % 10 == 0)
                drain(); // outside the figure: the event loop keeps up
            QElapsedTimer t;
            t.start();
            list->setProperty("contentY", list->property("contentY").toDouble() + speed);
            h.view().grabWindow(); // polish (rows made or reused), sync and render
            times.append(t.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        const auto slow = std::count_if(times.cbegin(), times.cend(), [](double ms) { return ms > 16.0; });
        out << QString::asprintf("  %3.0f px/frame: %lld of %d frames over 16 ms, p95 %.1f ms, max %.1f ms, "
                                 "median %.1f ms\n",
                                 speed, qint64(slow), frames, times.at(int(times.size() * 0.95)), times.last(),
                                 times.at(times.size() / 2));
    }
    out.flush();
}

int runPlain(const QString &frame, bool small, QTextStream &out)
{
    const QSize size = frame == QLatin1String("wide") ? QSize(1440, 900) : QSize(420, 860);
    TestEnv::init();
    QmlHarness h(size);
    if (!h.loadInline(plainListQml("plainRows"), {{"rows", small ? 1000 : 10000}})) {
        out << "cannot load the plain list: " << h.errors() << "\n";
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        drain();
    QQuickItem *list = h.findVisible(QStringLiteral("plainRows"));
    if (!list)
        return 1;
    out << QString::asprintf("%s frame, plain list:\n", qPrintable(frame));
    scrollFrames(h, list, small ? 60 : 300, out);
    return 0;
}

int runFrame(const QString &frame, const QString &base, bool small, QTextStream &out)
{
    const bool wide = frame == QLatin1String("wide");
    const QSize size = wide ? QSize(1440, 900) : QSize(420, 860);
    const int count = small ? 1000 : 10000;
    const int frames = small ? 60 : 300;

    TestEnv::init();
    ThemeService::registerFonts();
    awaitTask(AppStorage::init());
    AppTranslations::I().setLanguage(QStringLiteral("en"));
    Clock::setFixed(QDateTime(DemoRepairs::today(), QTime(10, 0)));
    awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"role", "admin"}}},
                                        {"store", QVariantMap{{"currency", "USD"}}},
                                        {"permissions", QVariantMap{{"repairs_add", true}}}}));
    AppConfig::setServiceBase(base);
    const long rssStart = MemoryUse::rssKb();
    const long heapStart = MemoryUse::heapKb();

    QmlHarness h(size);
    if (!h.loadInline(kHost)) {
        out << "cannot load the page: " << h.errors() << "\n";
        return 1;
    }
    RepairsController *ctl = Scoped::find<RepairsController>();
    QElapsedTimer wait;
    wait.start();
    while ((!ctl || ctl->loading() || ctl->count() == 0) && wait.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ctl = Scoped::find<RepairsController>();
    }
    if (!ctl || ctl->count() == 0) {
        out << "the first page did not load\n";
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        drain();
    const long rssPage1 = MemoryUse::rssKb();
    const long heapPage1 = MemoryUse::heapKb();

    // Every further page, as scrolling asks for them; the view takes each in.
    QList<double> perPage;
    while (ctl->hasMore()) {
        const int before = ctl->count();
        QElapsedTimer t;
        t.start();
        awaitTask(ctl->loadMoreTask(), 10000);
        drain();
        perPage.append(t.nsecsElapsed() / 1e6);
        if (ctl->count() == before) {
            out << "page " << ctl->page() << " added nothing\n";
            return 1;
        }
    }
    if (ctl->count() != count) {
        out << "loaded " << ctl->count() << " of " << count << " tickets\n";
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        drain();
    const long rssLoaded = MemoryUse::rssKb();
    const long heapLoaded = MemoryUse::heapKb();

    QQuickItem *list = findList(h);
    if (!list) {
        out << "the list is not there\n";
        return 1;
    }
    const int pages = int(perPage.size()) + 1;
    const int n = std::min<int>(5, int(perPage.size()));
    out << QString::asprintf("%s frame %dx%d: %d tickets in %d pages, memory after loading %.1f MiB (RSS)\n",
                             qPrintable(frame), size.width(), size.height(), count, pages, rssLoaded / 1024.0);
    out << QString::asprintf("  memory (RSS / heap in use): %.1f / %.1f MiB before the page, %.1f / %.1f MiB with "
                             "page 1 shown, %.1f / %.1f MiB with all; %.2f KiB per ticket\n",
                             rssStart / 1024.0, heapStart / 1024.0, rssPage1 / 1024.0, heapPage1 / 1024.0,
                             rssLoaded / 1024.0, heapLoaded / 1024.0,
                             double(heapLoaded - heapPage1) / std::max(1, count - int(RepairsController::kLimit)));
    out << QString::asprintf("  further page (request and take-in): page 2..%d median %.2f ms, page %d..%d median %.2f ms\n",
                             n + 1, median(perPage.mid(0, n)), pages - n + 1, pages,
                             median(perPage.mid(perPage.size() - n)));

    out << "  memory parts after loading: " << MemoryUse::partsText(MemoryUse::parts()) << "\n";
    scrollFrames(h, list, frames, out);
    out << QString::asprintf("  memory after scrolling %.1f MiB (RSS); ", MemoryUse::rssKb() / 1024.0)
        << MemoryUse::partsText(MemoryUse::parts()) << "\n";
    out << "  resident by mapping:";
    for (const auto &[name, kb] : MemoryUse::residentByMapping(10))
        out << QString::asprintf(" %s %.1f;", name.constData(), kb / 1024.0);
    out << "\n";
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LOGGING_RULES", "*.debug=false"); // the figures only (children inherit it)
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    QTextStream out(stdout);

    const int at = int(args.indexOf(QStringLiteral("--frame")));
    const int sv = int(args.indexOf(QStringLiteral("--service")));
    if (at > 0 && at + 1 < args.size() && args.contains(QStringLiteral("--plain")))
        return runPlain(args.at(at + 1), small, out);
    if (at > 0 && at + 1 < args.size() && sv > 0 && sv + 1 < args.size())
        return runFrame(args.at(at + 1), args.at(sv + 1), small, out);
    const int rd = int(args.indexOf(QStringLiteral("--rounds")));
    const int rounds = rd > 0 && rd + 1 < args.size() ? std::max(1, args.at(rd + 1).toInt()) : 1;

    out << "repairs page scrolling, " << (small ? "small" : "full") << " run\n";
    out.flush();
    // The tickets and the service live here; each frame size runs the page in a child.
    const int count = small ? 1000 : 10000;
    TestService service;
    DemoRepairs::install(service, count);
    if (!service.start()) {
        out << "cannot start the loopback service\n";
        return 1;
    }
    int rc = 0;
    for (const QString &frame : {QStringLiteral("phone"), QStringLiteral("wide")}) {
        for (int round = 0; round < rounds; ++round) {
            for (const bool plain : {false, true}) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                QStringList childArgs{QStringLiteral("--frame"), frame, QStringLiteral("--service"), service.base()};
                if (small)
                    childArgs.append(QStringLiteral("--small"));
                if (plain)
                    childArgs.append(QStringLiteral("--plain"));
                QEventLoop loop;
                QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
                QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
                QTimer::singleShot(280000, &loop, &QEventLoop::quit);
                child.start(QCoreApplication::applicationFilePath(), childArgs);
                loop.exec(); // the service answers while the child runs
                if (child.state() != QProcess::NotRunning || child.exitStatus() != QProcess::NormalExit
                    || child.exitCode() != 0) {
                    out << frame << (plain ? " plain list" : " frame") << " failed\n";
                    child.kill();
                    child.waitForFinished();
                    rc = 1;
                }
            }
        }
    }
    return rc;
}
