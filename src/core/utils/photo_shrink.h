#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// A picked photo made fit to send: decoded under an allocation limit (a decompression bomb
// fails instead of eating memory), turned upright, scaled to fit in maxSide × maxSide when
// larger, and re-encoded as JPEG at `quality`, so its metadata (location, camera) is dropped.
// Empty bytes when the data is not an image this system can read.
namespace PhotoShrink {
constexpr int kAllocationLimitMb = 256;

QByteArray jpeg(const QByteArray &data, int maxSide, int quality);
QByteArray jpegFromFile(const QString &path, int maxSide, int quality);
// The pixel size of encoded image bytes (an invalid size when unreadable).
QSize sizeOf(const QByteArray &data);
} // namespace PhotoShrink
