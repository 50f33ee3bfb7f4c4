// The picture loader against the loopback service: refused addresses send nothing, an endless
// picture stops at the byte cap (the service stops streaming, the disk cache keeps nothing
// beyond the cap), a dripping picture ends at the total deadline and a silent one at the
// inactivity limit, redirects are checked as the first address and end after five, kept
// copies are used again as their caching headers allow, and a normal picture loads, is
// cached, and shows in the photo viewer.
#include "core/net/image_loader.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkDiskCache>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSet>
#include <QTest>

namespace {
// A PNG whose bytes exceed `atLeast` (noise does not compress).
QByteArray noisyPng(qint64 atLeast)
{
    int side = 64;
    QByteArray bytes;
    while (bytes.size() <= atLeast) {
        QImage image(side, side, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                image.setPixel(x, y, seed | 0xff000000u);
            }
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        side *= 2;
    }
    return bytes;
}

qint64 folderBytes(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}
} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT

    TestService service;
    QString cacheDir;
    const QByteArray red = TestImages::png({40, 30}, Qt::red, QImage::Format_RGB32);

    QString at(const QString &path) const { return service.base() + path; }
    int pictureRequests() const
    {
        int n = 0;
        for (const RecordedRequest &r : service.requests)
            n += r.path.startsWith(QLatin1String("/media/"));
        return n;
    }
    // Whether the disk cache holds an answer for the address.
    bool cached(const QString &address) const
    {
        QNetworkDiskCache reader;
        reader.setCacheDirectory(cacheDir);
        return reader.metaData(QUrl(address)).isValid();
    }

    // "/media/kept/<how>.png": a picture with the caching headers of <how>; a conditional
    // request matching them gets a 304.
    static TestReply kept(const RecordedRequest &r, const QByteArray &picture)
    {
        const QString how = r.path.mid(12).chopped(4);
        const QByteArray longAgo = "Tue, 01 Sep 2020 10:00:00 GMT";
        const QByteArray now = QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy hh:mm:ss").toLatin1() + " GMT";
        QList<QPair<QByteArray, QByteArray>> headers;
        if (how == "max-age")
            headers = {{"Cache-Control", "max-age=3600"}};
        else if (how == "expires")
            headers = {{"Expires", "Fri, 01 Jan 2100 00:00:00 GMT"}};
        else if (how == "old")
            headers = {{"Last-Modified", longAgo}, {"Date", now}};
        else if (how == "etag")
            headers = {{"ETag", "\"v1\""}};
        else if (how == "last-modified")
            headers = {{"Last-Modified", longAgo}}; // no Date: its age is unknown
        else if (how == "expired")
            headers = {{"ETag", "\"v1\""}, {"Expires", "Thu, 01 Jan 1970 00:00:00 GMT"}};
        else if (how == "no-store" || how == "no-cache")
            headers = {{"Cache-Control", how.toLatin1()}, {"ETag", "\"v1\""}};
        const bool same = (r.header("If-None-Match") == "\"v1\"" && !headers.isEmpty())
                          || r.header("If-Modified-Since") == longAgo;
        TestReply reply = same ? TestReply::raw({}, "", 304) : TestReply::raw(picture, "image/png");
        reply.headers = headers;
        return reply;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(service.start());
        cacheDir = TestEnv::dir() + QStringLiteral("/image-cache");
    }

    void init()
    {
        QDir(cacheDir).removeRecursively();
        ImageLoader::I().setCacheDirectory(cacheDir);
        ImageLoader::I().forget();
        ImageLoader::I().setKeptBytes(ImageLoader::kKeptBytes);
        ImageLoader::I().setMaxBytes(ImageLoader::kMaxBytes);
        ImageLoader::I().setTimeoutMs(ImageLoader::kTimeoutMs);
        ImageLoader::I().setDeadlineMs(ImageLoader::kDeadlineMs);
        service.clearScripts();
        service.requests.clear();
        service.streamed = 0;
        const QByteArray picture = red;
        service.on("", [this, picture](const RecordedRequest &r) {
            if (r.path == QLatin1String("/media/red.png"))
                return TestReply::raw(picture, "image/png");
            if (r.path == QLatin1String("/media/endless.png"))
                return TestReply::endlessBody("image/png");
            if (r.path == QLatin1String("/media/drip.png"))
                return TestReply::dripping(20);
            if (r.path.startsWith(QLatin1String("/media/kept/")))
                return kept(r, picture);
            if (r.path.startsWith(QLatin1String("/media/hops/"))) {
                const int left = r.path.mid(12).toInt();
                return left > 0 ? TestReply::redirect(QStringLiteral("/media/hops/%1").arg(left - 1), 301)
                                : TestReply::raw(picture, "image/png");
            }
            if (r.path == QLatin1String("/media/stalled.png"))
                return TestReply::stalled();
            if (r.path.startsWith(QLatin1String("/media/to/")))
                return TestReply::redirect(QUrl::fromPercentEncoding(r.path.mid(10).toLatin1()).replace("SELF/", service.base()));
            return TestReply::raw("missing", "text/plain", 404);
        });
    }

    void whichAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://cdn.example.com/logo.png" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/logo.png" << true;
        QTest::newRow("http to localhost") << "http://localhost/logo.png" << true;
        QTest::newRow("http to ::1") << "http://[::1]:9000/logo.png" << true;
        QTest::newRow("plain http elsewhere") << "http://cdn.example.com/logo.png" << false;
        QTest::newRow("plain http to a LAN address") << "http://192.168.1.5/logo.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file with a host") << "file://127.0.0.1/etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/icons/app.png" << false;
        QTest::newRow("resource path") << ":/icons/app.png" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("ftp to loopback") << "ftp://127.0.0.1/logo.png" << false;
        QTest::newRow("no scheme") << "cdn.example.com/logo.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Only https, or http to a loopback host, may be fetched; the rest gives a null image at
    // once, before any request (the task is done when fetch returns).
    void whichAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(ImageLoader::allowed(QUrl(address)), allowed);
        if (allowed)
            return;
        auto task = ImageLoader::I().fetch(address);
        QVERIFY(task.isReady());
        QVERIFY(awaitTask(std::move(task)).isNull());
    }

    // A real picture on disk behind a file: address, and the service's own picture under
    // other schemes, are not read; the service receives nothing.
    void refusedSchemesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        const QString file = TestEnv::dir() + QStringLiteral("/local.png");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(red);
        out.close();
        QTest::newRow("file") << QUrl::fromLocalFile(file).toString();
        QTest::newRow("ftp to the service") << QStringLiteral("ftp://127.0.0.1:%1/media/red.png").arg(service.port());
        QTest::newRow("ws to the service") << QStringLiteral("ws://127.0.0.1:%1/media/red.png").arg(service.port());
    }
    void refusedSchemesSendNothing()
    {
        QFETCH(QString, address);
        QVERIFY(awaitTask(ImageLoader::I().fetch(address)).isNull());
        QVERIFY(awaitTask(ImageLoader::I().fetchOnce(address)).isNull());
        // The same picture over loopback http loads: only the scheme refused it.
        QCOMPARE(awaitTask(ImageLoader::I().fetch(at("media/red.png"))).size(), QSize(40, 30));
        QCOMPARE(pictureRequests(), 1);
    }

    // A picture that never ends stops at the byte cap: the service stops streaming soon after
    // the cap, and the disk cache keeps nothing of it.
    void endlessStopsAtTheCap_data()
    {
        QTest::addColumn<qint64>("cap");
        QTest::newRow("default cap") << ImageLoader::kMaxBytes;
        QTest::newRow("small cap") << qint64(100 * 1024);
    }
    void endlessStopsAtTheCap()
    {
        QFETCH(qint64, cap);
        ImageLoader::I().setMaxBytes(cap);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than .* left out"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitTask(ImageLoader::I().fetch(at("media/endless.png")), 20000).isNull());
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // A full round trip afterwards: the aborted stream's socket is closed by then.
        QVERIFY(!awaitTask(ImageLoader::I().fetch(at("media/red.png"))).isNull());
        const qint64 sent = service.streamed;
        QVERIFY(!awaitTask(ImageLoader::I().fetch(at("media/red.png"))).isNull());
        QCOMPARE(service.streamed, sent); // no longer streaming
        // What was sent is the cap plus what the loopback socket buffers hold, not hundreds
        // of megabytes.
        QVERIFY2(sent < cap + 16 * 1024 * 1024, qPrintable(QString::number(sent)));
        QVERIFY(!cached(at("media/endless.png")));
        QVERIFY2(folderBytes(cacheDir) <= cap, qPrintable(QString::number(folderBytes(cacheDir))));
    }

    // A picture whose declared length exceeds the cap is stopped on its headers and not cached;
    // one within the cap loads and is cached.
    void declaredLength()
    {
        const qint64 cap = 64 * 1024;
        ImageLoader::I().setMaxBytes(cap);
        const QByteArray big = noisyPng(cap);
        service.on("", [big, this](const RecordedRequest &r) {
            if (r.path == QLatin1String("/media/big.png"))
                return TestReply::raw(big, "image/png");
            return TestReply::raw(red, "image/png");
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than 65536 bytes, left out"));
        QVERIFY(awaitTask(ImageLoader::I().fetch(at("media/big.png"))).isNull());
        QVERIFY(!cached(at("media/big.png")));

        ImageLoader::I().setMaxBytes(big.size());
        const QImage image = awaitTask(ImageLoader::I().fetch(at("media/big.png")));
        QVERIFY(!image.isNull());
        QVERIFY(cached(at("media/big.png")));
    }

    // A picture dripping one byte at a time is never silent long enough for the inactivity
    // limit: the total deadline ends it.
    void dripEndsAtTheDeadline()
    {
        ImageLoader::I().setDeadlineMs(400);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not done within 400 ms"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitTask(ImageLoader::I().fetch(at("media/drip.png")), 20000).isNull());
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 400 && took < 8000, qPrintable(QString::number(took)));
        QVERIFY(service.streamed > 0); // it was dripping, not stalled
        QVERIFY(!cached(at("media/drip.png")));
    }

    // Redirects are checked as the first address: to a refused address the load stops with no
    // request there; to an allowed one it loads.
    void redirects_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("loads");
        QTest::newRow("to file") << "file:///etc/passwd" << false;
        QTest::newRow("to plain http elsewhere") << "http://cdn.example.invalid/red.png" << false;
        QTest::newRow("to the service") << "SELF/media/red.png" << true;
    }
    void redirects()
    {
        QFETCH(QString, target);
        QFETCH(bool, loads);
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("redirected to a refused address|load failed"));
        const QString address = at("media/to/" + QString::fromLatin1(QUrl::toPercentEncoding(target)));
        const QImage image = awaitTask(ImageLoader::I().fetch(address));
        QCOMPARE(!image.isNull(), loads);
        // The addresses asked for: the first one, and the service's picture when followed (Qt
        // may send a GET again when a kept-alive connection closes under it).
        QSet<QString> asked;
        for (const RecordedRequest &r : service.requests)
            if (r.path.startsWith(QLatin1String("/media/")))
                asked.insert(r.path);
        QCOMPARE(asked.size(), loads ? 2 : 1);
        QCOMPARE(asked.contains(QStringLiteral("/media/red.png")), loads);
    }

    // A picture is kept in the disk cache and used again as its headers allow: while fresh
    // (max-age, Expires, long unchanged) with no request; otherwise asked again with its tag or
    // date, a 304 taking the kept copy; never kept when the answer says no-store.
    void keptCopies_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("asksAgain");
        QTest::addColumn<QByteArray>("condition"); // the header the second request carries
        QTest::newRow("fresh by max-age") << "max-age" << false << QByteArray();
        QTest::newRow("fresh by Expires") << "expires" << false << QByteArray();
        QTest::newRow("fresh, long unchanged") << "old" << false << QByteArray();
        QTest::newRow("tagged") << "etag" << true << QByteArray("if-none-match");
        QTest::newRow("dated") << "last-modified" << true << QByteArray("if-modified-since");
        QTest::newRow("expired") << "expired" << true << QByteArray("if-none-match");
        QTest::newRow("no-store") << "no-store" << true << QByteArray();
        QTest::newRow("no-cache") << "no-cache" << true << QByteArray();
        QTest::newRow("no caching headers") << "none" << true << QByteArray();
    }
    void keptCopies()
    {
        QFETCH(QString, how);
        QFETCH(bool, asksAgain);
        QFETCH(QByteArray, condition);
        const QString address = at("media/kept/" + how + ".png");
        QCOMPARE(awaitTask(ImageLoader::I().fetch(address)).size(), QSize(40, 30));
        QCOMPARE(pictureRequests(), 1);
        QCOMPARE(cached(address), !how.startsWith(QLatin1String("no-")));

        const QImage again = awaitTask(ImageLoader::I().fetch(address));
        QCOMPARE(again.size(), QSize(40, 30));
        QCOMPARE(QColor(again.pixel(5, 5)), QColor(Qt::red));
        QCOMPARE(pictureRequests(), asksAgain ? 2 : 1);
        if (!asksAgain)
            return;
        const RecordedRequest second = service.requests.last();
        for (const char *name : {"if-none-match", "if-modified-since"})
            QCOMPARE(second.hasHeader(name), name == condition);
        QVERIFY(second.hasHeader("user-agent"));
        QVERIFY(!second.hasHeader("authorization"));
    }

    // A kept copy whose bytes exceed the byte cap now is not used: the picture is asked for
    // whole and refused at the cap.
    void keptCopyOverTheCap()
    {
        const QString address = at("media/kept/max-age.png");
        QVERIFY(!awaitTask(ImageLoader::I().fetch(address)).isNull());
        ImageLoader::I().setMaxBytes(red.size() - 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than .* left out"));
        QVERIFY(awaitTask(ImageLoader::I().fetch(address)).isNull());
        QCOMPARE(pictureRequests(), 2);
    }

    // Redirects are followed up to five; the sixth ends the load with no request to its target.
    void redirectLimit_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("loads");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void redirectLimit()
    {
        QFETCH(int, hops);
        QFETCH(bool, loads);
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("more than 5 redirects"));
        QCOMPARE(!awaitTask(ImageLoader::I().fetch(at(QStringLiteral("media/hops/%1").arg(hops)))).isNull(), loads);
        QCOMPARE(pictureRequests(), loads ? hops + 1 : hops);
    }

    // An answer that never comes ends at the inactivity limit, well before the deadline.
    void silenceEndsAtTheInactivityLimit()
    {
        ImageLoader::I().setTimeoutMs(300);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("load failed: .*stalled"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitTask(ImageLoader::I().fetch(at("media/stalled.png")), 20000).isNull());
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= Quiet::coarseMin(300) && took < ImageLoader::kDeadlineMs / 2, qPrintable(QString::number(took)));
    }

    // fetchOnce keeps what it loaded within its byte budget: an address asked for again is not
    // fetched again while kept; past the budget the least recently asked for is dropped (and
    // fetched again when asked for), and a picture larger than the whole budget is not kept.
    void fetchOnceKeepsWithinItsBudget()
    {
        auto &loader = ImageLoader::I();
        const qint64 picture = QImage(40, 30, QImage::Format_RGB32).sizeInBytes();
        loader.setKeptBytes(2 * picture + 1024); // two pictures with their addresses
        const auto once = [this](const QString &name) {
            QSignalSpy loads(&ImageLoader::I(), &ImageLoader::settled);
            const QImage image = awaitTask(ImageLoader::I().fetchOnce(at("media/red.png?" + name)));
            if (image.size() != QSize(40, 30))
                return -1;
            return int(loads.count()); // 1: loaded, 0: kept
        };
        QCOMPARE(once("a"), 1);
        QCOMPARE(once("b"), 1);
        QCOMPARE(once("a"), 0); // "a" is now the more recent
        QCOMPARE(once("c"), 1); // drops "b"
        QCOMPARE(once("a"), 0);
        QCOMPARE(once("c"), 0);
        QCOMPARE(once("b"), 1); // drops "a"
        QCOMPARE(once("a"), 1);

        loader.forget();
        loader.setKeptBytes(picture / 2);
        QCOMPARE(once("a"), 1);
        QCOMPARE(once("a"), 1);
        loader.setKeptBytes(ImageLoader::kKeptBytes);
    }

    // A normal picture loads whole, is kept in the disk cache, and shows in the photo viewer.
    void normalPictureLoadsAndShows()
    {
        const QString address = at("media/red.png");
        const QImage image = awaitTask(ImageLoader::I().fetch(address));
        QCOMPARE(image.size(), QSize(40, 30));
        QCOMPARE(QColor(image.pixel(20, 15)), QColor(Qt::red));
        QVERIFY(cached(address));

        QmlHarness h({400, 300});
        QVERIFY2(h.loadModuleFile(QStringLiteral("features/repairs/widgets/PhotoViewer.qml"), {{"source", address}}),
                 qPrintable(h.errors()));
        QQuickItem *picture = h.find(QStringLiteral("viewerImage"));
        QVERIFY(picture);
        QTRY_VERIFY(picture->property("loaded").toBool());
        QTRY_COMPARE(QColor(h.view().grabWindow().pixel(200, 150)), QColor(Qt::red));
        h.grab(QStringLiteral("image_loader_viewer"));
    }
};

QTEST_MAIN(TestImageLoader)
#include "tst_image_loader.moc"
