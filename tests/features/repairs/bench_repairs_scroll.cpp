// Scrolls the real repairs page with 10,000 tickets loaded, offscreen, in the phone frame
// (420 x 860) and the wide frame (1440 x 900), at 40 and 150 px per frame. A frame is one
// move of the list and one synchronous render of the window (software renderer). Prints per frame size the
// frames over 16 ms, the p95 and the longest frame, the memory (RSS) after loading, and
// the time to take in a further page near the start and near the end of the loading.
// Each frame size runs in its own process, so the memory figures do not add up.
// --small: 1,000 tickets and fewer frames (CI).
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
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTextStream>

#include <algorithm>

namespace {
const QByteArray kHost = R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    SheetScope {
        anchors.fill: parent
        RepairsPage { anchors.fill: parent }
    }
}
)";

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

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

int runFrame(const QString &frame, bool small, QTextStream &out)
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
    TestService service;
    DemoRepairs::install(service, count);
    if (!service.start()) {
        out << "cannot start the loopback service\n";
        return 1;
    }
    AppConfig::setServiceBase(service.base());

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
    const long rssLoaded = rssKb();

    QQuickItem *list = findList(h);
    if (!list) {
        out << "the list is not there\n";
        return 1;
    }
    const int pages = int(perPage.size()) + 1;
    const int n = std::min<int>(5, int(perPage.size()));
    out << QString::asprintf("%s frame %dx%d: %d tickets in %d pages, memory after loading %.1f MiB (RSS)\n",
                             qPrintable(frame), size.width(), size.height(), count, pages, rssLoaded / 1024.0);
    out << QString::asprintf("  further page (request and take-in): page 2..%d median %.2f ms, page %d..%d median %.2f ms\n",
                             n + 1, median(perPage.mid(0, n)), pages - n + 1, pages,
                             median(perPage.mid(perPage.size() - n)));

    for (const double speed : {40.0, 150.0}) {
        list->setProperty("contentY", list->property("originY"));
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
    if (at > 0 && at + 1 < args.size())
        return runFrame(args.at(at + 1), small, out);

    out << "repairs page scrolling, " << (small ? "small" : "full") << " run\n";
    out.flush();
    int rc = 0;
    for (const QString &frame : {QStringLiteral("phone"), QStringLiteral("wide")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList childArgs{QStringLiteral("--frame"), frame};
        if (small)
            childArgs.append(QStringLiteral("--small"));
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        if (!child.waitForFinished(280000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            out << frame << " frame failed\n";
            rc = 1;
        }
    }
    return rc;
}
