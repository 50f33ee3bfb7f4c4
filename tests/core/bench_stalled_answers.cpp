// Answers the client gives up on, against a peer that never stops sending: for each case the
// time to the error, the memory peak above the start while the peer goes on for a while
// after (what Qt's network thread may still take in), the bytes the peer got out meanwhile,
// when the abandoned connection was closed (ms from the start), the time ten ordinary
// requests take afterwards, the process's threads at the end and the CPU time it used in the
// window after those requests.
// Usage: bench_stalled_answers [--small] [--window SECONDS] [--only TEXT] [--rounds N] [--https]
// (default window 15 s, --small 2 s; --only runs the cases whose name holds TEXT; --https puts
// the peer behind TLS with a test certificate the process trusts)
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/net/image_loader.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/fault_peer.h"
#include "support/memory_use.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Case
{
    const char *name;
    std::function<QCoro::Task<void>(const QString &base)> abandoned; // ends with an error
    bool picture = false;
};

QString g_code; // how the last abandoned request ended

int threadCount()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    return tasks.exists() ? int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) : -1;
}

qint64 cpuMs()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return qint64(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
}

QCoro::Task<void> swallow(QCoro::Task<QVariantMap> task)
{
    g_code = QStringLiteral("answered");
    try {
        co_await std::move(task);
    } catch (const ApiException &e) {
        g_code = e.code;
    }
}

QCoro::Task<void> picture(QString address)
{
    const QImage image = co_await ImageLoader::I().fetch(address);
    g_code = image.isNull() ? QStringLiteral("no picture") : QStringLiteral("picture");
}

// Ten ordinary requests at once, through the client or the picture loader; the ms they took
// and how many succeeded.
std::pair<qint64, int> tenOrdinary(const QString &base, bool pictures)
{
    QElapsedTimer clock;
    clock.start();
    int ok = 0;
    if (pictures) {
        std::vector<QCoro::Task<QImage>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(ImageLoader::I().fetch(base + QStringLiteral("pic%1.png").arg(i)));
        for (auto &t : tasks)
            ok += awaitTask(std::move(t), 60000).isNull() ? 0 : 1;
    } else {
        std::vector<QCoro::Task<QVariantMap>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(ApiClient::I().get(QStringLiteral("ping"), {{QStringLiteral("i"), i}}));
        for (auto &t : tasks) {
            try {
                ok += awaitTask(std::move(t), 60000).value(QStringLiteral("success")).toBool() ? 1 : 0;
            } catch (const ApiException &) {
            }
        }
    }
    return {clock.elapsed(), ok};
}

// Runs the event loop for `ms`; the ms from `clock`'s start at which the peer saw the
// abandoned connection closed, or -1.
qint64 runFor(int ms, const FaultPeer &peer, const QElapsedTimer &clock)
{
    qint64 closedAt = peer.faultsOpen == 0 ? clock.elapsed() : -1;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (closedAt < 0 && peer.faultsOpen == 0)
            closedAt = clock.elapsed();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return closedAt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnv::init();
    awaitTask(AppStorage::init());
    const QStringList args = app.arguments();
    int windowMs = args.contains(QStringLiteral("--small")) ? 2000 : 15000;
    if (const int at = int(args.indexOf(QStringLiteral("--window"))); at >= 0 && at + 1 < args.size())
        windowMs = args.at(at + 1).toInt() * 1000;

    auto &client = ApiClient::I();
    client.timeouts.receive = 1000;
    client.timeouts.total = 3000;
    client.caps.answer = 256 * 1024;
    QTemporaryDir cache;
    ImageLoader::I().setCacheDirectory(cache.path());
    ImageLoader::I().setTimeoutMs(1000);
    ImageLoader::I().setDeadlineMs(3000);

    const std::vector<Case> cases{
        {"endless headers, GET", [](const QString &) { return swallow(ApiClient::I().get(QStringLiteral("endless_headers"))); }},
        {"endless headers, POST",
         [](const QString &) { return swallow(ApiClient::I().post(QStringLiteral("endless_headers"), {{QStringLiteral("a"), 1}})); }},
        {"endless body, GET", [](const QString &) { return swallow(ApiClient::I().get(QStringLiteral("endless_body"))); }},
        {"endless body, POST",
         [](const QString &) { return swallow(ApiClient::I().post(QStringLiteral("endless_body"), {{QStringLiteral("a"), 1}})); }},
        {"picture, endless headers", [](const QString &base) { return picture(base + QStringLiteral("endless_headers.png")); }, true},
        {"picture, endless body", [](const QString &base) { return picture(base + QStringLiteral("endless_body.png")); }, true},
    };

    QString only;
    if (const int at = int(args.indexOf(QStringLiteral("--only"))); at >= 0 && at + 1 < args.size())
        only = args.at(at + 1);
    const bool https = args.contains(QStringLiteral("--https"));
    TestTls tls;
    if (https) {
        tls = TestTls::selfSigned();
        if (tls.isNull())
            return 1;
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(tls.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    int rounds = 1;
    if (const int at = int(args.indexOf(QStringLiteral("--rounds"))); at >= 0 && at + 1 < args.size())
        rounds = std::max(1, args.at(at + 1).toInt());

    QTextStream out(stdout);
    out << "window after the error: " << windowMs << " ms, " << (https ? "https" : "http") << "\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("case"), -26)
               .arg(QStringLiteral("ended"), -17)
               .arg(QStringLiteral("error ms"), 9)
               .arg(QStringLiteral("peak MB"), 8)
               .arg(QStringLiteral("peer MB"), 8)
               .arg(QStringLiteral("closed at"), 10)
               .arg(QStringLiteral("10 after"), 14)
               .arg(QStringLiteral("threads"), 8)
               .arg(QStringLiteral("cpu ms"), 7);
    for (int round = 0; round < rounds; ++round)
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        FaultPeer peer;
        if (!(https ? peer.startTls(tls.certificate, tls.key) : peer.start()))
            return 1;
        const QString base = peer.base();
        AppConfig::setServiceBase(base);
        MemoryUse::resetPeak();
        const long startKb = MemoryUse::rssKb();
        QElapsedTimer clock;
        clock.start();
        awaitTask(c.abandoned(base), 60000);
        const qint64 errorMs = clock.elapsed();
        const auto [afterMs, ok] = tenOrdinary(base, c.picture);
        const qint64 left = windowMs - (clock.elapsed() - errorMs);
        const qint64 cpuBefore = cpuMs();
        const qint64 closedAt = runFor(int(std::max<qint64>(left, 0)), peer, clock);
        const long peakKb = MemoryUse::peakRssKb();
        const qint64 cpuUsed = cpuMs() - cpuBefore;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(QString::fromLatin1(c.name), -26)
                   .arg(g_code, -17)
                   .arg(errorMs, 9)
                   .arg(peakKb < 0 || startKb < 0 ? QStringLiteral("?") : QString::number((peakKb - startKb) / 1024.0, 'f', 1), 8)
                   .arg(peer.streamed / (1024.0 * 1024.0), 8, 'f', 1)
                   .arg(closedAt < 0 ? QStringLiteral("open") : QStringLiteral("%1 ms").arg(closedAt), 10)
                   .arg(QStringLiteral("%1/10 %2 ms").arg(ok).arg(afterMs), 14)
                   .arg(threadCount(), 8)
                   .arg(cpuUsed, 7);
        out.flush();
    }
    return 0;
}
