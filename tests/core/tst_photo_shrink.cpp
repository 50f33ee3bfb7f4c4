// Shrinking a picked photo: a large JPEG read at its target size, turned upright by its
// orientation tag, off the GUI thread; pictures that would decode past the limit refused.
#include "core/utils/photo_shrink.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTest>

namespace {
// Quadrants: red, green over blue, yellow.
const QColor kTopLeft(220, 30, 30), kTopRight(30, 200, 30), kBottomLeft(30, 30, 220), kBottomRight(230, 220, 30);

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format, 90);
    return bytes;
}

QByteArray quadrantsJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, kTopLeft);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, kTopRight);
    p.fillRect(0, h / 2, w / 2, h - h / 2, kBottomLeft);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kBottomRight);
    p.end();
    return encoded(img, "JPG");
}

// The JPEG with an EXIF block that holds only an orientation tag, right after the start marker.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01",
                    4 + 6 + 8 + 2 + 8);
    exif.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append(2, '\0');
    exif.append(4, '\0');
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// A small JPEG whose frame header claims width × height.
QByteArray forgedJpeg(quint16 width, quint16 height)
{
    QByteArray bytes = quadrantsJpeg(16, 16);
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    // Marker, length, precision, then height and width.
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

struct Resumed
{
    QByteArray bytes;
    QThread *thread = nullptr;
};

QCoro::Task<Resumed> shrinkAndNoteThread(QString path)
{
    Resumed out;
    out.bytes = co_await PhotoShrink::jpegFromFileTask(path, 1280, 75);
    out.thread = QThread::currentThread();
    co_return out;
}
} // namespace

class TestPhotoShrink : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray large; // 48 MP, stored 8000 × 6000

    QString written(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(dir.isValid());
        large = quadrantsJpeg(8000, 6000);
        QVERIFY(!large.isEmpty());
    }

    void largeJpegFitsUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("topRight");
        QTest::newRow("as stored") << 1 << QSize(1280, 960) << kTopLeft << kTopRight;
        QTest::newRow("upside down") << 3 << QSize(1280, 960) << kBottomRight << kBottomLeft;
        QTest::newRow("turned right") << 6 << QSize(960, 1280) << kBottomLeft << kTopLeft;
        QTest::newRow("turned left") << 8 << QSize(960, 1280) << kTopRight << kBottomRight;
    }
    void largeJpegFitsUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, topRight);
        const QString path = written("large.jpg", withOrientation(large, quint16(orientation)));
        QVERIFY(!path.isEmpty());

        const Resumed got = awaitTask(shrinkAndNoteThread(path));
        QCOMPARE(got.thread, QThread::currentThread()); // the answer comes back to the GUI thread
        QBuffer b;
        b.setData(got.bytes);
        QImageReader reader(&b);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), size);
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone); // no tag left to turn it again
        const QImage out = reader.read();
        const int qx = size.width() / 4, qy = size.height() / 4;
        QVERIFY2(near(out.pixelColor(qx, qy), topLeft), qPrintable(out.pixelColor(qx, qy).name()));
        QVERIFY2(near(out.pixelColor(3 * qx, qy), topRight), qPrintable(out.pixelColor(3 * qx, qy).name()));

        // The same bytes shrink alike on the calling thread.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(PhotoShrink::sizeOf(PhotoShrink::jpeg(f.readAll(), 1280, 75)), size);
    }

    // The GUI thread keeps turning while a large photo decodes on a worker: a zero timer
    // fires while the pool is busy, before the answer comes.
    void guiThreadTurnsWhileDecoding()
    {
        const QString path = written("turning.jpg", large);
        QVERIFY(!path.isEmpty());
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        int turns = 0;
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&turns] {
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                ++turns;
        });
        turn.start();
        bool done = false;
        QByteArray bytes;
        auto run = [](QString p, bool *doneOut, QByteArray *out) -> QCoro::Task<void> {
            *out = co_await PhotoShrink::jpegFromFileTask(p, 1280, 75);
            *doneOut = true;
        };
        auto task = run(path, &done, &bytes);
        QVERIFY(!done);
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        turn.stop();
        QVERIFY(turns > 0);
        QCOMPARE(PhotoShrink::sizeOf(bytes), QSize(1280, 960));
    }

    // Pictures whose whole decode would pass the allocation limit are refused from their
    // header; the largest that fits still shrinks.
    void bombsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QByteArray pgm = "P5\n60000 60000\n255\n";
        pgm.append(QByteArray(1024, '\0'));
        QTest::newRow("grey map 60000 square") << pgm << true;
        QTest::newRow("JPEG claiming 60000 square") << forgedJpeg(60000, 60000) << true;
        QTest::newRow("JPEG claiming 65000 x 9000") << forgedJpeg(65000, 9000) << true;
        QTest::newRow("not an image") << QByteArray("not an image") << true;
        QTest::newRow("JPEG 300 x 200 keeps its size") << quadrantsJpeg(300, 200) << false;
    }
    void bombsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QVERIFY(!bytes.isEmpty());
        const QString path = written("picked", bytes);
        QVERIFY(!path.isEmpty());
        const QByteArray out = awaitTask(PhotoShrink::jpegFromFileTask(path, 1280, 75));
        QCOMPARE(out.isEmpty(), refused);
        QCOMPARE(PhotoShrink::jpeg(bytes, 1280, 75).isEmpty(), refused);
        if (!refused)
            QCOMPARE(PhotoShrink::sizeOf(out), QSize(300, 200));
    }
};

QTEST_MAIN(TestPhotoShrink)
#include "tst_photo_shrink.moc"
