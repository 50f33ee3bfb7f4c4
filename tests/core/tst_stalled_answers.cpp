// The service client after an answer it had to abandon (endless headers, an endless body to a
// POST or a GET): ten ordinary requests that follow all reach the peer in their normal time, and
// the peer sees the abandoned connection closed by the client soon after, having sent only a
// few MB: no more bytes are taken in. Endless headers, over http and https, end at the header
// cap, and an endless picture at its byte cap, for the service client and the picture loader:
// no thread is left reading, memory stays bounded and nothing runs after the error.
#include "core/api/api_client.h"
#include "core/net/image_loader.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/fault_peer.h"
#include "support/quiet.h"
#include "support/memory_use.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSslConfiguration>

#include <sys/resource.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <vector>


class TestStalledAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
    }

    void init()
    {
        ApiClient::I().timeouts = ApiClient::Timeouts();
        ApiClient::I().caps = ApiClient::Caps();
    }

    void laterRequestsGoThrough_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QStringList>("codes"); // what the abandoned request may end with
        const QStringList either{"timeout", "invalid_response"};
        const QStringList capped{"invalid_response"};
        QTest::newRow("endless body to a POST") << "POST" << "endless_body" << either;
        QTest::newRow("endless body to an upload") << "UPLOAD" << "endless_body" << either;
        QTest::newRow("endless body to a GET") << "GET" << "endless_body" << either;
        QTest::newRow("endless headers to a GET") << "GET" << "endless_headers" << capped;
        QTest::newRow("endless headers to a POST") << "POST" << "endless_headers" << capped;
    }

    void laterRequestsGoThrough()
    {
        QFETCH(QString, verb);
        QFETCH(QString, endpoint);
        QFETCH(QStringList, codes);
        FaultPeer peer;
        QVERIFY(peer.start());
        AppConfig::setServiceBase(peer.base());
        auto &c = ApiClient::I();
        c.caps.answer = 256 * 1024;
        c.timeouts.receive = 500;
        c.timeouts.total = 2000;

        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.jpg");
        if (verb == "UPLOAD") {
            QFile file(photo);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(300 * 1024, 'x')) > 0);
        }
        auto abandoned = [&] {
            if (verb == "POST")
                return c.post(endpoint, {{"a", 1}});
            if (verb == "UPLOAD")
                return c.upload(endpoint, photo, "photo", {{"a", 1}});
            return c.get(endpoint);
        };
        const ApiException e = awaitThrows<ApiException>(abandoned(), 20000);
        QVERIFY2(codes.contains(e.code), qPrintable(e.code + ": " + e.debug));

        // The abandoned answer's connection is closed by the client, after the cap, the read
        // buffer and what the system's socket buffers hold: nothing more comes in.
        QTRY_COMPARE_WITH_TIMEOUT(peer.faultsOpen, 0, 10000);
        QVERIFY2(peer.streamed < 24 * 1024 * 1024, qPrintable(QString::number(peer.streamed)));

        // Ten ordinary requests at once, each with room to spare on a loaded machine.
        c.timeouts = ApiClient::Timeouts();
        c.timeouts.total = 10000;
        std::vector<QCoro::Task<QVariantMap>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(c.get(QStringLiteral("ping"), {{"i", i}}));
        QStringList failures;
        for (auto &task : tasks) {
            try {
                QVERIFY(awaitTask(std::move(task), 20000).value("success").toBool());
            } catch (const ApiException &x) {
                failures.append(x.code + ": " + x.debug);
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(peer.ordinary, 10);
    }

    // Three loads in a row against a peer that never stops sending, over http and https, for
    // the service client and the picture loader: each ends in an error at a cap (the header
    // cap, or the picture's byte cap for an endless body) long before any time-out, the peer
    // sees the connection closed, no thread is left behind (at most one more while it runs, and
    // the count comes back), the memory peak stays under 64 MB, and once the errors are out
    // nothing runs: no CPU time is spent and the peer gets no byte more out.
    void endlessAnswersCostLittle_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("path");
        for (const bool tls : {false, true}) {
            const char *scheme = tls ? "https" : "http";
            QTest::addRow("service client, endless headers, %s", scheme) << tls << false << "endless_headers";
            QTest::addRow("picture, endless headers, %s", scheme) << tls << true << "endless_headers.png";
            QTest::addRow("picture, endless body, %s", scheme) << tls << true << "endless_body.png";
        }
    }

    void endlessAnswersCostLittle()
    {
        QFETCH(bool, tls);
        QFETCH(bool, picture);
        QFETCH(QString, path);
        FaultPeer peer;
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([before] { QSslConfiguration::setDefaultConfiguration(before); });
        if (tls) {
            const TestTls pair = TestTls::selfSigned();
            QVERIFY(!pair.isNull());
            QVERIFY(peer.startTls(pair.certificate, pair.key));
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(pair.certificate);
            QSslConfiguration::setDefaultConfiguration(trusting);
        } else {
            QVERIFY(peer.start());
        }
        AppConfig::setServiceBase(peer.base());
        auto &c = ApiClient::I();
        auto &loader = ImageLoader::I();
        const QString cacheBefore = loader.cacheDirectory();
        QTemporaryDir cache;
        loader.setCacheDirectory(cache.path());
        const auto restoreLoader = qScopeGuard([&loader, cacheBefore] { loader.setCacheDirectory(cacheBefore); });
        // Each ends at a cap: at half its own inactivity limit at the latest.
        const qint64 quick = (picture ? ImageLoader::kTimeoutMs : c.timeouts.receive) / 2;

        const int threadsBefore = threads();
        int threadsMost = threadsBefore;
        MemoryUse::resetPeak();
        const long startKb = MemoryUse::rssKb();
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            if (picture) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("load failed|larger than"));
                QVERIFY(awaitTask(loader.fetch(peer.base() + path), 20000).isNull());
            } else {
                const ApiException e = awaitThrows<ApiException>(c.get(path), 20000);
                QVERIFY2(e.code == QLatin1String("invalid_response"), qPrintable(e.code + ": " + e.debug));
            }
            QVERIFY2(clock.elapsed() < quick, qPrintable(QString::number(clock.elapsed())));
            threadsMost = std::max(threadsMost, threads());
            QTRY_COMPARE_WITH_TIMEOUT(peer.faultsOpen, 0, 10000);
        }
        // What got out: the cap, the read buffers and what the loopback socket buffers hold.
        QVERIFY2(peer.streamed < 3 * 24 * 1024 * 1024, qPrintable(QString::number(peer.streamed)));
        if (threadsBefore > 0) {
            QVERIFY2(threadsMost <= threadsBefore + 1, qPrintable(QStringLiteral("%1 → %2").arg(threadsBefore).arg(threadsMost)));
            QTRY_VERIFY2_WITH_TIMEOUT(threads() <= threadsBefore,
                                      qPrintable(QStringLiteral("%1 → %2").arg(threadsBefore).arg(threads())), 10000);
        }
        const long peakKb = MemoryUse::peakRssKb();
        if (peakKb > 0 && startKb > 0)
            QVERIFY2(peakKb - startKb < 64 * 1024, qPrintable(QString::number(peakKb - startKb)));
        // Nothing reads or spins once the errors are out.
        const qint64 cpuBefore = cpuMs();
        const qint64 streamed = peer.streamed;
        QVERIFY(Quiet::pastTimers(500));
        QVERIFY2(cpuMs() - cpuBefore < 200, qPrintable(QString::number(cpuMs() - cpuBefore)));
        QCOMPARE(peer.streamed, streamed);

        // The next request goes through.
        if (picture) {
            QCOMPARE(awaitTask(loader.fetch(peer.base() + "next.png"), 20000).size(), QSize(4, 4));
        } else {
            c.timeouts.total = 10000;
            try {
                QVERIFY(awaitTask(c.get(QStringLiteral("ping")), 20000).value("success").toBool());
            } catch (const ApiException &e) {
                QFAIL(qPrintable(e.code + ": " + e.debug));
            }
        }
    }

    // The picture loader has a connection pool of its own: an endless header section it gave
    // up on must not hold the pictures that follow.
    void laterPicturesGoThrough()
    {
        FaultPeer peer;
        QVERIFY(peer.start());
        auto &loader = ImageLoader::I();
        QTemporaryDir cache;
        loader.setCacheDirectory(cache.path());
        loader.setTimeoutMs(500);
        loader.setDeadlineMs(1500);
        QVERIFY(awaitTask(loader.fetch(peer.base() + "endless_headers.png"), 20000).isNull());

        loader.setTimeoutMs(ImageLoader::kTimeoutMs);
        loader.setDeadlineMs(10000);
        std::vector<QCoro::Task<QImage>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(loader.fetch(peer.base() + QStringLiteral("pic%1.png").arg(i)));
        int shown = 0;
        for (auto &task : tasks)
            shown += awaitTask(std::move(task), 20000).size() == QSize(4, 4) ? 1 : 0;
        QCOMPARE(shown, 10);
        QCOMPARE(peer.pictures, 10);
        loader.setDeadlineMs(ImageLoader::kDeadlineMs);
    }

private:
    // Threads of this process; 0 where the system does not tell.
    static int threads()
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        return tasks.exists() ? int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) : 0;
    }
    static qint64 cpuMs()
    {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        return qint64(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
    }
};

QTEST_MAIN(TestStalledAnswers)
#include "tst_stalled_answers.moc"
