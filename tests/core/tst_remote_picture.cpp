// The picture item against the loopback service: what it shows for an address, a local file,
// nothing or a failing address; the local file winning over the address; a newer address
// winning over an older one still loading; a width-capped picture kept once for the run; and
// cover and fit drawing.
#include "core/net/image_loader.h"
#include "core/widgets/remote_picture.h"
#include "support/test_env.h"
#include "support/test_service.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>

namespace {
// Drives the picture item without a window: a test sets a file or address, waits for loaded or
// failed, then reads the image or paints the item into a QImage. Addresses point at a local test
// service that answers by the end of the path and records its requests, so their number shows what
// was really fetched. init() gives each test and data row an emptied loader and a fresh request
// list.
QImage painted(RemotePicture &p, QSize box)
{
    // No scene lays the item out, so its size has to be set before painting.
    p.setSize(box);
    QImage out(box, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing it makes alpha 0 mean that the item drew
    // nothing there.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    p.paint(&painter);
    return out;
}
} // namespace

class TestRemotePicture : public QObject
{
    Q_OBJECT

    TestService service;
    QTemporaryFile blueFile;

    // The parts are joined without a separator, so base() has to end in a slash.
    QString at(const QString &name) const { return service.base() + QStringLiteral("media/") + name; }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(service.start());
        // Keeps the loader's disk cache inside the test directory, apart from the user's own.
        ImageLoader::I().setCacheDirectory(TestEnv::dir() + QStringLiteral("/picture-cache"));
        QVERIFY(blueFile.open());
        blueFile.write(TestImages::png({20, 10}, Qt::blue, QImage::Format_RGB32));
        // The file stays open for the whole class and is read by name, so buffered bytes must
        // reach the disk first.
        blueFile.flush();
    }

    void init()
    {
        // The loader is shared by the whole process; a picture kept from an earlier test would
        // change the request counts.
        ImageLoader::I().forget();
        service.clearScripts();
        service.requests.clear();
        service.on("", [](const RecordedRequest &r) {
            if (r.path.endsWith(QLatin1String("/red.png")))
                return TestReply::raw(TestImages::png({40, 30}, Qt::red, QImage::Format_RGB32), "image/png");
            if (r.path.endsWith(QLatin1String("/wide.png")))
                return TestReply::raw(TestImages::png({900, 300}, Qt::green, QImage::Format_RGB32), "image/png");
            // The delay lets a second request overtake this one, or the address be cleared before
            // the answer arrives.
            if (r.path.endsWith(QLatin1String("/slow.png")))
                return TestReply::raw(TestImages::png({40, 30}, Qt::yellow, QImage::Format_RGB32), "image/png").after(200);
            // Any other name, such as gone.png, gets a 404 and serves as the failing address.
            return TestReply::raw("missing", "text/plain", 404);
        });
    }

