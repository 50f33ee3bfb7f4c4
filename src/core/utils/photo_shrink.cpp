#include "core/utils/photo_shrink.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>

#include <memory>

namespace PhotoShrink {

namespace {

QByteArray shrink(QIODevice *in, int maxSide, int quality)
{
    QImageReader reader(in);
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true);
    // The stored size, before the orientation is applied; the box is square, so the fitted
    // size turned upright still fits.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() * 4 > qint64(kAllocationLimitMb) * 1024 * 1024)
            return {};
        if (stored.width() > maxSide || stored.height() > maxSide)
            reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A format that does not tell its size before decoding.
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Drawn into a fresh image: only the pixels go on (the decoded text keys would be
    // written back as comments), on white where the picture was transparent.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = QImage();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "JPG", quality))
        return {};
    return out;
}

} // namespace

QByteArray jpeg(const QByteArray &data, int maxSide, int quality)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    return shrink(&in, maxSide, quality);
}

QByteArray jpegFromFile(const QString &path, int maxSide, int quality)
{
    // Read from the file as the decoder asks: the encoded bytes are not held twice.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return shrink(&file, maxSide, quality);
}

QCoro::Task<QByteArray> jpegFromFileTask(QString path, int maxSide, int quality)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    const QFuture<QByteArray> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, maxSide, quality] {
        promise->addResult(jpegFromFile(path, maxSide, quality));
        promise->finish();
    });
    QByteArray out = co_await future;
    co_return out;
}

QSize sizeOf(const QByteArray &data)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    return reader.size();
}

} // namespace PhotoShrink
