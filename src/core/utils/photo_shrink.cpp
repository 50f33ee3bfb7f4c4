#include "core/utils/photo_shrink.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace PhotoShrink {

QByteArray jpeg(const QByteArray &data, int maxSide, int quality)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Drawn into a fresh image: only the pixels go on (the decoded text keys would be
    // written back as comments), on white where the picture was transparent.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return out;
}

QByteArray jpegFromFile(const QString &path, int maxSide, int quality)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return jpeg(file.readAll(), maxSide, quality);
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