    void whatItShows_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("useFile");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("address") << "red.png" << false << true << QSize(40, 30) << QColor(Qt::red);
        QTest::newRow("file") << "" << true << true << QSize(20, 10) << QColor(Qt::blue);
        QTest::newRow("file over address") << "red.png" << true << true << QSize(20, 10) << QColor(Qt::blue);
        QTest::newRow("missing address") << "gone.png" << false << false << QSize() << QColor();
        // An empty source without a file marks the special case handled in whatItShows().
        QTest::newRow("address cleared while loading") << "" << false << false << QSize() << QColor();
    }
    void whatItShows()
    {
        QFETCH(QString, source);
        QFETCH(bool, useFile);
        QFETCH(bool, loaded);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        RemotePicture p;
        if (useFile)
            p.setFile(blueFile.fileName());
        // The address is set after the file, so the "file over address" row shows that being set
        // last does not let it win.
        if (!source.isEmpty())
            p.setSource(at(source));
        // Both calls run without returning to the event loop, so the address is cleared before its
        // answer can be handled.
        if (source.isEmpty() && !useFile) {
            p.setSource(at("slow.png"));
            p.setSource(QString());
        }
        if (loaded) {
            QTRY_VERIFY(p.loaded());
            QVERIFY(!p.failed());
            QCOMPARE(p.image().size(), size);
            QCOMPARE(p.image().pixelColor(0, 0), colour);
            // The implicit size follows the picture's own pixels, as no width cap is set.
            QCOMPARE(QSizeF(p.implicitWidth(), p.implicitHeight()), QSizeF(size));
        } else {
            // An item left with no address counts as failed too, not only one whose request
            // failed.
            QTRY_VERIFY(p.failed());
            QVERIFY(!p.loaded());
            if (source.isEmpty()) { // the cleared address's answer does not bring it back
                QSignalSpy settled(&ImageLoader::I(), &ImageLoader::settled);
                QTRY_COMPARE(settled.size(), 1);
                // Lets work queued by the settled signal run, so a late change to the item would
                // show up in the next check.
                QCoreApplication::processEvents();
                QVERIFY(!p.loaded());
            }
        }
        // With a file set the address is not even requested, rather than fetched and ignored.
        if (useFile)
            QCOMPARE(service.requests.size(), 0);
    }

    // A newer address wins over an older one still on its way.
    void newestAddressWins()
    {
        // The spy starts before the first address is set so that the slow answer cannot be missed.
        QSignalSpy settled(&ImageLoader::I(), &ImageLoader::settled);
        RemotePicture p;
        p.setSource(at("slow.png"));
        QVERIFY(!p.loaded());
        QVERIFY(!p.failed());
        p.setSource(at("red.png"));
        QTRY_VERIFY(p.loaded());
        // The slow answer comes later and must not replace the picture.
        QTRY_VERIFY(std::any_of(settled.cbegin(), settled.cend(),
                                [&](const QList<QVariant> &args) { return args.value(0).toString() == at("slow.png"); }));
        QCoreApplication::processEvents();
        // Both pictures are 40 × 30, so only the colour tells them apart: red is the newer, yellow
        // the slow one.
        QCOMPARE(p.image().pixelColor(0, 0), QColor(Qt::red));
    }

    void widthCappedKeptOnce()
    {
        RemotePicture first;
        first.setMaxWidth(420);
        first.setSource(at("wide.png"));
        QTRY_VERIFY(first.loaded());
        // 900 × 300 capped at 420 wide keeps its shape: 300 × 420 / 900 = 140.
        QCOMPARE(first.image().size(), QSize(420, 140));
        RemotePicture second;
        second.setMaxWidth(420);
        second.setSource(at("wide.png"));
        // There is no waiting between setSource() and this check, so the picture must be there
        // when the call returns.
        QVERIFY(second.loaded()); // at once, from the run's copy
        QCOMPARE(second.image().size(), QSize(420, 140));
        QCOMPARE(service.requests.size(), 1);
        // The cap only shrinks: a picture 100 wide stays as it is under a cap of 420.
        QCOMPARE(RemotePicture::shrink(QImage(100, 50, QImage::Format_RGB32), 420).size(), QSize(100, 50));
    }

    void coverAndFit()
    {
        RemotePicture p;
        p.setFile(blueFile.fileName()); // 20 × 10
        QVERIFY(p.loaded());
        // Cover fills a square box; fit leaves bands above and below.
        QImage cover = painted(p, {40, 40});
        // Cover scales 20 × 10 by 4 to 80 × 40 and crops the sides, so even y = 2 is blue.
        QCOMPARE(cover.pixelColor(20, 2), QColor(Qt::blue));
        p.setFit(true);
        QImage fit = painted(p, {40, 40});
        // Fit scales by 2 to 40 × 20, leaving bands 10 high; y = 2 lies in the upper band and y =
        // 20 in the picture.
        QCOMPARE(fit.pixelColor(20, 2).alpha(), 0);
        QCOMPARE(fit.pixelColor(20, 20), QColor(Qt::blue));
        // Rounded corners leave the corner empty.
        p.setFit(false);
        // Cover has to be back on for this check: under fit the corner would be empty because of
        // the band, whatever the radius.
        p.setRadius(12);
        QImage round = painted(p, {40, 40});
        QCOMPARE(round.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(round.pixelColor(20, 20), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestRemotePicture)
#include "tst_remote_picture.moc"
