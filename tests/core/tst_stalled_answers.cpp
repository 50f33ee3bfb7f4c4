// The service client after an answer it had to abandon (endless headers, an endless body to a
// POST or a GET): ten ordinary requests that follow all reach the peer in their normal time, and
// the peer sees an abandoned body's connection closed by the client soon after, having sent
// only a few MB: no more bytes are taken in.
#include "core/api/api_client.h"
#include "core/net/image_loader.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/fault_peer.h"
#include "support/test_env.h"

#include <QFile>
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
        // Whether the client closes the abandoned connection soon. Qt 6.4's network thread can
        // go on reading a header section for as long as bytes keep coming, whatever is aborted
        // meanwhile: there only the requests that follow can be kept from it.
        QTest::addColumn<bool>("closed");
        const QStringList either{"timeout", "invalid_response"};
        const QStringList timeout{"timeout"};
        QTest::newRow("endless body to a POST") << "POST" << "endless_body" << either << true;
        QTest::newRow("endless body to an upload") << "UPLOAD" << "endless_body" << either << true;
        QTest::newRow("endless body to a GET") << "GET" << "endless_body" << either << true;
        QTest::newRow("endless headers to a GET") << "GET" << "endless_headers" << timeout << false;
        QTest::newRow("endless headers to a POST") << "POST" << "endless_headers" << timeout << false;
    }

    void laterRequestsGoThrough()
    {
        QFETCH(QString, verb);
        QFETCH(QString, endpoint);
        QFETCH(QStringList, codes);
        QFETCH(bool, closed);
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
        if (closed) {
            QTRY_COMPARE_WITH_TIMEOUT(peer.faultsOpen, 0, 10000);
            QVERIFY2(peer.streamed < 24 * 1024 * 1024, qPrintable(QString::number(peer.streamed)));
        }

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

    // The picture loader has a manager of its own: an endless header section it gave up on
    // must not hold the pictures that follow.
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
};

QTEST_MAIN(TestStalledAnswers)
#include "tst_stalled_answers.moc"
