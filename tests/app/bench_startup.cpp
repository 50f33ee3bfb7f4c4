// Time from process start to the first frame that shows the splash, next to a plain Qt Quick
// program showing a 10,000-row list (startup_plain_list, built with the benchmarks).
// Usage: bench_startup [--small] [--runs N]   (--small: one run of each, for CI)
// Each run starts a fresh process; the time is taken from starting it to reading the line it
// prints when the frame is on screen. Runs of the two programs alternate; medians are printed.
#include "app/startup.h"
#include "core/platform/channels.h"
#include "core/theme/theme_service.h"
#include "support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
bool visibleItem(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return visibleItem(c, name); });
}

// The program as the runner starts it (with no native services), until the splash is shown.
int runApp(int argc, char *argv[])
{
    qputenv("MORVELTA_SERVICE_BASE", "http://127.0.0.1:9/");
    QApplication app(argc, argv);
    TestEnv::init();
    ThemeService::registerFirstScreenFonts();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 700);
    std::atomic_bool splashInFrame{false};
    // The scene is read while the GUI thread waits for the frame's synchronisation.
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view,
                     [&] { splashInFrame = visibleItem(view.rootObject(), QStringLiteral("splashPage")); },
                     Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (!splashInFrame)
            return;
        std::fputs("frame\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::DirectConnection);
    view.show();
    QTimer::singleShot(0, &app, [&view] { App::main(view.engine(), &view, &ChannelRegistry::I()); });
    return app.exec();
}

// Starts the program and waits for its frame line; milliseconds, or -1 when it failed.
double timeRun(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        if (p.canReadLine() || p.waitForReadyRead(30000)) {
            if (p.canReadLine() && p.readLine().startsWith("frame")) {
                const double ms = double(t.nsecsElapsed()) / 1e6;
                p.waitForFinished(10000);
                return ms;
            }
        } else if (p.state() == QProcess::NotRunning || t.elapsed() > 30000) {
            break;
        }
    }
    p.kill();
    p.waitForFinished();
    return -1;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString ms(double v) { return QString::number(v, 'f', 1) + QStringLiteral(" ms"); }
} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--child") == 0)
            return runApp(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    int runs = small ? 1 : 15;
    if (const int i = int(args.indexOf(QStringLiteral("--runs"))); i > 0 && i + 1 < args.size())
        runs = std::max(1, args.at(i + 1).toInt());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString self = app.applicationFilePath();
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_plain_list");
    // One run of each first, unmeasured: loads the files into the page cache.
    timeRun(self, {QStringLiteral("--child")});
    timeRun(plain, {});
    QList<double> appMs, plainMs;
    for (int i = 0; i < runs; ++i) {
        const double a = timeRun(self, {QStringLiteral("--child")});
        const double b = timeRun(plain, {});
        if (a < 0 || b < 0) {
            std::fputs("bench_startup: a program did not show its first frame\n", stderr);
            return 1;
        }
        appMs.append(a);
        plainMs.append(b);
    }
    const double a = median(appMs), b = median(plainMs);
    QTextStream out(stdout);
    out << "bench_startup: process start to the first frame (median of " << runs << " alternating runs, "
        << qEnvironmentVariable("QT_QPA_PLATFORM") << ")\n";
    out << "  splash shown:              " << ms(a) << " (min " << ms(*std::min_element(appMs.begin(), appMs.end()))
        << ")\n";
    out << "  plain 10,000-row list:     " << ms(b) << " (min "
        << ms(*std::min_element(plainMs.begin(), plainMs.end())) << ")\n";
    out << "  ratio:                     " << QString::number(a / b, 'f', 2) << " (goal <= 1.30)\n";
    return 0;
}
