// Shrinking a picked photo: the time to the shrunk JPEG, the GUI thread's longest stall and
// the memory peak above the start, for PhotoShrink (read at the target size on a worker) and
// for a whole decode on the GUI thread (how picks were shrunk before), same file, same output.
// Usage: bench_photo_pick [--small]  (default: a 64 MP JPEG; --small: a 3 MP one)
#include "core/utils/photo_shrink.h"
#include "support/memory_use.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

constexpr int kSide = 1280;
constexpr int kQuality = 75;

// Something like a camera photo: smooth shading with fine texture, so the JPEG is not
// mostly empty blocks.
bool writePhoto(const QString &path, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = ((x * 7) ^ (y * 13)) & 31;
            line[x] = qRgb((x * 255 / w + grain) & 0xFF, (y * 255 / h + grain) & 0xFF, ((x + y) / 32 + grain) & 0xFF);
        }
    }
    return img.save(path, "JPG", 90);
}

// The shrink as it was: the whole picture decoded, then scaled, on the calling thread.
QByteArray wholeDecode(const QString &path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(PhotoShrink::kAllocationLimitMb);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > kSide || image.height() > kSide)
        image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "JPG", kQuality);
    return out;
}

QCoro::Task<void> onWorker(QString path, std::function<void(QByteArray)> done)
{
    QByteArray out = co_await PhotoShrink::jpegFromFileTask(path, kSide, kQuality);
    done(out);
}

struct Figures
{
    double ms = 0;
    double stallMs = 0;
    long peakKb = -1;
    QSize size;
};

// Runs one pick from the event loop while a 4 ms timer notes the GUI thread's longest gap.
Figures measure(const std::function<void(std::function<void(QByteArray)>)> &pick)
{
    Figures f;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 stall = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(4);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        stall = std::max(stall, now - last);
        last = now;
    });
    QByteArray out;
    const bool peakKnown = MemoryUse::resetPeak();
    const long base = MemoryUse::rssKb();
    clock.start();
    tick.start();
    QTimer::singleShot(0, &loop, [&] {
        pick([&](QByteArray bytes) {
            out = std::move(bytes);
            f.ms = double(clock.nsecsElapsed()) / 1e6;
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, now - last);
            loop.quit();
        });
    });
    loop.exec();
    tick.stop();
    f.stallMs = double(stall) / 1e6;
    if (peakKnown && base >= 0)
        f.peakKb = MemoryUse::peakRssKb() - base;
    QBuffer b(&out);
    f.size = QImageReader(&b).size();
    return f;
}

void print(QTextStream &out, const char *name, const Figures &f)
{
    out << name << ": " << QString::number(f.ms, 'f', 0) << " ms to the shrunk JPEG ("
        << f.size.width() << "x" << f.size.height() << "), GUI thread's longest stall "
        << QString::number(f.stallMs, 'f', 0) << " ms, memory peak above start "
        << (f.peakKb < 0 ? QStringLiteral("unknown") : QString::number(f.peakKb / 1024) + QStringLiteral(" MB")) << "\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const QSize photo = small ? QSize(2000, 1500) : QSize(8000, 8000);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    if (!dir.isValid() || !writePhoto(path, photo.width(), photo.height()))
        qFatal("bench_photo_pick: could not write the photo");
    out << "photo " << photo.width() << "x" << photo.height() << " JPEG, "
        << QFileInfo(path).size() / 1024 << " KB, shrunk to fit " << kSide << " px\n";

    // The worker first: the whole decode's freed pages must not count for it.
    std::optional<QCoro::Task<void>> running;
    const Figures worker = measure([&](std::function<void(QByteArray)> done) {
        running.emplace(onWorker(path, std::move(done)));
    });
    const Figures whole = measure([&](std::function<void(QByteArray)> done) { done(wholeDecode(path)); });
    print(out, "scaled read on a worker  ", worker);
    print(out, "whole decode, GUI thread ", whole);
    if (worker.size != whole.size || !worker.size.isValid())
        qFatal("bench_photo_pick: the two ways gave different pictures");
    return 0;
}
