// Time from process start to the first frame that shows the splash (startup_app), next to a
// plain Qt Quick program showing a 10,000-row list (startup_plain_list); both are built with the
// benchmarks.
// Usage: bench_startup [--small] [--runs N]   (--small: one run of each, for CI)
// Each run starts a fresh process; the time is taken from starting it to reading the line it
// prints when the frame is on screen. Runs of the two programs alternate; medians are printed,
// and the ratio is the median of the ratios of each pair of runs, which a machine whose speed
// drifts during the call moves less than the ratio of the two medians.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {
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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    int runs = small ? 1 : 25;
    if (const int i = int(args.indexOf(QStringLiteral("--runs"))); i > 0 && i + 1 < args.size())
        runs = std::max(1, args.at(i + 1).toInt());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString application = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_app");
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_plain_list");
    // One run of each first, unmeasured: loads the files into the page cache.
    timeRun(application, {});
    timeRun(plain, {});
    QList<double> appMs, plainMs, ratios;
    for (int i = 0; i < runs; ++i) {
        const double a = timeRun(application, {});
        const double b = timeRun(plain, {});
        if (a < 0 || b < 0) {
            std::fputs("bench_startup: a program did not show its first frame\n", stderr);
            return 1;
        }
        appMs.append(a);
        plainMs.append(b);
        ratios.append(a / b);
    }
    const double a = median(appMs), b = median(plainMs);
    QTextStream out(stdout);
    out << "bench_startup: process start to the first frame (median of " << runs << " alternating runs, "
        << qEnvironmentVariable("QT_QPA_PLATFORM") << ")\n";
    out << "  splash shown:              " << ms(a) << " (min " << ms(*std::min_element(appMs.begin(), appMs.end()))
        << ")\n";
    out << "  plain 10,000-row list:     " << ms(b) << " (min "
        << ms(*std::min_element(plainMs.begin(), plainMs.end())) << ")\n";
    std::sort(ratios.begin(), ratios.end());
    out << "  ratio, pair by pair:       " << QString::number(median(ratios), 'f', 2) << " (goal <= 1.30; quartiles "
        << QString::number(ratios[ratios.size() / 4], 'f', 2) << " to "
        << QString::number(ratios[ratios.size() * 3 / 4], 'f', 2) << ")\n";
    out << "  ratio of the medians:      " << QString::number(a / b, 'f', 2) << "\n";
    return 0;
}
